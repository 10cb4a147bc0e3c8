#pragma once

#include "Phrase.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

class QIODevice;

namespace mw::srec {

// One Motorola S-record line (without its line end) taken apart.
struct RecordInfo {
    int type = -1; // the digit after "S"
    uint32_t address = 0;
    int dataBytes = 0;
};

// Value of one hexadecimal digit (either case), -1 for anything else.
// A table, as the merge looks up every digit of a firmware file.
inline int hexValue(char c)
{
    static constexpr auto table = [] {
        std::array<signed char, 256> values {};
        for (int i = 0; i < 256; ++i) {
            values[size_t(i)] = i >= '0' && i <= '9' ? static_cast<signed char>(i - '0')
                : i >= 'A' && i <= 'F'               ? static_cast<signed char>(i - 'A' + 10)
                : i >= 'a' && i <= 'f'               ? static_cast<signed char>(i - 'a' + 10)
                                                     : static_cast<signed char>(-1);
        }
        return values;
    }();
    return table[static_cast<unsigned char>(c)];
}

// True when `line` looks like a record: an upper-case "S" and a digit. Lines
// that do not (a lower-case "s2...", a blank line) are no records to check.
inline bool isRecord(std::string_view line)
{
    return line.size() >= 2 && line[0] == 'S' && line[1] >= '0' && line[1] <= '9';
}

// Checks a record: hexadecimal pairs after the type, a byte count that
// matches the length, room for the type's address, and the checksum (the
// one's complement of the low byte of the sum of count, address and data).
// Trailing blanks are allowed. False, with `problem` set, when it fails.
bool parseRecord(std::string_view line, RecordInfo &info, Phrase *problem);

// Reads only the type and the address of a record known to be well formed
// (checked when it was read before). False, with `problem` set, when the
// address is not hexadecimal.
bool parseAddress(std::string_view line, RecordInfo &info, Phrase *problem);

// One line of a buffer that holds a piece of a file: where its text ends
// (before CR LF or LF) and where the next line begins.
struct BufferLine {
    size_t end = 0;
    size_t next = 0;
    bool crlf = false; // the line ends in CR LF
    bool foreseen = false; // its end was found where its byte count put it
};

// The line that starts at data[pos] in data[0, filled); nullopt while its end
// is not in the buffer yet. With `atEnd` (the file ends after the buffer) the
// rest is the last line. A record says how long it is, so its line end is
// looked for right there before the line is searched; with `search` it is
// searched for. A line end foreseen so is the line's own only when the record
// then reads as well formed (no line end is a digit); else the caller asks
// again with `search`.
std::optional<BufferLine> lineAt(const char *data, size_t pos, size_t filled, bool atEnd, bool search);

// Sx_Checksum: the line's last two characters are a placeholder; sums the
// hexadecimal pairs from the third character up to the third-last, inverts
// the low byte and gives it as two upper-case digits.
QByteArray Sx_Checksum(std::string_view line);

// Reads a text file line by line through one reusable buffer, without an
// allocation per line. A line ends at LF; a CR right before it belongs to the
// line end. The views stay valid until the next call.
class LineReader {
public:
    explicit LineReader(QIODevice &device, qsizetype bufferSize = 1 << 20);
    // The next line without its end; false at the end of the input or when
    // reading failed (see failed()).
    bool next(std::string_view &line);
    bool failed() const { return m_failed; }
    // Bytes consumed so far, line ends included.
    qint64 consumed() const { return m_consumed; }

private:
    bool fill();

    QIODevice &m_device;
    std::vector<char> m_buffer;
    size_t m_pos = 0;
    size_t m_end = 0;
    qint64 m_consumed = 0;
    bool m_eof = false;
    bool m_failed = false;
};

// What a well-formed S-record file holds, for the update tools' checks.
struct FileSummary {
    qint64 lines = 0;
    qint64 dataRecords = 0; // S1, S2, S3
    qint64 dataBytes = 0;
    uint32_t lowest = 0xFFFFFFFF;
    uint32_t highest = 0; // last address of the highest record
    bool hasEnd = false; // an S7, S8 or S9 record
    Phrase problem; // empty when the file is well formed
    qint64 problemLine = 0;
};

// Reads the file as a stream and checks every record; the first bad line ends
// the scan. A file that cannot be read, or has no data or end record, is a problem.
FileSummary scanFile(const QString &path);

} // namespace mw::srec
