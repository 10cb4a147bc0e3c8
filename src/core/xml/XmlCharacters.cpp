/*
 * Applies XML's character rules to raw documents and to text about to be written. isXmlChar sets
 * which code points are allowed. checkCharacters walks a whole buffer in the encoding pugixml
 * detected, decoding one character at a time with a decoder that reports a length of 0 for a
 * broken sequence. It stops at the first broken sequence or disallowed character and returns a
 * Problem with its byte offset and its line and column. firstUnstorableChar applies the same rule
 * to a QString, for canStore and firstUnstorable.
 */
#include "xml/XmlCharacters.h"

#include "FeatureText.h"

#include "xml/Xml.h"

#include <string_view>

namespace mw::xml {

bool isXmlChar(std::uint32_t c)
{
    // TAB, LF and CR are the only controls allowed; surrogates D800–DFFF and U+FFFE/U+FFFF fall
    // outside every range.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

bool isValidUtf8(std::string_view data)
{
    // Well-formed sequences as Unicode defines them: no overlong forms, no
    // surrogates, nothing above U+10FFFF, no sequence cut short.
    const auto *p = reinterpret_cast<const unsigned char *>(data.data());
    const auto *const end = p + data.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        // low and high bound only the second byte. E0 raises low to A0 to refuse overlong forms,
        // ED lowers high to 9F to refuse surrogates, F0 refuses overlong four-byte forms and F4
        // stops at U+10FFFF. C0, C1, F5–FF and stray continuation bytes reach the else branch.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The length test comes first, so a sequence cut short at the end fails instead of reading
        // past the buffer.
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int k = 2; k < length; ++k) {
            if (p[k] < 0x80 || p[k] > 0xBF)
                return false;
        }
        p += length;
    }
    return true;
}

Phrase controlCharacterMessage(char32_t c)
{
    // Two hex digits, so 0x1 reads "01".
    return Phrase::of(Txt::XmlControlCharacter, QStringLiteral("%1").arg(unsigned(c), 2, 16, QLatin1Char('0')));
}

Phrase characterMessage(char32_t c)
{
    // A control keeps the short message; any other character, such as U+FFFE, gets at least four
    // uppercase hex digits.
    if (c < 0x20)
        return controlCharacterMessage(c);
    return Phrase::of(
        Txt::XmlCharacterNotAllowed, QStringLiteral("%1").arg(unsigned(c), 4, 16, QLatin1Char('0')).toUpper());
}

namespace {

// One character of `data` at `i` in the document's encoding: its code point
// and length in bytes, or a length of 0 when the bytes are not valid there.
struct Decoded {
    char32_t c = 0;
    // A length of 0 is the only failure signal the callers test.
    int length = 0;
};

Decoded decodeUtf8(const unsigned char *p, qsizetype left)
{
    const unsigned char b = p[0];
    if (b < 0x80)
        return { b, 1 };
    int length = 0;
    char32_t c = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        // The lead byte gives its payload bits and each following byte adds six: E2 82 AC gives
        // 0x2, then 0x82, then 0x20AC.
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
        if (b == 0xE0)
            low = 0xA0;
        if (b == 0xED)
            high = 0x9F; // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
        if (b == 0xF0)
            low = 0x90;
        if (b == 0xF4)
            high = 0x8F;
    } else {
        return {};
    }
    if (left < length)
        return {};
    for (int k = 1; k < length; ++k) {
        const unsigned char next = p[k];
        // Only the first continuation byte uses the narrowed low–high range; later ones must lie
        // in 80–BF.
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return {};
        c = (c << 6) | (next & 0x3F);
    }
    return { c, length };
}

