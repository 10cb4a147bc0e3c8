#include "text/TextUtil.h"

namespace mw {

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin).toString();
}

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Parses into an unsigned magnitude and a sign; `bits` is 32 or 64.
std::optional<std::int64_t> parseInt(QStringView text, int bits)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == u'$') {
        hex = true;
        ++i;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;

    const std::uint64_t fullMask = bits == 64 ? ~std::uint64_t(0) : 0xFFFFFFFFull;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const int d = hex ? hexDigit(text[i]) : (text[i] >= u'0' && text[i] <= u'9' ? text[i].unicode() - '0' : -1);
        if (d < 0)
            return std::nullopt;
        const std::uint64_t base = hex ? 16 : 10;
        if (magnitude > (fullMask - std::uint64_t(d)) / base)
            return std::nullopt;
        magnitude = magnitude * base + std::uint64_t(d);
    }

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

} // namespace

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

} // namespace mw
