#include "text/TextUtil.h"

#include <gtest/gtest.h>

namespace {

struct IntCase {
    const char16_t *text;
    std::optional<std::int32_t> value32;
    std::optional<std::int64_t> value64;
};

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
    { u"007", 7, 7 }, { u"\u0661", std::nullopt, std::nullopt }, // Arabic-Indic one is not a digit here
};

TEST(IntOrDefault, ReadsEveryNotationAndRejectsTheRest)
{
    for (const IntCase &c : kIntCases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(mw::parseInt32(text), c.value32);
        EXPECT_EQ(mw::parseInt64(text), c.value64);
        EXPECT_EQ(mw::intOrDefault(text, -99), c.value32.value_or(-99));
        EXPECT_EQ(mw::intOrDefault64(text, -99), c.value64.value_or(-99));
    }
}

TEST(TrimBlanks, RemovesBlanksAndControlCharactersAtBothEndsOnly)
{
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("  a b  "), QStringLiteral("a b") }, { QStringLiteral("\t\r\n a\x01"), QStringLiteral("a") },
        { QStringLiteral("\x1f\x20"), QString() }, { QString(), QString() },
        { QStringLiteral("\u00a0x\u00a0"), QStringLiteral("\u00a0x\u00a0") }, // no-break space stays
    };
    for (const auto &[in, expected] : cases)
        EXPECT_EQ(mw::trimBlanks(in), expected) << in.toStdString();
}

} // namespace
