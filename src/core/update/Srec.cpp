/*
 * Parses and checks Motorola S-record text. Hex digits come from hexValue, and byteAt combines
 * them into pairs. parseRecord checks a whole record, while parseAddress only reads the address of
 * a record already known to be good. lineAt finds line ends inside a caller's buffer, first
 * guessing the position from the record's byte count. LineReader streams a file line by line, and
 * scanFile feeds its lines through parseRecord to build a FileSummary.
 */
#include "update/Srec.h"

#include "FeatureText.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

namespace mw::srec {

namespace {

// Address bytes of each record type; S4 is reserved and carries none.
constexpr int AddressBytes[10] = { 2, 2, 3, 4, 0, 2, 3, 4, 3, 2 };

// Needs two characters at `pos`. For example, "1F" gives 1 << 4 | 15 = 31; any non-hex digit gives
// -1.
int byteAt(std::string_view hex, size_t pos)
{
    const int high = hexValue(hex[pos]);
    const int low = hexValue(hex[pos + 1]);
    return high < 0 || low < 0 ? -1 : high << 4 | low;
}

QString hexByte(int value)
{
    // Pads to two upper-case digits, so 10 becomes "0A".
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// Where the line end of the record at `pos` lies if its byte count is right:
// the LF of a CR LF or LF right there, else null.
const char *foreseenLineEnd(const char *data, size_t pos, size_t filled)
{
    // Needs at least "S", the type digit and the two count digits.
    if (filled - pos < 4 || !isRecord(std::string_view(data + pos, 2)))
        return nullptr;
    const int high = hexValue(data[pos + 2]);
    const int low = hexValue(data[pos + 3]);
    if ((high | low) < 0)
        return nullptr;
    // Each counted byte is two hex characters after the first four. For example, count 0x13 = 19
    // puts the line end at pos + 4 + 38 = pos + 42.
    const size_t end = pos + 4 + size_t(high << 4 | low) * 2;
    // For CR LF the pointer goes to the LF, so the caller always gets the LF position.
    if (end + 1 < filled && data[end] == '\r' && data[end + 1] == '\n')
        return data + end + 1;
    if (end < filled && data[end] == '\n')
        return data + end;
    return nullptr;
}

} // namespace

bool parseRecord(std::string_view line, RecordInfo &info, Phrase *problem)
{
    const auto fail = [problem](const Phrase &text) {
        if (problem)
            *problem = text;
        return false;
    };
    // Trailing blanks are dropped before the length checks, so they do not make the digit count
    // odd.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    if (!isRecord(line))
        return fail(Txt::SrecNotARecord);
    info.type = line[1] - '0';
    const std::string_view hex = line.substr(2);
    if (hex.size() < 2 || hex.size() % 2 != 0)
        return fail(Txt::SrecOddDigits);
    const int count = byteAt(hex, 0);
    if (count < 0)
        return fail(Txt::SrecCountNotHex);
    // The count covers address, data and checksum but not itself. In "S9030000FC" the hex part
    // "030000FC" has 8 digits = 3 * 2 + 2.
    if (size_t(count) * 2 + 2 != hex.size()) {
        return fail(Phrase::of(Txt::SrecCountMismatch, hexByte(count), (hex.size() - 2) / 2));
    }
    const int addressBytes = AddressBytes[info.type];
    // The `+ 1` leaves room for the checksum byte.
    if (count < addressBytes + 1)
        return fail(Txt::SrecTooShort);
    unsigned sum = unsigned(count);
    uint32_t address = 0;
    // The loop stops before the last pair, which is the checksum. The first `addressBytes` bytes
    // are shifted in big-endian as the address.
    for (size_t pos = 2; pos + 2 < hex.size(); pos += 2) {
        const int value = byteAt(hex, pos);
        if (value < 0) {
            return fail(pos < size_t(2 + addressBytes * 2) ? Txt::SrecAddressNotHex : Txt::SrecDataNotHex);
        }
        if (pos < size_t(2 + addressBytes * 2))
            address = address << 8 | uint32_t(value);
        sum += unsigned(value);
    }
    const int checksum = byteAt(hex, hex.size() - 2);
    if (checksum < 0)
        return fail(Txt::SrecChecksumNotHex);
    // For "S9030000FC" the sum is 3 + 0 + 0 = 3, and ~3 & 0xFF = 0xFC, which matches.
    const int expected = int(~sum & 0xFF);
    if (checksum != expected)
        return fail(Phrase::of(Txt::SrecWrongChecksum, hexByte(checksum), hexByte(expected)));
    info.address = address;
    // Count minus address minus checksum: 3 - 2 - 1 = 0 for the S9 example.
    info.dataBytes = count - addressBytes - 1;
    return true;
}

bool parseAddress(std::string_view line, RecordInfo &info, Phrase *problem)
{
    info.type = line[1] - '0';
    // Relies on the caller: `line` must start with "S" and a digit.
    const size_t digits = size_t(AddressBytes[info.type]) * 2;
    if (line.size() < 4 + digits) {
        if (problem)
            *problem = Txt::SrecTooShort;
        return false;
    }
    uint32_t address = 0;
    // Digits start at index 4, after the type and the count. The address is built one nibble at a
    // time.
    for (size_t i = 4; i < 4 + digits; ++i) {
        const int value = hexValue(line[i]);
        if (value < 0) {
            if (problem)
                *problem = Txt::SrecAddressNotHex;
            return false;
        }
        address = address << 4 | uint32_t(value);
    }
    info.address = address;
    info.dataBytes = 0;
    return true;
}

std::optional<BufferLine> lineAt(const char *data, size_t pos, size_t filled, bool atEnd, bool search)
{
    BufferLine line;
    // With `search`, the count-based guess is skipped and the LF is searched for.
    const char *lf = search ? nullptr : foreseenLineEnd(data, pos, filled);
    line.foreseen = lf != nullptr;
    if (!lf)
        lf = static_cast<const char *>(std::memchr(data + pos, '\n', filled - pos));
    if (lf) {
        const size_t at = size_t(lf - data);
        line.next = at + 1;
        line.end = at;
        // A CR right before the LF belongs to the line end, and `crlf` records it. The check
        // `line.end > pos` keeps an empty line from looking back past its start.
        if (line.end > pos && data[line.end - 1] == '\r') {
            --line.end;
            line.crlf = true;
        }
    } else if (atEnd && pos < filled) {
        line.next = filled;
        line.end = filled;
        if (data[line.end - 1] == '\r')
            --line.end;
    } else {
        return std::nullopt;
    }
    return line;
}

QByteArray Sx_Checksum(std::string_view line)
{
    unsigned sum = 0;
    for (size_t pos = 2; pos + 3 < line.size(); pos += 2) {
        const int value = byteAt(line, pos);
        sum += unsigned(value < 0 ? 0 : value);
    }
    static const char digits[] = "0123456789ABCDEF";
    const unsigned checksum = ~sum & 0xFF;
    const char text[2] = { digits[checksum >> 4], digits[checksum & 0xF] };
    return QByteArray(text, 2);
}

LineReader::LineReader(QIODevice &device, qsizetype bufferSize)
    : m_device(device)
    , m_buffer(size_t(bufferSize))
{
}

bool LineReader::fill()
{
    // Moves the unread bytes to the front so that reads always append after `m_end`.
    if (m_pos > 0) {
        std::copy(m_buffer.begin() + qsizetype(m_pos), m_buffer.begin() + qsizetype(m_end), m_buffer.begin());
        m_end -= m_pos;
        m_pos = 0;
    }
    // Only a line longer than the whole buffer makes it grow.
    if (m_end == m_buffer.size())
        m_buffer.resize(m_buffer.size() * 2);
    // A negative result marks a failed read and 0 marks the end of the input. `next` stops on
    // these flags, not on the return value.
    const qint64 got = m_device.read(m_buffer.data() + m_end, qint64(m_buffer.size() - m_end));
    if (got < 0) {
        m_failed = true;
        return false;
    }
    if (got == 0) {
        m_eof = true;
        return false;
    }
    m_end += size_t(got);
    return true;
}

bool LineReader::next(std::string_view &line)
{
    // `searched` skips the bytes already scanned without a LF, so a long line is not searched
    // again after each fill.
    size_t searched = m_pos;
    for (;;) {
        const void *found = std::memchr(m_buffer.data() + searched, '\n', m_end - searched);
        if (found) {
            const size_t lf = size_t(static_cast<const char *>(found) - m_buffer.data());
            size_t stop = lf;
            if (stop > m_pos && m_buffer[stop - 1] == '\r')
                --stop;
            line = std::string_view(m_buffer.data() + m_pos, stop - m_pos);
            m_consumed += qint64(lf + 1 - m_pos);
            m_pos = lf + 1;
            return true;
        }
        if (m_failed)
            return false;
        // The bytes after the last LF form one final line; it is returned once, then `m_pos ==
        // m_end`.
        if (m_eof) {
            if (m_pos == m_end)
                return false;
            size_t stop = m_end;
            if (m_buffer[stop - 1] == '\r')
                --stop;
            line = std::string_view(m_buffer.data() + m_pos, stop - m_pos);
            m_consumed += qint64(m_end - m_pos);
            m_pos = m_end;
            return true;
        }
        const size_t pending = m_end - m_pos;
        // `fill` resets `m_pos` to 0 whenever it moves data. That shifts the already-searched
        // region to `pending`, which is why the views from earlier calls become stale.
        fill();
        searched = m_pos + pending;
    }
}

FileSummary scanFile(const QString &path)
{
    FileSummary summary;
    QFile file(path);
    // Unbuffered, because LineReader keeps its own buffer.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        summary.problem = Phrase::of(Txt::SrecUnreadable, QDir::toNativeSeparators(path), file.errorString());
        return summary;
    }
    LineReader reader(file);
    std::string_view line;
    Phrase problem;
    while (reader.next(line)) {
        ++summary.lines;
        // Lines that do not look like records are counted, so that `problemLine` stays a true line
        // number, but they are not checked.
        if (!isRecord(line))
            continue;
        RecordInfo info;
        if (!parseRecord(line, info, &problem)) {
            summary.problem = problem;
            summary.problemLine = summary.lines;
            return summary;
        }
        if (info.type >= 1 && info.type <= 3) {
            ++summary.dataRecords;
            summary.dataBytes += info.dataBytes;
            summary.lowest = std::min(summary.lowest, info.address);
            // A record with no data leaves `highest` alone. For example, an S1 record at 0x1000
            // with 16 bytes gives 0x100F.
            if (info.dataBytes > 0)
                summary.highest = std::max(summary.highest, info.address + uint32_t(info.dataBytes) - 1);
        } else if (info.type >= 7) {
            summary.hasEnd = true;
        }
    }
    // Only one problem is kept, in this order: a failed read, then no data records, then no end
    // record.
    if (reader.failed()) {
        summary.problem = Phrase::of(Txt::SrecUnreadable, QDir::toNativeSeparators(path), file.errorString());
    } else if (summary.dataRecords == 0) {
        summary.problem = Txt::SrecNoData;
    } else if (!summary.hasEnd) {
        summary.problem = Txt::SrecNoEnd;
    }
    return summary;
}

} // namespace mw::srec
