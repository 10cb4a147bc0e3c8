/*
 * Tests isEthernetDevice, which reads the Select_Device element directly under the Par_Gen root.
 * It accepts either a file path or a loaded ConfigFile, and both forms must agree in every case.
 * It is true only when that element holds a single text equal to the ethernet device phrase, after
 * trimming and ignoring case. A missing file or element means false; a file that does not parse
 * raises AppError.
 */
#include "workspace/DeviceKind.h"
#include "AppError.h"
#include "config/ConfigFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using mw::isEthernetDevice;
using mw::test::TempDir;

namespace {

// Wraps the text in a minimal document whose sibling element and trailing comment must not change
// the answer.
QByteArray parGen(const QByteArray &selectDevice)
{
    return "<Par_Gen><Select_Device>" + selectDevice
        + "</Select_Device><BaudRateCAN>8</BaudRateCAN></Par_Gen>"
          "<!--SW_VERSION = 2.001-->";
}

} // namespace

// Tabs, blanks, CR and LF at either end are trimmed and case is ignored. A doubled inner blank or
// a trailing period fails, so the whole text is compared rather than searched.
TEST(DeviceKindTest, SelectDeviceTextDecidesTrimmedAndIgnoringCase)
{
    const struct {
        QByteArray text;
        bool ethernet;
    } cases[] = {
        { "Device With Ethernet Port", true },
        { "DEVICE WITH ETHERNET PORT", true },
        { "  device with ethernet port  ", true },
        { "\tDevice With Ethernet Port\r\n", true },
        { "Device Without Ethernet Port", false },
        { "Device With  Ethernet Port", false },
        { "Device With Ethernet Port.", false },
        { "", false },
    };
    TempDir dir;
    for (const auto &c : cases) {
        // The same file is rewritten for each case.
        const QString file = dir.write("ParGen.xml", parGen(c.text));
        EXPECT_EQ(isEthernetDevice(file), c.ethernet) << c.text.constData();
        EXPECT_EQ(isEthernetDevice(mw::ConfigFile(file)), c.ethernet) << c.text.constData();
    }
}

TEST(DeviceKindTest, MissingFileElementOrSingleTextMeansWithoutEthernet)
{
    TempDir dir;
    // A file that does not exist gives false rather than an error.
    EXPECT_FALSE(isEthernetDevice(dir.filePath("ParGen.xml")));

    const QByteArray documents[] = {
        "<Par_Gen><BaudRateCAN>8</BaudRateCAN></Par_Gen>",
        // Not a single text: a child element or a comment inside.
        "<Par_Gen><Select_Device><b>Device With Ethernet Port</b></Select_Device></Par_Gen>",
        "<Par_Gen><Select_Device>Device With <!--x-->Ethernet Port</Select_Device></Par_Gen>",
        // The element sits one level too deep.
        "<Par_Gen><Device><Select_Device>Device With Ethernet Port</Select_Device></Device></Par_Gen>",
    };
    for (const QByteArray &doc : documents) {
        const QString file = dir.write("ParGen.xml", doc);
        EXPECT_FALSE(isEthernetDevice(file)) << doc.constData();
        EXPECT_FALSE(isEthernetDevice(mw::ConfigFile(file))) << doc.constData();
    }
}

TEST(DeviceKindTest, FileThatDoesNotParseRaisesErrorNamingIt)
{
    TempDir dir;
    const QString file = dir.write("ParGen.xml", "<Par_Gen><Select_Device>Device With Ethernet Port</Par_Gen>");
    try {
        isEthernetDevice(file);
        FAIL() << "no error";
    } catch (const mw::AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("ParGen.xml"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("line 1"))) << e.message().toStdString();
    }
}
