/*
 * Checks the number and text helpers against tables: parseInt32 and parseInt64 on every notation,
 * intOrDefault falling back exactly when parsing fails, trimBlanks at both ends, fromUtf8Verbatim,
 * and upperEquals measured against Qt's own upper-casing. The byte forms that take
 * std::string_view are compared with the QString forms on the UTF-8 of the same texts, so both
 * read a value alike.
 */
#include "text/TextUtil.h"

#include <gtest/gtest.h>
#include <string_view>
#include <vector>

namespace {

// The expected result of one text at both widths, with nullopt where that width refuses it.
struct IntCase {
    const char16_t *text;
    std::optional<std::int32_t> value32;
    std::optional<std::int64_t> value64;
};

// Leading blanks are read past but trailing ones are not, and a sign goes before the 0x, $ or x
// prefix. Hexadecimal takes the bit pattern of the width, so 0xFFFFFFFF is -1 in 32 bits and
// 4294967295 in 64. Decimal must fit the signed range, so 4294967295 is refused in 32 bits.
// Leading zeros are allowed, as in 007.
const IntCase kIntCases[] = {
    { u"12", 12, 12 }, { u"  12", 12, 12 }, { u"\t12", 12, 12 }, { u"12 ", std::nullopt, std::nullopt },
    { u"+7", 7, 7 }, { u"-7", -7, -7 }, { u"-0x10", -16, -16 }, { u"$ff", 255, 255 }, { u"$FF", 255, 255 },
    { u"0X1F", 31, 31 }, { u"x1f", 31, 31 }, { u"X1F", 31, 31 }, { u"x", std::nullopt, std::nullopt },
    { u"$", std::nullopt, std::nullopt }, { u"0x", std::nullopt, std::nullopt }, { u"", std::nullopt, std::nullopt },
    { u"   ", std::nullopt, std::nullopt }, { u"-", std::nullopt, std::nullopt },
    { u"1e3", std::nullopt, std::nullopt }, { u"12a", std::nullopt, std::nullopt },
    { u"0x1G", std::nullopt, std::nullopt }, { u"- 5", std::nullopt, std::nullopt },
    { u"1 2", std::nullopt, std::nullopt }, { u"2147483647", 2147483647, 2147483647 },
    { u"2147483648", std::nullopt, 2147483648ll }, { u"-2147483648", INT32_MIN, -2147483648ll },
    { u"-2147483649", std::nullopt, -2147483649ll }, { u"4294967296", std::nullopt, 4294967296ll },
    { u"0xFFFFFFFF", -1, 0xFFFFFFFFll }, { u"0x100000000", std::nullopt, 0x100000000ll },
    { u"9223372036854775807", std::nullopt, INT64_MAX }, { u"9223372036854775808", std::nullopt, std::nullopt },
    { u"0xFFFFFFFFFFFFFFFF", std::nullopt, -1 }, { u"0x1FFFFFFFFFFFFFFFF", std::nullopt, std::nullopt },
    { u"4294967295", std::nullopt, 4294967295ll }, { u"18446744073709551615", std::nullopt, std::nullopt },
    { u"18446744073709551616", std::nullopt, std::nullopt }, { u"-9223372036854775808", std::nullopt, INT64_MIN },
    { u"007", 7, 7 }, { u"\u0661", std::nullopt, std::nullopt }, // Arabic-Indic one is not a digit here
};

TEST(IntOrDefault, ReadsEveryNotationAndRejectsTheRest)
{
    for (const IntCase &c : kIntCases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(mw::parseInt32(text), c.value32);
        EXPECT_EQ(mw::parseInt64(text), c.value64);
        // -99 must come back exactly where the table has nullopt, for example for "12 ".
        EXPECT_EQ(mw::intOrDefault(text, -99), c.value32.value_or(-99));
        EXPECT_EQ(mw::intOrDefault64(text, -99), c.value64.value_or(-99));
    }
}

TEST(TrimBlanks, RemovesBlanksAndControlCharactersAtBothEndsOnly)
{
    // Control characters count as blanks at the ends; a no-break space does not, and blanks inside
    // are kept.
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("  a b  "), QStringLiteral("a b") }, { QStringLiteral("\t\r\n a\x01"), QStringLiteral("a") },
        { QStringLiteral("\x1f\x20"), QString() }, { QString(), QString() },
        { QStringLiteral("\u00a0x\u00a0"), QStringLiteral("\u00a0x\u00a0") }, // no-break space stays
    };
    for (const auto &[in, expected] : cases)
        EXPECT_EQ(mw::trimBlanks(in), expected) << in.toStdString();
}

