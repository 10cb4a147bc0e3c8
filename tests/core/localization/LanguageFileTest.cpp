/*
 * Pins the rules of the language-file format. These cover parsing numbered lines "STRn = text" and
 * keyed lines "TXT key =text", decoding bytes by their byte order mark or else as Windows-1252,
 * and splitting lines. They also cover writing canonical lines and the template file. Most tests
 * are tables of input and expected result run through one loop, with SCOPED_TRACE naming the input
 * that failed. A ¶ mark around a text keeps its outer blanks, and "/#/" starts a remark.
 */
#include "localization/LanguageFile.h"

#include "AppError.h"
#include "localization/StringTable.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace mw;

namespace {

struct LineCase {
    const char16_t *line;
    int number; // -1: the line is ignored
    const char16_t *text;
};

// The parser looks for "STR", the number, one separator character, the first "=", then the text.
// The line and the text are trimmed, and a remark is cut off. Text opened by ¶ ends at the next ¶
// and keeps its blanks; in a bare text the first ¶ ends it. An empty text is accepted only when a
// ¶ mark stands there. The number may carry blanks in front, a '+' or leading zeros, but must be
// decimal and below the table size.
const LineCase kLineCases[] = {
    { u"STR12 = Options", 12, u"Options" },
    { u" \t STR12 = Options \t ", 12, u"Options" },
    { u"STR12 =Options", 12, u"Options" },
    { u"STR12\t= Options", 12, u"Options" },
    // The character in front of "=" is the separator, even when it is a digit.
    { u"STR12=Options", 1, u"Options" },
    { u"str12 = Options", -1, nullptr },
    { u"Remark STR12 = Options", -1, nullptr },
    { u"STR800 = X", -1, nullptr },
    { u"STR-1 = X", -1, nullptr },
    { u"STR799 = X", 799, u"X" },
    { u"STR0 = X", 0, u"X" },
    { u"STR 12 = X", 12, u"X" },
    { u"STR+12 = X", 12, u"X" },
    { u"STR012 = X", 12, u"X" },
    { u"STR1 2 = X", -1, nullptr },
    { u"STR$C = X", -1, nullptr },
    { u"STR0xC = X", -1, nullptr },
    { u"STR99999999999 = X", -1, nullptr },
    { u"STRx1 = y", -1, nullptr },
    { u"STR =x", -1, nullptr },
    { u"STR=x", -1, nullptr },
    { u"STR12 Options", -1, nullptr },
    { u"STR12 =", -1, nullptr },
    { u"STR12 =   \t", -1, nullptr },
    { u"STR12 = /#/ remark only", -1, nullptr },
    { u"STR12 = Options /#/ remark", 12, u"Options" },
    { u"STR12 = a /#/ b /#/ c", 12, u"a" },
    { u"STR12 = x/#/", 12, u"x" },
    { u"STR43 = \u00B6Page \u00B6 /#/ page label", 43, u"Page " },
    { u"STR44 =\u00B6 / \u00B6", 44, u" / " },
    { u"STR44 = \u00B6", 44, u"" },
    { u"STR44 = \u00B6\u00B6", 44, u"" },
    { u"STR44 = \u00B6/#/\u00B6", 44, u"" },
    { u"STR12 = ab\u00B6cd", 12, u"ab" },
    { u"STR12 = ab\u00B6", 12, u"ab" },
    { u"STR5 = a = b", 5, u"a = b" },
    { u"STR5 == b", 5, u"= b" },
    { u"STR12 = Gr\u00F6\u00DFe \u20AC", 12, u"Gr\u00F6\u00DFe \u20AC" },
    { u"STR12 = a\tb", 12, u"a\tb" },
};

TEST(LanguageFile, LineRules)
{
    for (const LineCase &c : kLineCases) {
        const QString line = QString::fromUtf16(c.line);
        SCOPED_TRACE(line.toStdString());
        // 800 is the table size used throughout these tests.
        const std::optional<LanguageLine> parsed = parseLanguageLine(line, 800);
        if (c.number < 0) {
            EXPECT_FALSE(parsed.has_value());
            continue;
        }
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->number, c.number);
        EXPECT_EQ(parsed->text, QString::fromUtf16(c.text));
    }
}