Decoded decodeUtf16(const unsigned char *p, qsizetype left, bool bigEndian)
{
    const auto unit = [p, bigEndian](int k) {
        // unit(k) is the k-th 16-bit code unit, assembled in the byte order of the encoding.
        return char16_t(bigEndian ? (p[2 * k] << 8) | p[2 * k + 1] : (p[2 * k + 1] << 8) | p[2 * k]);
    };
    if (left < 2)
        return {};
    const char16_t first = unit(0);
    // A low surrogate with no high one before it is unpaired, so it counts as broken encoding.
    if (first >= 0xDC00 && first <= 0xDFFF)
        return {};
    if (first < 0xD800 || first > 0xDBFF)
        return { first, 2 };
    if (left < 4)
        return {};
    const char16_t second = unit(1);
    if (second < 0xDC00 || second > 0xDFFF)
        return {};
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return { 0x10000 + ((char32_t(first) - 0xD800) << 10) + (char32_t(second) - 0xDC00), 4 };
}

Decoded decodeUtf32(const unsigned char *p, qsizetype left, bool bigEndian)
{
    if (left < 4)
        return {};
    const char32_t c = bigEndian ? (char32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]
                                 : (char32_t(p[3]) << 24) | (p[2] << 16) | (p[1] << 8) | p[0];
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return {};
    return { c, 4 };
}

// The first character XML cannot hold (a surrogate pair counts as one), or
// nullopt when every one can be stored.
std::optional<char32_t> firstUnstorableChar(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // Only a high surrogate followed by a low one is combined; an unpaired one stays in
        // D800–DFFF, which isXmlChar refuses.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!isXmlChar(c))
            return c;
    }
    return std::nullopt;
}

} // namespace

std::optional<Problem> checkCharacters(const QByteArray &data, pugi::xml_encoding encoding)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype size = data.size();
    Phrase invalid;
    // This switch only picks the message for a broken sequence; Latin-1 needs none, since every
    // byte decodes.
    switch (encoding) {
    case pugi::encoding_utf8:
        invalid = Txt::XmlInvalidUtf8;
        break;
    case pugi::encoding_utf16_le:
    case pugi::encoding_utf16_be:
        invalid = Txt::XmlInvalidUtf16;
        break;
    case pugi::encoding_utf32_le:
    case pugi::encoding_utf32_be:
        invalid = Txt::XmlInvalidUtf32;
        break;
    case pugi::encoding_latin1:
        break;
    default:
        return std::nullopt; // pugixml detects no other encoding
    }
    int line = 1;
    int column = 1;
    // i counts bytes but column counts characters, so a three-byte UTF-8 character moves the
    // column by one.
    for (qsizetype i = 0; i < size;) {
        Decoded d;
        switch (encoding) {
        case pugi::encoding_utf8:
            d = decodeUtf8(p + i, size - i);
            break;
        case pugi::encoding_utf16_le:
        case pugi::encoding_utf16_be:
            d = decodeUtf16(p + i, size - i, encoding == pugi::encoding_utf16_be);
            break;
        case pugi::encoding_utf32_le:
        case pugi::encoding_utf32_be:
            d = decodeUtf32(p + i, size - i, encoding == pugi::encoding_utf32_be);
            break;
        default:
            // In Latin-1 each byte is its own code point.
            d = { p[i], 1 };
            break;
        }
        if (d.length == 0)
            return Problem { invalid, std::ptrdiff_t(i), line, column };
        if (!isXmlChar(d.c))
            return Problem { characterMessage(d.c), std::ptrdiff_t(i), line, column };
        // Only LF starts a new line; a CR counts as one column.
        if (d.c == u'\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
        i += d.length;
    }
    return std::nullopt;
}

std::optional<Phrase> checkComment(const char *value)
{
    const std::string_view text(value);
    // An empty comment passes, and a single "-" fails through the final-dash test.
    if (text.find("--") != std::string_view::npos || (!text.empty() && text.back() == '-'))
        return Phrase(Txt::XmlCommentDashes);
    return std::nullopt;
}

bool canStore(QStringView text)
{
    return !firstUnstorableChar(text);
}

QString firstUnstorable(QStringView text)
{
    const std::optional<char32_t> c = firstUnstorableChar(text);
    // An empty QString means every character can be stored; otherwise, for example, "U+FFFE".
    return c ? QStringLiteral("U+%1").arg(unsigned(*c), 4, 16, QLatin1Char('0')).toUpper() : QString();
}

} // namespace mw::xml