// The byte forms read values straight from a parsed file; they must answer
// exactly as the QString forms on the same text.
TEST(IntOrDefault, BytesAgreeWithTheQStringForm)
{
    std::vector<QString> texts;
    for (const IntCase &c : kIntCases)
        texts.push_back(QString::fromUtf16(c.text));
    const char16_t *more[] = {
        u"-0",
        u"+",
        u"+-1",
        u"--1",
        u" \t 0x7fffffff",
        u"0x80000000",
        u"-0x80000000",
        u"-0x80000001",
        u"-$1",
        u"$-1",
        u"0x-1",
        u"\u00a012",
        u"12\u00a0",
        u"\uff11\uff12",
        u"\u0663",
        u"1\u00e9",
        u"\u00e9",
        u"0\u00d7"
        u"10",
        u"x\u0661",
        u"\n12",
        u"\r12",
        u" 12",
        u"00000000000000000000012",
        u"0x00000000000000000FF",
        u"99999999999",
        u"\u00ff",
        u"\U0001F600",
        u"1,2",
    };
    for (const char16_t *t : more)
        texts.push_back(QString::fromUtf16(t));
    for (const QString &text : texts) {
        const QByteArray utf8 = text.toUtf8();
        // A view over utf8's bytes, so utf8 must outlive it.
        const std::string_view bytes(utf8.constData(), std::size_t(utf8.size()));
        SCOPED_TRACE(utf8.toStdString());
        EXPECT_EQ(mw::parseInt32(bytes), mw::parseInt32(text));
        EXPECT_EQ(mw::intOrDefault(bytes, -99), mw::intOrDefault(text, -99));
        // The byte form of trimBlanks gives bytes, which are decoded here so they can be compared
        // with the QString form.
        EXPECT_EQ(QString::fromUtf8(mw::trimBlanks(bytes)), mw::trimBlanks(text));
    }
}

// A value's text is kept as it stands, a U+FEFF at its start included; every
// other text decodes as fromUtf8 decodes it.
TEST(FromUtf8Verbatim, KeepsALeadingFeffAndOtherwiseDecodesAsFromUtf8)
{
    // The literal is split so the hex escape ends before "abc"; otherwise a, b and c would be read
    // as more hex digits.
    EXPECT_EQ(mw::fromUtf8Verbatim("\xEF\xBB\xBF"
                                   "abc"),
        QString(QChar(0xFEFF)) + QStringLiteral("abc"));
    EXPECT_EQ(mw::fromUtf8Verbatim("\xEF\xBB\xBF"), QString(QChar(0xFEFF)));
    EXPECT_TRUE(mw::fromUtf8Verbatim("").isEmpty());
    // A mark in the middle of a text, a mark cut to two bytes, invalid bytes and a four-byte
    // sequence must all decode exactly as fromUtf8 decodes them.
    const char *same[] = { "abc", "a\xEF\xBB\xBF", "\xEF\xBB",
        "\xEF\xBB"
        "A",
        "\xC3\xA9t\xC3\xA9", "\xFF\xFEx", "\xF0\x9F\x98\x80" };
    for (const char *text : same)
        EXPECT_EQ(mw::fromUtf8Verbatim(text), QString::fromUtf8(text)) << text;
}

TEST(UpperEquals, AgreesWithQtCaseMappingIncludingLettersOutsideAscii)
{
    const struct {
        const char16_t *text;
        const char *upper;
    } cases[] = {
        { u"y", "Y" },
        { u"Y", "Y" },
        { u" Y", "Y" },
        { u"Y ", "Y" },
        { u"", "Y" },
        { u"yy", "Y" },
        { u"\u00ff", "Y" },
        { u"\u00fd", "Y" },
        { u"2.0B (29 BITS)", "2.0B (29 BITS)" },
        { u"2.0b (29 bits)", "2.0B (29 BITS)" },
        // Dotless i and long s have ASCII capitals.
        { u"2.0B (29 b\u0131ts)", "2.0B (29 BITS)" },
        { u"2.0B (29 bit\u017f)", "2.0B (29 BITS)" },
        { u"2.0B (29 BITS) ", "2.0B (29 BITS)" },
        { u"2.0A (11 bits)", "2.0B (29 BITS)" },
        { u"device with ethernet port", "DEVICE WITH ETHERNET PORT" },
        { u"stra\u00dfe", "STRASSE" },
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QByteArray utf8 = text.toUtf8();
        SCOPED_TRACE(utf8.toStdString());
        const bool expected = text.toUpper() == QLatin1String(c.upper);
        EXPECT_EQ(mw::upperEquals(std::string_view(utf8.constData(), std::size_t(utf8.size())), QLatin1String(c.upper)),
            expected);
    }
}

} // namespace