TEST(LanguageFile, NumbersMustLieBelowTheTableSize)
{
    // The bound is exclusive: with size 10 the number 9 is accepted and 10 refused, and size 0
    // refuses every number.
    EXPECT_TRUE(parseLanguageLine(u"STR9 = X", 10).has_value());
    EXPECT_FALSE(parseLanguageLine(u"STR10 = X", 10).has_value());
    EXPECT_FALSE(parseLanguageLine(u"STR0 = X", 0).has_value());
}

TEST(LanguageFile, Windows1252HasItsOwnUpperHalf)
{
    // The explicit length keeps the leading zero byte, which the char pointer constructor would
    // take as the end. The expected string passes its length for the same reason.
    const QByteArray bytes("\x00\x41\x7F\x80\x81\x8A\x8D\x8F\x90\x9D\x9F\xA0\xB6\xE9\xFF", 15);
    const QString expected = QString::fromUtf16(u"\u0000A\u007F\u20AC\u0081\u0160\u008D\u008F\u0090\u009D\u0178"
                                                u"\u00A0\u00B6\u00E9\u00FF",
        15);
    EXPECT_EQ(decodeWindows1252(bytes), expected);
}

TEST(LanguageFile, SplitsOnEveryKindOfLineEnd)
{
    // CR LF, LF and CR each end one line. "\r\r\n" gives an empty line between d and e, and the
    // final line end adds no empty last line.
    const QList<QStringView> lines = splitLanguageLines(u"a\r\nb\nc\rd\r\r\ne\n");
    QStringList got;
    for (QStringView l : lines)
        got << l.toString();
    EXPECT_EQ(got, (QStringList { "a", "b", "c", "d", "", "e" }));
}

TEST(LanguageFile, DecodeErrorsNameTheFile)
{
    // Every broken decode must throw an AppError whose message names the file, so the user can
    // tell which language file is bad.
    const QByteArray broken[] = {
        QByteArray("\xFF\xFES\x00T\x00R", 7), // odd length, little endian
        QByteArray("\xFE\xFF\x00S\x00", 5), // odd length, big endian
        QByteArray("\xFF\xFE\x00\xD8S\x00", 6), // lone high surrogate
        QByteArray("\xFE\xFF\xDC\x00", 4), // lone low surrogate
        QByteArray("\xEF\xBB\xBFSTR1 = \xC3\x28"), // bad continuation byte
        QByteArray("\xEF\xBB\xBFSTR1 = \xE2\x82"), // cut off at the end
        QByteArray("\xEF\xBB\xBFSTR1 = \xED\xA0\x80"), // encoded surrogate
    };
    for (const QByteArray &bytes : broken) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        try {
            decodeLanguageFile(bytes, QStringLiteral("/lang/Broken.lng"));
            // Reached only when the decode did not throw.
            ADD_FAILURE() << "no error";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("Broken.lng"))) << e.message().toStdString();
        }
    }
}

TEST(LanguageFile, ByteOrderMarksAreDropped)
{
    // The mark only selects the encoding and is not kept in the text; empty input decodes to an
    // empty string.
    EXPECT_EQ(decodeLanguageFile(QByteArray("\xEF\xBB\xBFSTR"), {}), QString::fromUtf16(u"STR"));
    EXPECT_EQ(decodeLanguageFile(QByteArray("\xFF\xFES\x00\xB6\x00", 6), {}), QString::fromUtf16(u"S\u00B6"));
    EXPECT_EQ(decodeLanguageFile(QByteArray("\xFE\xFF\x00S\x20\xAC", 6), {}), QString::fromUtf16(u"S\u20AC"));
    // A valid surrogate pair in big-endian UTF-16 becomes one character beyond U+FFFF.
    EXPECT_EQ(decodeLanguageFile(QByteArray("\xFE\xFF\xD8\x3D\xDE\x00", 6), {}), QString::fromUtf16(u"\U0001F600"));
    EXPECT_EQ(decodeLanguageFile(QByteArray(), {}), QString::fromUtf16(u""));
}

