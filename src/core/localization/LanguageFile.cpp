/*
 * Reads and writes the plain-text language files: bytes are decoded by their byte-order mark,
 * split into lines, and each line is parsed as a numbered STR entry, a keyed TXT entry or free
 * text. Writing goes the other way and checks each produced line by parsing it back, so writer and
 * reader share one set of rules: trimming, "/#/" remarks and pilcrows that keep outer blanks. The
 * template builds a full English file from the built-in defaults through the same writer, so it
 * obeys the same checks as any other written file.
 */
#include "localization/LanguageFile.h"

#include "AppError.h"
#include "FeatureText.h"
#include "Text.h"
#include "text/TextUtil.h"

#include <QDir>
#include <QStringDecoder>
#include <algorithm>
#include <stdexcept>

namespace mw {

namespace {

// "/#/" and everything after it on a line is a remark; lineText cuts it before it looks at
// pilcrows, so a remark mark between pilcrows still ends the text.
constexpr QStringView RemarkMark = u"/#/";
constexpr QStringView KeyedMark = u"TXT";

// A plain decimal number: optional sign, then ASCII digits only. Hexadecimal
// and anything else is not a number here.
std::optional<int> parseDecimal(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // A lone sign such as "-", or an empty text, is not a number.
    if (i >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // Checked after each digit, so the magnitude never passes INT_MAX: "2147483647" is
        // accepted, "2147483648" and "-2147483648" give nullopt.
        if (value > 0x7FFFFFFF)
            return std::nullopt;
    }
    return int(negative ? -value : value);
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString decodeUtf16(QByteArrayView bytes, bool bigEndian, const QString &path)
{
    // The mark has already been sliced off, so an odd count means half a unit at the end.
    if (bytes.size() % 2 != 0) {
        throw AppError(QStringLiteral("The language file \"%1\" starts with a UTF-16 byte-order mark "
                                      "but has an odd number of bytes")
                           .arg(shownPath(path)));
    }
    QString result(bytes.size() / 2, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < result.size(); ++i) {
        // The mark chose the byte order: little-endian bytes 0x41 0x00 give hi 0x00 and lo 0x41,
        // the unit U+0041.
        const unsigned hi = in[2 * i + (bigEndian ? 0 : 1)];
        const unsigned lo = in[2 * i + (bigEndian ? 1 : 0)];
        out[i] = char16_t((hi << 8) | lo);
    }
    // Unpaired surrogates are as broken as invalid UTF-8: refuse them too.
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        // A high surrogate directly followed by a low one is a valid pair: both are skipped.
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) {
            // The offset counts the two mark bytes: unit i starts at byte 2 + 2i, so a bad first
            // unit is reported at byte 2.
            throw AppError(QStringLiteral("The language file \"%1\" is not valid UTF-16 "
                                          "(unpaired surrogate at byte %2)")
                               .arg(shownPath(path))
                               .arg(2 + 2 * i));
        }
    }
    return result;
}

// The text after "=": trimmed, cut at a remark, and kept between pilcrows;
// nullopt when nothing is left (the entry keeps its text).
std::optional<QString> lineText(QStringView afterEquals)
{
    QString text = trimBlanks(afterEquals);
    if (text.isEmpty())
        return std::nullopt;
    // A remark that leaves nothing counts as an empty text: the entry keeps its old text.
    if (const qsizetype remark = text.indexOf(RemarkMark); remark >= 0) {
        text = trimBlanks(QStringView(text).left(remark));
        if (text.isEmpty())
            return std::nullopt;
    }
    // Example: "¶ hi ¶ /#/ note" is cut by the remark to "¶ hi ¶", loses its first pilcrow and
    // ends at the second, giving " hi "; the inner blanks survive because trimming came first.
    if (text.startsWith(QChar(LanguagePilcrow)))
        text.remove(0, 1);
    // Only the first closing pilcrow counts and text after it is dropped. An empty pair "¶¶" gives
    // an empty text, which, unlike an empty line, does set the entry.
    if (const qsizetype pilcrow = text.indexOf(QChar(LanguagePilcrow)); pilcrow >= 0)
        text.truncate(pilcrow);
    return text;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Text between two pilcrows when its outer characters would be trimmed.
QString keptText(const QString &text)
{
    // A blank or control character at either end, or an empty text, would be lost to trimming when
    // read, so it goes between pilcrows: " OK" becomes "¶ OK¶".
    const bool keepOuter = text.isEmpty() || text.front().unicode() <= 0x20 || text.back().unicode() <= 0x20;
    return keepOuter ? QChar(LanguagePilcrow) + text + QChar(LanguagePilcrow) : text;
}

} // namespace

std::optional<LanguageLine> parseLanguageLine(QStringView rawLine, int tableSize)
{
    const QString line = trimBlanks(rawLine);
    if (!line.startsWith(u"STR"))
        return std::nullopt;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;

    // The number runs from right after "STR" to the character before the
    // separator, which is the one just in front of "=".
    const qsizetype numberLength = equals - 4;
    if (numberLength <= 0)
        return std::nullopt;
    // For "STR17 =Text" the "=" is at index 6, so the number is the 2 characters from index 3,
    // "17"; blanks in that span are trimmed away.
    const std::optional<int> number = parseDecimal(trimBlanks(QStringView(line).mid(3, numberLength)));
    // A number outside 0..tableSize-1 makes the line free text, so lines beyond the table are
    // skipped rather than refused.
    if (!number || *number < 0 || *number >= tableSize)
        return std::nullopt;

    // The text starts after the first "=", so any later "=" belongs to the text.
    std::optional<QString> text = lineText(QStringView(line).mid(equals + 1));
    if (!text)
        return std::nullopt;
    return LanguageLine { *number, std::move(*text) };
}

bool isLanguageKey(QStringView key)
{
    if (key.isEmpty() || !isAsciiLetter(key.front()))
        return false;
    return std::all_of(key.begin(), key.end(),
        [](QChar c) { return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_'; });
}

std::optional<KeyedLanguageLine> parseKeyedLanguageLine(QStringView rawLine)
{
    const QString line = trimBlanks(rawLine);
    if (!line.startsWith(KeyedMark))
        return std::nullopt;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    // The key is everything between "TXT" and the first "=", trimmed: "TXT map.title =X" gives
    // "map.title".
    const QString key = trimBlanks(QStringView(line).mid(KeyedMark.size(), equals - KeyedMark.size()));
    if (!isLanguageKey(key))
        return std::nullopt;
    std::optional<QString> text = lineText(QStringView(line).mid(equals + 1));
    if (!text)
        return std::nullopt;
    return KeyedLanguageLine { key, std::move(*text) };
}

QString decodeWindows1252(QByteArrayView bytes)
{
    // 0x80..0x9F; the rest of the code page is Latin-1.
    static constexpr char16_t high[32] = {
        0x20AC,
        0x0081,
        0x201A,
        0x0192,
        0x201E,
        0x2026,
        0x2020,
        0x2021,
        0x02C6,
        0x2030,
        0x0160,
        0x2039,
        0x0152,
        0x008D,
        0x017D,
        0x008F,
        0x0090,
        0x2018,
        0x2019,
        0x201C,
        0x201D,
        0x2022,
        0x2013,
        0x2014,
        0x02DC,
        0x2122,
        0x0161,
        0x203A,
        0x0153,
        0x009D,
        0x017E,
        0x0178,
    };
    // One output unit per input byte, so the text is as long as the byte count.
    QString result(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        // Bytes 0x80..0x9F go through the table; every other byte becomes the code point of the
        // same value.
        out[i] = b >= 0x80 && b <= 0x9F ? high[b - 0x80] : char16_t(b);
    }
    return result;
}

QString decodeLanguageFile(QByteArrayView bytes, const QString &path)
{
    // The UTF-8 mark is tested first; FF FE then means little-endian and FE FF big-endian, and any
    // other start, an empty file included, is read as Windows-1252.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // Stateless, so that a sequence cut off at the end counts as an error.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes.sliced(3));
        if (decoder.hasError()) {
            throw AppError(QStringLiteral("The language file \"%1\" starts with a UTF-8 byte-order mark "
                                          "but is not valid UTF-8")
                               .arg(shownPath(path)));
        }
        return text;
    }
    if (bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes.sliced(2), false, path);
    if (bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes.sliced(2), true, path);
    return decodeWindows1252(bytes);
}

void forEachLanguageLine(QStringView text, const std::function<void(QStringView)> &visit)
{
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            visit(text.mid(start, i - start));
            // CR LF is one break, a lone CR or LF one each, so "a\n\nb" visits "a", "" and "b".
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // Only a last line without a break is visited here; after a final break start equals the size.
    if (start < text.size())
        visit(text.mid(start));
}

QList<QStringView> splitLanguageLines(QStringView text)
{
    QList<QStringView> lines;
    // The views point into `text`, which must outlive the list.
    forEachLanguageLine(text, [&lines](QStringView line) { lines.append(line); });
    return lines;
}

std::optional<QString> canonicalLanguageLine(int number, const QString &text)
{
    // The blank before "=" is the one separator parseLanguageLine expects there when it measures
    // the number.
    const QString line = QStringLiteral("STR") + QString::number(number) + QStringLiteral(" =") + keptText(text);
    // The reader is the judge: whatever it would not give back unchanged
    // (a remark mark, a pilcrow, a line break) cannot be written.
    const std::optional<LanguageLine> back = parseLanguageLine(line, number + 1);
    // Line breaks are tested apart: parsing one string keeps them in the text, but in a file they
    // would split the line.
    if (text.contains(u'\r') || text.contains(u'\n') || !back || back->number != number || back->text != text)
        return std::nullopt;
    return line;
}

std::optional<QString> canonicalKeyedLanguageLine(const QString &key, const QString &text)
{
    if (!isLanguageKey(key))
        return std::nullopt;
    // Same shape as numbered lines: "TXT map.title =Register Map".
    const QString line = KeyedMark.toString() + u' ' + key + QStringLiteral(" =") + keptText(text);
    const std::optional<KeyedLanguageLine> back = parseKeyedLanguageLine(line);
    if (text.contains(u'\r') || text.contains(u'\n') || !back || back->key != key || back->text != text)
        return std::nullopt;
    return line;
}

QByteArray writeLanguageFile(
    const QString &heading, const QList<LanguageLine> &lines, const QList<KeyedLanguageLine> &keyed)
{
    // The heading is read back as a line of its own, so it must be one line that parses as neither
    // kind of entry, or reading the file would set an entry from it; INT_MAX as table size accepts
    // any non-negative number.
    if (heading.contains(u'\r') || heading.contains(u'\n') || parseLanguageLine(heading, 0x7FFFFFFF)
        || parseKeyedLanguageLine(heading))
        throw AppError(
            QStringLiteral("The heading \"%1\" of a language file must be one line that sets no entry").arg(heading));
    QString content = heading + QStringLiteral("\r\n");
    for (const LanguageLine &entry : lines) {
        const std::optional<QString> line = canonicalLanguageLine(entry.number, entry.text);
        if (!line)
            throw AppError(QStringLiteral("The text of entry %1 cannot be written to a language file: \"%2\"")
                               .arg(entry.number)
                               .arg(entry.text));
        content += *line;
        content += u"\r\n";
    }
    for (const KeyedLanguageLine &entry : keyed) {
        const std::optional<QString> line = canonicalKeyedLanguageLine(entry.key, entry.text);
        if (!line)
            throw AppError(QStringLiteral("The text of entry %1 cannot be written to a language file: \"%2\"")
                               .arg(entry.key, entry.text));
        content += *line;
        content += u"\r\n";
    }
    // The UTF-8 mark makes decodeLanguageFile read the file as UTF-8 rather than Windows-1252.
    return QByteArray("\xEF\xBB\xBF") + content.toUtf8();
}

QByteArray languageFileTemplate()
{
    const QString heading = QStringLiteral("Meldwerk language file: English. Each line STR<entry> =<text> or "
                                           "TXT <key> =<text> replaces one text; a text between two \u00B6 keeps "
                                           "its outer blanks; /#/ starts a remark; %1, %2 ... stand for values; "
                                           "entries not listed keep the built-in English text.");
    QList<LanguageLine> lines;
    for (int n = 0; n < int(kDefaultTexts.size()); ++n) {
        const QString text = QString::fromUtf16(kDefaultTexts[size_t(n)]);
        // A default that is a single blank is left out; an entry missing from the file keeps its
        // built-in text anyway.
        if (text != u" ")
            lines.append({ n, text });
    }
    QList<KeyedLanguageLine> keyed;
    for (const FeatureTextEntry &entry : kFeatureTexts)
        keyed.append({ QString::fromLatin1(entry.key), QString::fromUtf16(entry.english) });
    try {
        return writeLanguageFile(heading, lines, keyed);
    } catch (const AppError &e) {
        throw std::logic_error(e.message().toStdString());
    }
}

} // namespace mw
