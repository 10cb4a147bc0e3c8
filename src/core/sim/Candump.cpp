/*
 * Reads and writes the text log of candump -l. parseCandump walks the text line by line and splits
 * each line into three blank-separated fields. It converts the first field with timeStamp and the
 * third with frameOf. A line that fails either step adds a sentence to `problems` and is skipped,
 * so one bad line never stops the rest of the log. candumpLine writes one frame in the same
 * syntax, with the field widths the parser expects, so its output parses back to the same frame.
 */
#include "sim/Candump.h"

#include <QDir>
#include <optional>

namespace mw {

namespace {

// Returns -1 for any character that is not a hexadecimal digit; the callers treat that as a
// rejection.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "(seconds.fraction)" to microseconds.
std::optional<std::int64_t> timeStamp(QByteArrayView text)
{
    // The shortest accepted stamp is one digit inside parentheses, "(5)".
    if (text.size() < 3 || text.front() != '(' || text.back() != ')')
        return std::nullopt;
    text = text.sliced(1, text.size() - 2);
    const qsizetype dot = text.indexOf('.');
    const QByteArrayView whole = dot < 0 ? text : text.first(dot);
    const QByteArrayView fraction = dot < 0 ? QByteArrayView() : text.sliced(dot + 1);
    // At most 12 whole digits keep seconds * 1000000 below the int64 limit: 10^12 * 10^6 = 10^18.
    // A dot with nothing after it, as in "(12.)", is refused.
    if (whole.isEmpty() || whole.size() > 12 || fraction.size() > 9 || (dot >= 0 && fraction.isEmpty()))
        return std::nullopt;
    std::int64_t seconds = 0;
    for (const char c : whole) {
        if (c < '0' || c > '9')
            return std::nullopt;
        seconds = seconds * 10 + (c - '0');
    }
    std::int64_t micro = 0;
    // The fraction is padded on the right to six digits, so "(12.5)" gives 12 * 1000000 + 500000 =
    // 12500000.
    for (int i = 0; i < 6; ++i) {
        const char c = i < fraction.size() ? fraction[i] : '0';
        if (c < '0' || c > '9')
            return std::nullopt;
        micro = micro * 10 + (c - '0');
    }
    // Digits past the sixth must still be digits but are dropped, so ".123456789" gives 123456 µs,
    // truncated rather than rounded.
    for (qsizetype i = 6; i < fraction.size(); ++i) {
        if (fraction[i] < '0' || fraction[i] > '9')
            return std::nullopt;
    }
    return seconds * 1000000 + micro;
}

// "181#0102", "12345678#R", "181#R4"; the reason in `why` when it is none.
std::optional<CanFrame> frameOf(QByteArrayView text, QString &why)
{
    const qsizetype hash = text.indexOf('#');
    if (hash < 0) {
        why = QStringLiteral("no \"#\" between identifier and data");
        return std::nullopt;
    }
    const QByteArrayView id = text.first(hash);
    QByteArrayView data = text.sliced(hash + 1);
    // A second "#" right after the first is candump's mark for CAN FD, as in "181##1...".
    if (data.startsWith('#')) {
        why = QStringLiteral("a CAN FD frame; the converter takes classic CAN frames only");
        return std::nullopt;
    }
    CanFrame frame;
    // The digit count alone decides the frame kind, so "00000181" is a 29-bit frame with the
    // identifier 0x181.
    if (id.size() != 3 && id.size() != 8) {
        why = QStringLiteral("the identifier \"%1\" has neither 3 (11-bit) nor 8 (29-bit) digits")
                  .arg(QString::fromLatin1(id.toByteArray()));
        return std::nullopt;
    }
    frame.extended = id.size() == 8;
    for (const char c : id) {
        const int d = hexDigit(c);
        if (d < 0) {
            why = QStringLiteral("the identifier \"%1\" is not hexadecimal").arg(QString::fromLatin1(id.toByteArray()));
            return std::nullopt;
        }
        frame.id = frame.id * 16 + std::uint32_t(d);
    }
    // Three hex digits can reach 0xFFF, so "800" (0x800) is refused as above 0x7FF. Eight digits
    // can reach 0xFFFFFFFF, which lies above 0x1FFFFFFF.
    if (frame.id > (frame.extended ? 0x1FFFFFFFu : 0x7FFu)) {
        why = QStringLiteral("the identifier 0x%1 is too large").arg(frame.id, 0, 16);
        return std::nullopt;
    }
    // A remote frame carries no data bytes, only a length: "R4" gives length 4, and "R" alone
    // gives length 0.
    if (data.startsWith('R') || data.startsWith('r')) {
        frame.remote = true;
        data = data.sliced(1);
        if (data.size() > 1 || (data.size() == 1 && (data[0] < '0' || data[0] > '8'))) {
            why = QStringLiteral("a remote request takes at most one length digit from 0 to 8");
            return std::nullopt;
        }
        frame.length = data.isEmpty() ? 0 : std::uint8_t(data[0] - '0');
        return frame;
    }
    int length = 0;
    // Dots between bytes are skipped, so "01.02" reads like "0102". An odd number of digits fails
    // because the last digit has no partner (lo is -1). "181#" gives a data frame of length 0.
    for (qsizetype i = 0; i < data.size();) {
        if (data[i] == '.') {
            ++i;
            continue;
        }
        const int hi = hexDigit(data[i]);
        const int lo = i + 1 < data.size() ? hexDigit(data[i + 1]) : -1;
        if (hi < 0 || lo < 0) {
            why = QStringLiteral("the data \"%1\" is not pairs of hexadecimal digits")
                      .arg(QString::fromLatin1(data.toByteArray()));
            return std::nullopt;
        }
        // The check runs only when a ninth pair arrives, so exactly eight bytes are accepted.
        if (length == 8) {
            why = QStringLiteral("more than 8 data bytes");
            return std::nullopt;
        }
        frame.data[std::size_t(length++)] = std::uint8_t(hi * 16 + lo);
        i += 2;
    }
    frame.length = std::uint8_t(length);
    return frame;
}

} // namespace

CandumpLog parseCandump(const QByteArray &text, const QString &fileName)
{
    CandumpLog log;
    // Native separators make the file name in each problem sentence look as the user's platform
    // writes paths.
    const QString file = QDir::toNativeSeparators(fileName);
    int lineNumber = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        // A last line without "\n" still ends at the end of the text.
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        // The line number is counted before empty lines are skipped, so reported numbers match the
        // file's own lines.
        ++lineNumber;
        // trimmed drops surrounding whitespace, including a "\r", so files with CRLF line ends
        // parse the same.
        QByteArrayView line = QByteArrayView(text).sliced(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty())
            continue;
        const auto problem = [&](const QString &why) {
            log.problems.append(
                QStringLiteral("%1, line %2: %3; the line is skipped").arg(file).arg(lineNumber).arg(why));
        };
        // Three fields separated by blanks.
        QList<QByteArrayView> fields;
        qsizetype i = 0;
        // Fields are split on runs of spaces and tabs, so several blanks between fields count as
        // one separator.
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
            const qsizetype from = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            if (i > from)
                fields.append(line.sliced(from, i - from));
        }
        // Both fewer and more fields are refused; for example, a line with a trailing fourth field
        // fails here.
        if (fields.size() != 3) {
            problem(QStringLiteral("not \"(time) interface frame\""));
            continue;
        }
        const std::optional<std::int64_t> time = timeStamp(fields[0]);
        if (!time) {
            problem(QStringLiteral("the time stamp \"%1\" is not (seconds.microseconds)")
                        .arg(QString::fromLatin1(fields[0].toByteArray())));
            continue;
        }
        QString why;
        const std::optional<CanFrame> frame = frameOf(fields[2], why);
        if (!frame) {
            problem(why);
            continue;
        }
        // The interface field is kept as written; it is not checked.
        log.entries.push_back({ *time, QString::fromLatin1(fields[1].toByteArray()), *frame, lineNumber });
    }
    return log;
}

QByteArray candumpLine(std::int64_t timeUs, const QString &interface, const CanFrame &frame)
{
    // The time splits into seconds and six zero-padded microsecond digits: 12500000 gives
    // "(12.500000)". The identifier is uppercase hex padded to 3 or 8 digits, so the frame kind
    // survives the round trip: standard 0x181 gives "181", extended 0x181 gives "00000181".
    QByteArray out = "(" + QByteArray::number(timeUs / 1000000) + "."
        + QByteArray::number(timeUs % 1000000).rightJustified(6, '0') + ") " + interface.toLatin1() + " "
        + QByteArray::number(frame.id, 16).toUpper().rightJustified(frame.extended ? 8 : 3, '0') + "#";
    if (frame.remote) {
        out += "R";
        // A remote frame of length 0 is written as a bare "R", which the parser reads back as
        // length 0.
        if (frame.length)
            out += QByteArray::number(frame.length);
    } else {
        // The loop stops at 8 even if `length` is larger, so it never reads past the data array.
        for (int i = 0; i < frame.length && i < 8; ++i)
            out += QByteArray::number(frame.data[std::size_t(i)], 16).toUpper().rightJustified(2, '0');
    }
    return out + "\n";
}

} // namespace mw