QString canonical(int number, const QString &text)
{
    return canonicalLanguageLine(number, text).value_or(QStringLiteral("<none>"));
}

TEST(LanguageFile, CanonicalLinesReadBackUnchanged)
{
    // A text without outer blanks is written bare after "=". An empty text, a text with an outer
    // blank or one starting with a tab is wrapped in ¶ marks. A text starting with "=" needs no
    // wrapping because the key ends at the first "=".
    EXPECT_EQ(canonical(17, QStringLiteral("Update Device")), QString::fromUtf16(u"STR17 =Update Device"));
    EXPECT_EQ(canonical(9, QStringLiteral("None Configuration Opened ")),
        QString::fromUtf16(u"STR9 =\u00B6None Configuration Opened \u00B6"));
    EXPECT_EQ(canonical(44, QStringLiteral(" / ")), QString::fromUtf16(u"STR44 =\u00B6 / \u00B6"));
    EXPECT_EQ(canonical(5, QString()), QString::fromUtf16(u"STR5 =\u00B6\u00B6"));
    EXPECT_EQ(canonical(5, QStringLiteral("\ttab")), QString::fromUtf16(u"STR5 =\u00B6\ttab\u00B6"));
    EXPECT_EQ(canonical(5, QStringLiteral("= a = b")), QString::fromUtf16(u"STR5 == a = b"));

    // Texts the format cannot hold give no line at all: a remark marker, a ¶ anywhere, and any
    // line break.
    for (const char16_t *unwritable : { u"a /#/ b", u"a\u00B6b", u"\u00B6a", u"line\nbreak", u"cr\rhere" })
        EXPECT_FALSE(canonicalLanguageLine(5, QString::fromUtf16(unwritable)).has_value());
}

struct KeyedCase {
    const char16_t *line;
    const char16_t *key; // nullptr: the line is no keyed line
    const char16_t *text;
};

TEST(LanguageFile, KeyedLineRules)
{
    // Keyed lines start with "TXT" in upper case. The key ends at the first "=" and may not start
    // with a digit or hold blanks or '-'. The text follows the same trimming, ¶ and remark rules
    // as numbered lines. A numbered line is never taken for a keyed one.
    const KeyedCase cases[] = {
        { u"TXT map.title =Mappa dei registri", u"map.title", u"Mappa dei registri" },
        { u" \t TXT  map.title\t=  Mappa  \t", u"map.title", u"Mappa" },
        // No separator character is needed: the key ends at the first "=".
        { u"TXT map.title=Mappa", u"map.title", u"Mappa" },
        { u"TXT a_1.b =x = y", u"a_1.b", u"x = y" },
        { u"TXT map.byte =\u00B6Byte %1 \u00B6 /#/ the byte column", u"map.byte", u"Byte %1 " },
        { u"TXT map.none =\u00B6", u"map.none", u"" },
        { u"txt map.title =x", nullptr, nullptr },
        { u"TXT =x", nullptr, nullptr },
        { u"TXT map title =x", nullptr, nullptr },
        { u"TXT 1map =x", nullptr, nullptr },
        { u"TXT map-title =x", nullptr, nullptr },
        { u"TXT map.title", nullptr, nullptr },
        { u"TXT map.title =", nullptr, nullptr },
        { u"TXT map.title = /#/ remark only", nullptr, nullptr },
        { u"STR12 = Options", nullptr, nullptr },
    };
    for (const KeyedCase &c : cases) {
        const QString line = QString::fromUtf16(c.line);
        SCOPED_TRACE(line.toStdString());
        const std::optional<KeyedLanguageLine> parsed = parseKeyedLanguageLine(line);
        ASSERT_EQ(parsed.has_value(), c.key != nullptr);
        if (parsed) {
            EXPECT_EQ(parsed->key, QString::fromUtf16(c.key));
            EXPECT_EQ(parsed->text, QString::fromUtf16(c.text));
        }
        // A reader that knows only numbered lines takes keyed lines for free text.
        if (line.trimmed().startsWith(u"TXT"))
            EXPECT_FALSE(parseLanguageLine(line, 800).has_value());
    }

    // The keyed writer wraps in ¶ marks like the numbered one, and refuses a key the parser would
    // refuse or a text holding a remark marker.
    EXPECT_EQ(canonicalKeyedLanguageLine(QStringLiteral("map.byte"), QStringLiteral("Byte %1 ")),
        QString::fromUtf16(u"TXT map.byte =\u00B6Byte %1 \u00B6"));
    EXPECT_FALSE(canonicalKeyedLanguageLine(QStringLiteral("map title"), QStringLiteral("x")).has_value());
    EXPECT_FALSE(canonicalKeyedLanguageLine(QStringLiteral("map.title"), QStringLiteral("a /#/ b")).has_value());
}

