#include "text/TextUtil.h"

#include <QStringDecoder>

#include <algorithm>
#include <type_traits>

namespace mw {

namespace {

// The rules below work on code units: UTF-16 from a QString or UTF-8 bytes
// straight from a file. Every character they accept is ASCII, and every
// non-ASCII character is a unit above 0x7F in both encodings, so both give the
// same answer for the same text.
template <typename Unit> int hexDigit(Unit u)
{
    if (u >= Unit('0') && u <= Unit('9'))
        return int(u - Unit('0'));
    if (u >= Unit('a') && u <= Unit('f'))
        return int(u - Unit('a')) + 10;
    if (u >= Unit('A') && u <= Unit('F'))
        return int(u - Unit('A')) + 10;
    return -1;
}

template <typename Unit> int decimalDigit(Unit u)
{
    return u >= Unit('0') && u <= Unit('9') ? int(u - Unit('0')) : -1;
}

// Parses into an unsigned magnitude and a sign; `bits` is 32 or 64.
template <typename Unit> std::optional<std::int64_t> parseInt(const Unit *text, std::size_t n, int bits)
{
    std::size_t i = 0;
    while (i < n && (text[i] == Unit(' ') || text[i] == Unit('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == Unit('+') || text[i] == Unit('-'))) {
        negative = text[i] == Unit('-');
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == Unit('$')) {
        hex = true;
        ++i;
    } else if (i < n && (text[i] == Unit('x') || text[i] == Unit('X'))) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == Unit('0') && (text[i + 1] == Unit('x') || text[i + 1] == Unit('X'))) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;

    const std::uint64_t fullMask = bits == 64 ? ~std::uint64_t(0) : 0xFFFFFFFFull;
    std::uint64_t magnitude = 0;
    // Digits are added while the value stays within `fullMask`; the base is a
    // constant in each loop, so the bound needs no division per digit.
    const auto accumulate = [&](auto base, auto digit) {
        const std::uint64_t limit = fullMask / base;
        const std::uint64_t lastDigit = fullMask % base;
        for (; i < n; ++i) {
            const int d = digit(text[i]);
            if (d < 0)
                return false;
            if (magnitude > limit || (magnitude == limit && std::uint64_t(d) > lastDigit))
                return false;
            magnitude = magnitude * base + std::uint64_t(d);
        }
        return true;
    };
    const bool parsed = hex ? accumulate(std::integral_constant<std::uint64_t, 16>(), hexDigit<Unit>)
                            : accumulate(std::integral_constant<std::uint64_t, 10>(), decimalDigit<Unit>);
    if (!parsed)
        return std::nullopt;

    if (hex) {
        // Full width: the bit pattern is the value (wraps into the negative range).
        std::uint64_t v = negative ? (~magnitude + 1) & fullMask : magnitude;
        if (bits == 32)
            return std::int64_t(std::int32_t(std::uint32_t(v)));
        return std::int64_t(v);
    }
    const std::uint64_t maxPositive = fullMask >> 1;
    if (negative) {
        if (magnitude > maxPositive + 1)
            return std::nullopt;
        return magnitude == maxPositive + 1 ? (bits == 64 ? INT64_MIN : std::int64_t(INT32_MIN))
                                            : -std::int64_t(magnitude);
    }
    if (magnitude > maxPositive)
        return std::nullopt;
    return std::int64_t(magnitude);
}

// Start and length of the text without blanks and control characters at its ends.
template <typename Unit> std::pair<std::size_t, std::size_t> unblanked(const Unit *text, std::size_t n)
{
    std::size_t begin = 0;
    std::size_t end = n;
    while (begin < end && text[begin] <= Unit(0x20))
        ++begin;
    while (end > begin && text[end - 1] <= Unit(0x20))
        --end;
    return { begin, end - begin };
}

std::optional<std::int64_t> parseInt(QStringView text, int bits)
{
    return parseInt(text.utf16(), std::size_t(text.size()), bits);
}

std::optional<std::int64_t> parseInt(std::string_view utf8, int bits)
{
    return parseInt(reinterpret_cast<const unsigned char *>(utf8.data()), utf8.size(), bits);
}

} // namespace

QString trimBlanks(QStringView text)
{
    const auto [begin, length] = unblanked(text.utf16(), std::size_t(text.size()));
    return text.mid(qsizetype(begin), qsizetype(length)).toString();
}

std::optional<std::int32_t> parseInt32(QStringView text)
{
    const auto v = parseInt(text, 32);
    if (!v)
        return std::nullopt;
    return std::int32_t(*v);
}

std::optional<std::int64_t> parseInt64(QStringView text)
{
    return parseInt(text, 64);
}

std::int32_t intOrDefault(QStringView text, std::int32_t fallback)
{
    return parseInt32(text).value_or(fallback);
}

std::int64_t intOrDefault64(QStringView text, std::int64_t fallback)
{
    return parseInt64(text).value_or(fallback);
}

std::string_view trimBlanks(std::string_view utf8)
{
    const auto [begin, length] = unblanked(reinterpret_cast<const unsigned char *>(utf8.data()), utf8.size());
    return utf8.substr(begin, length);
}

std::optional<std::int32_t> parseInt32(std::string_view utf8)
{
    const auto v = parseInt(utf8, 32);
    if (!v)
        return std::nullopt;
    return std::int32_t(*v);
}

std::int32_t intOrDefault(std::string_view utf8, std::int32_t fallback)
{
    return parseInt32(utf8).value_or(fallback);
}

QString fromUtf8Verbatim(std::string_view utf8)
{
    // Only a leading byte order mark is treated differently by fromUtf8.
    if (!utf8.empty() && !utf8.starts_with("\xEF\xBB\xBF"))
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    QStringDecoder decode(
        QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

bool upperEquals(std::string_view utf8, QLatin1String upper)
{
    const bool ascii
        = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        // A few letters outside ASCII have an ASCII capital (dotless i, long s);
        // Qt's case mapping knows them all.
        return fromUtf8Verbatim(utf8).toUpper() == upper;
    }
    if (qsizetype(utf8.size()) != upper.size())
        return false;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        char c = utf8[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != upper[qsizetype(i)].toLatin1())
            return false;
    }
    return true;
}

} // namespace mw
