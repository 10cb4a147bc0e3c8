/*
 * Checks the Lanprog.xml contents built by Compile_XML_Parameter and written by writeLanprogXml.
 * The contents are a fixed head with the device address and ports, then K60 operations under
 * Operations and ESP32 operations under ESP32/Operations, chosen by the four check boxes of
 * LanprogOptions. Operations are parsed back with pugixml and compared as ordered "name=value"
 * lists, so both element order and element text count.
 */
#include "update/LanprogParameters.h"
#include "support/TempDir.h"
#include "xml/Xml.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace mw;
using namespace mw::test;

namespace {

QString native(const char *path)
{
    return QDir::toNativeSeparators(QString::fromLatin1(path));
}

// The operation as the tool reads it: every child in order, "name=value".
QStringList operation(pugi::xml_node op)
{
    QStringList children;
    // Walks the children in document order; an element with no text gives an empty value, as in
    // "Ope_IP_Address=".
    for (pugi::xml_node child = op.first_child(); child; child = child.next_sibling())
        children << QString::fromUtf8(child.name()) + QLatin1Char('=') + QString::fromUtf8(child.text().get());
    return children;
}

QStringList expectedOperation(const QString &file, const char *start, const char *bankType, const char *readBack,
    const char *writeCss, const char *addressCss, const char *goToApp)
{
    // Every field apart from the file, start address, bank type, read-back, CSS write flag, CSS
    // address and go-to-app flag is the same in each operation.
    return { "Ope_Protection_Enabled=", "Ope_GoToBoot_Before=0", "Ope_GoToApp_Before=0",
        "Ope_IP_Address=", "Ope_Port=2008", "Ope_Port_Sec=2007", "Ope_Erase_Memory=0", "Ope_FileName=" + file,
        QStringLiteral("Ope_Start_Address=") + start, "Ope_Memory_Type=0", QStringLiteral("Ope_Bank_Type=") + bankType,
        QStringLiteral("Ope_Read_Back=") + readBack, QStringLiteral("Ope_Write_CSS=") + writeCss,
        QStringLiteral("Ope_Address_CSS=") + addressCss, "Ope_Command_CSS=0x0B", "Ope_Write_Internal_Data=0",
        "Ope_WID_Address=0x78200", "Ope_WID_Command=0x0B",
        "Ope_WID_Data=", QStringLiteral("Ope_GoToApp_After=") + goToApp };
}

TEST(LanprogParameters, HeadOfTheFileIsFixed)
{
    LanprogOptions options;
    options.ipAddress = QStringLiteral("127.0.0.1");
    const QByteArray xml
        = Compile_XML_Parameter(options, QStringLiteral("/opt/mw"), QStringLiteral("/opt/mw/PROJECTS/P"));
    // The head is compared as one string, so element order and the absence of whitespace between
    // elements both count.
    EXPECT_TRUE(xml.startsWith("<Lanprog><Version>1000</Version><Title>Tellvane - DE41830 Ethernet Update</Title>"
                               "<IP_Address_Dev>127.0.0.1</IP_Address_Dev><Application_Port>10000</Application_Port>"
                               "<Boot_Port>2008</Boot_Port><Boot_Port_Sec>2007</Boot_Port_Sec>"
                               "<Address_Protection>0x78000</Address_Protection>"
                               "<Protections><Protection>0x57D</Protection></Protections><Operations>"))
        << xml.constData();
    EXPECT_FALSE(xml.contains("<?xml")) << "no declaration";
    // No " =" sequence appears anywhere in the output.
    EXPECT_FALSE(xml.contains(" ="));
}

TEST(LanprogParameters, OperationsFollowTheCheckBoxes)
{
    const QString exeDir = QStringLiteral("/opt/mw");
    const QString projectDir = QStringLiteral("/opt/mw/PROJECTS/P");
    const QString k60Firmware = native("/opt/mw/MASTER/sim41830.sim");
    const QString espFirmware = native("/opt/mw/MASTER/sim41830_ESP32.sim");
    const QString k60Conf = native("/opt/mw/PROJECTS/P/bin/bank_K60.bin");
    const QString esp1 = native("/opt/mw/PROJECTS/P/bin/bank_ESP32_1.bin");
    const QString esp2 = native("/opt/mw/PROJECTS/P/bin/bank_ESP32_2.bin");

    // Only the last operation of each list has Ope_GoToApp_After=1, and only the K60 firmware
    // operation writes CSS. Read-back follows the box for its own kind, a read-back box has no
    // effect while its kind is unchecked, and with both kinds unchecked both lists stay empty.
    const struct {
        const char *name;
        bool firmware, readFirmware, conf, readConf;
        QList<QStringList> k60, esp32;
    } cases[] = {
        { "all four", true, true, true, true,
            { expectedOperation(k60Firmware, "0x8000", "1", "1", "1", "0x78100", "0"),
                expectedOperation(k60Conf, "0x60000", "2", "1", "0", "0x50100", "1") },
            { expectedOperation(espFirmware, "0x110000", "1", "1", "0", "0x78100", "0"),
                expectedOperation(esp1, "0x09000", "2", "1", "0", "0x50100", "0"),
                expectedOperation(esp2, "0x310000", "2", "1", "0", "0x50100", "1") } },
        { "only the configuration, read-back of the firmware ignored", false, true, true, false,
            { expectedOperation(k60Conf, "0x60000", "2", "0", "0", "0x50100", "1") },
            { expectedOperation(esp1, "0x09000", "2", "0", "0", "0x50100", "0"),
                expectedOperation(esp2, "0x310000", "2", "0", "0", "0x50100", "1") } },
        { "only the firmware", true, false, false, true,
            { expectedOperation(k60Firmware, "0x8000", "1", "0", "1", "0x78100", "1") },
            { expectedOperation(espFirmware, "0x110000", "1", "0", "0", "0x78100", "1") } },
        { "neither", false, true, false, true, {}, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // In brace order: the address, then firmware, firmware read-back, configuration and
        // configuration read-back.
        const LanprogOptions options { QStringLiteral("127.0.0.1"), c.firmware, c.readFirmware, c.conf, c.readConf };
        const QByteArray xml = Compile_XML_Parameter(options, exeDir, projectDir);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(xml.constData(), size_t(xml.size())));
        const pugi::xml_node root = doc.document_element();
        QList<QStringList> k60;
        // Only the direct children of the root's Operations are taken; the ESP32 ones sit a level
        // lower.
        for (pugi::xml_node op : root.child("Operations").children())
            k60 << operation(op);
        QList<QStringList> esp32;
        for (pugi::xml_node op : root.child("ESP32").child("Operations").children())
            esp32 << operation(op);
        EXPECT_EQ(k60, c.k60);
        EXPECT_EQ(esp32, c.esp32);
        // In every case, even one with no operations, ESP32 opens with its own Address_Protection
        // of 0x7800 and is the root's last child.
        EXPECT_STREQ(root.child("ESP32").first_child().name(), "Address_Protection");
        EXPECT_STREQ(root.child("ESP32").child_value("Address_Protection"), "0x7800");
        EXPECT_STREQ(root.last_child().name(), "ESP32");
    }
}

TEST(LanprogParameters, WrittenBesideTheExecutableReplacingTheOldFile)
{
    TempDir exe;
    exe.write(QStringLiteral("Lanprog.xml"), "old");
    LanprogOptions options;
    options.ipAddress = QStringLiteral("127.0.0.1");
    writeLanprogXml(options, exe.path(), exe.filePath(QStringLiteral("PROJECTS/P")));
    // The old content is replaced by exactly the compiled bytes.
    EXPECT_EQ(exe.read(QStringLiteral("Lanprog.xml")),
        Compile_XML_Parameter(options, exe.path(), exe.filePath(QStringLiteral("PROJECTS/P"))));
}

} // namespace