TEST(LanguageFile, TemplateHoldsEveryDefaultThatIsNotABlank)
{
    const QByteArray bytes = languageFileTemplate();
    // The template starts with the UTF-8 byte order mark.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Every line ends in CR LF: no bare CR or LF anywhere.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    // Equal counts of CR LF, LF and CR mean every CR is followed by an LF and every LF follows a
    // CR.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\r'));
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    const QString text = decodeLanguageFile(bytes, {});
    const QList<QStringView> lines = splitLanguageLines(text);
    ASSERT_FALSE(lines.isEmpty());
    // The first line is a heading that no reader takes for an entry.
    EXPECT_FALSE(parseLanguageLine(lines.first(), 800).has_value()) << "the heading is free text";

    // The numbered entries, then the keyed ones.
    QList<int> numbers;
    QStringList keys;
    for (QStringView line : lines.mid(1)) {
        if (const std::optional<LanguageLine> parsed = parseLanguageLine(line, 800)) {
            // All numbered lines must come before the first keyed line.
            EXPECT_TRUE(keys.isEmpty()) << "numbered line after a keyed one: " << line.toString().toStdString();
            // Each numbered line holds that entry's default exactly.
            EXPECT_EQ(parsed->text, StringTable::defaultTextAt(parsed->number));
            numbers << parsed->number;
            continue;
        }
        const std::optional<KeyedLanguageLine> keyed = parseKeyedLanguageLine(line);
        ASSERT_TRUE(keyed.has_value()) << line.toString().toStdString();
        const std::optional<Txt> id = featureTextByKey(keyed->key);
        ASSERT_TRUE(id.has_value()) << keyed->key.toStdString();
        // Each keyed line holds its key's English default.
        EXPECT_EQ(keyed->text, StringTable::defaultText(*id));
        keys << keyed->key;
    }
    QStringList expectedKeys;
    for (const FeatureTextEntry &entry : kFeatureTexts)
        expectedKeys << QString::fromLatin1(entry.key);
    // Each key appears once, in kFeatureTexts order.
    EXPECT_EQ(keys, expectedKeys);
    QList<int> expected;
    for (int n = 0; n < 800; ++n) {
        // Only entries whose default is a single blank are left out of the template.
        if (StringTable::defaultTextAt(n) != u" ")
            expected << n;
    }
    EXPECT_EQ(numbers, expected);
    // The count is pinned: 800 - 105 - 92 = 603 entries.
    EXPECT_EQ(expected.size(), 800 - 105 - 92);
}

} // namespace
