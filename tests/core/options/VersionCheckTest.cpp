/*
 * Tests the version check: Conv_Version turns a version text into a number, isNewerVersion
 * compares a reply with the program's own version, and versionRequest builds the request that asks
 * for the latest version.
 */
#include "options/VersionCheck.h"

#include <gtest/gtest.h>

using namespace mw;

namespace {

// After an optional "VER." and blanks, characters 1, 3, 4 and 5 of the version are read as digits.
// So "2.003" gives 2003 and "2.0" only 20, while a non-digit among them or nothing to read gives
// -1.
TEST(VersionCheckTest, ConvVersionReadsCharactersOneThreeFourAndFive)
{
    const struct {
        const char *text;
        int number;
    } cases[] = {
        { "VER. 2.003", 2003 },
        { "2.001", 2001 },
        { "VER. 2.0", 20 },
        { "VER.  2.002 ", 2002 }, // the part after the first blank is trimmed
        { "VER. 2.0019", 2001 }, // a sixth character is not read
        { "VER. 12.34", -1 }, // "1.34"
        { "VER. 2,001", 2001 }, // the second character is skipped whatever it is
        { "VER. -.001", -1 }, // digits only: no sign
        { "VER. 2.0a1", -1 },
        { "VER.", -1 },
        { "VER. ", -1 },
        { "", -1 },
        { "<html><head><title>Version</title></head></html>", -1 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Conv_Version(QString::fromLatin1(c.text)), c.number) << c.text;
}

TEST(VersionCheckTest, OnlyANewerNumberCountsAsANewerVersion)
{
    const struct {
        const char *reply;
        bool newer;
    } cases[] = {
        { "VER. 2.002", true },
        { "2.010", true },
        { "ver. 2.002", true },
        { "  VER. 2.002\r\n", true },
        { "VER. 2.001", false },
        { "ver. 1.999", false },
        { "ver. 0.000", false },
        { "VER. 0.000", false },
        { "VER. 2.0", false }, // reads as 20
        { "", false },
        { " \r\n ", false },
        { "<!DOCTYPE html><html><body>Not here</body></html>", false },
    };
    // Case, surrounding blanks and line ends make no difference, and a result of 20 or -1 never
    // beats the own version of 2001.
    for (const auto &c : cases)
        EXPECT_EQ(isNewerVersion(QString::fromLatin1(c.reply)), c.newer) << c.reply;
    // The second argument stands for the own version, and when it cannot be read no reply counts
    // as newer.
    EXPECT_FALSE(isNewerVersion(QStringLiteral("VER. 2.002"), QStringLiteral("garbled"))) << "own version unreadable";
}

TEST(VersionCheckTest, RequestAsksTheMakersServerWithTheDocumentedHeaders)
{
    // The program name is passed as the query value of the URL, and exactly two headers are sent,
    // in this order.
    const HttpRequest request = versionRequest(QStringLiteral("DE41830"));
    EXPECT_EQ(request.url.toString(),
        QStringLiteral("https://www.tellvane.com/home/download/GetversionSW.asp?nomesw=DE41830"));
    ASSERT_EQ(request.headers.size(), 2);
    EXPECT_EQ(request.headers[0].first, "Accept");
    EXPECT_EQ(request.headers[0].second, "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    EXPECT_EQ(request.headers[1].first, "User-Agent");
    EXPECT_EQ(request.headers[1].second, "Mozilla/3.0 (compatible; Indy Library)");
    // The program's own version reads as 2001, which is why a reply of 2.001 is not newer above.
    EXPECT_EQ(Conv_Version(QString::fromLatin1(ProgramIdentity::ProgramVersion)), 2001);
}

} // namespace
