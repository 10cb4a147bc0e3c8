/*
 * Builds the Lanprog parameter document that the Ethernet update tool reads, and writes it to
 * disk. Compile_XML_Parameter sets the fixed root settings, then fills an Operations list for the
 * K60 target and another under ESP32. Each entry is written by appendOperation from one Operation
 * row. Firmware operations name .sim files in exeDir's MASTER folder, and configuration operations
 * name bank files in projectDir's bin folder. writeLanprogXml serializes the document to the path
 * UpdateTools::lanprogXmlPath gives for exeDir, through writeFileAtomic.
 */
#include "update/LanprogParameters.h"

#include "config/ConfigurationFiles.h"
#include "io/FileIO.h"
#include "update/UpdateTools.h"
#include "xml/Xml.h"

#include <QDir>

namespace mw {

namespace {

// The values that differ between operations; appendOperation fills in every other element with the
// same fixed text each time.
struct Operation {
    QString fileName;
    const char *startAddress;
    const char *bankType;
    bool readBack;
    const char *writeCss;
    const char *addressCss;
    bool goToAppAfter;
};

// Joins with '/' first and converts only at the end, so `relative` may be written with forward
// slashes; on Windows, folder "C:/app" and "MASTER/a.sim" give "C:\app\MASTER\a.sim".
QString nativePath(const QString &folder, const QString &relative)
{
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + relative);
}

// A build's output file in the configuration folder `projectDir`.
QString outputPath(const QString &projectDir, QLatin1String name)
{
    return nativePath(projectDir, QString(ConfigurationFiles::BinFolder) + u'/' + name);
}

// Writes the child elements in one fixed order and always writes all of them, with the booleans as
// "1" or "0".
void appendOperation(pugi::xml_node operations, const Operation &op)
{
    using xml::appendTextElement;
    pugi::xml_node node = operations.append_child("Operation");
    const QString empty;
    appendTextElement(node, "Ope_Protection_Enabled", empty);
    appendTextElement(node, "Ope_GoToBoot_Before", QStringLiteral("0"));
    appendTextElement(node, "Ope_GoToApp_Before", QStringLiteral("0"));
    appendTextElement(node, "Ope_IP_Address", empty);
    appendTextElement(node, "Ope_Port", QStringLiteral("2008"));
    appendTextElement(node, "Ope_Port_Sec", QStringLiteral("2007"));
    appendTextElement(node, "Ope_Erase_Memory", QStringLiteral("0"));
    appendTextElement(node, "Ope_FileName", op.fileName);
    appendTextElement(node, "Ope_Start_Address", QString::fromLatin1(op.startAddress));
    appendTextElement(node, "Ope_Memory_Type", QStringLiteral("0"));
    appendTextElement(node, "Ope_Bank_Type", QString::fromLatin1(op.bankType));
    appendTextElement(node, "Ope_Read_Back", op.readBack ? QStringLiteral("1") : QStringLiteral("0"));
    appendTextElement(node, "Ope_Write_CSS", QString::fromLatin1(op.writeCss));
    appendTextElement(node, "Ope_Address_CSS", QString::fromLatin1(op.addressCss));
    appendTextElement(node, "Ope_Command_CSS", QStringLiteral("0x0B"));
    appendTextElement(node, "Ope_Write_Internal_Data", QStringLiteral("0"));
    appendTextElement(node, "Ope_WID_Address", QStringLiteral("0x78200"));
    appendTextElement(node, "Ope_WID_Command", QStringLiteral("0x0B"));
    appendTextElement(node, "Ope_WID_Data", empty);
    appendTextElement(node, "Ope_GoToApp_After", op.goToAppAfter ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

QByteArray Compile_XML_Parameter(const LanprogOptions &options, const QString &exeDir, const QString &projectDir)
{
    using xml::appendTextElement;
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Lanprog");
    appendTextElement(root, "Version", QStringLiteral("1000"));
    appendTextElement(root, "Title", QStringLiteral("Tellvane - DE41830 Ethernet Update"));
    appendTextElement(root, "IP_Address_Dev", options.ipAddress);
    appendTextElement(root, "Application_Port", QStringLiteral("10000"));
    appendTextElement(root, "Boot_Port", QStringLiteral("2008"));
    appendTextElement(root, "Boot_Port_Sec", QStringLiteral("2007"));
    appendTextElement(root, "Address_Protection", QStringLiteral("0x78000"));
    appendTextElement(root.append_child("Protections"), "Protection", QStringLiteral("0x57D"));

    // Only the last operation of a target sends it back to its application:
    // the firmware operation does so when no configuration follows.
    const bool firmwareIsLast = !options.configuration;
    pugi::xml_node k60 = root.append_child("Operations");
    // With neither firmware nor configuration selected, both Operations lists stay empty but are
    // still written.
    if (options.firmware) {
        // Worked case for the go-to-app flags: firmware only gives one operation per target, each
        // with Ope_GoToApp_After "1". Firmware and configuration together give "0" on both
        // firmware operations and "1" only on each target's final configuration operation.
        appendOperation(k60,
            { nativePath(exeDir, QStringLiteral("MASTER/sim41830.sim")), "0x8000", "1", options.readFirmware, "1",
                "0x78100", firmwareIsLast });
    }
    if (options.configuration) {
        appendOperation(k60,
            { outputPath(projectDir, ConfigurationFiles::BankK60), "0x60000", "2", options.readConfiguration, "0",
                "0x50100", true });
    }

    pugi::xml_node esp32 = root.append_child("ESP32");
    appendTextElement(esp32, "Address_Protection", QStringLiteral("0x7800"));
    pugi::xml_node espOperations = esp32.append_child("Operations");
    if (options.firmware) {
        appendOperation(espOperations,
            { nativePath(exeDir, QStringLiteral("MASTER/sim41830_ESP32.sim")), "0x110000", "1", options.readFirmware,
                "0", "0x78100", firmwareIsLast });
    }
    if (options.configuration) {
        // The ESP32 configuration takes two bank files, so the first keeps goToAppAfter false and
        // only the second sends the target back to its application.
        appendOperation(espOperations,
            { outputPath(projectDir, ConfigurationFiles::BankEsp32First), "0x09000", "2", options.readConfiguration,
                "0", "0x50100", false });
        appendOperation(espOperations,
            { outputPath(projectDir, ConfigurationFiles::BankEsp32Second), "0x310000", "2", options.readConfiguration,
                "0", "0x50100", true });
    }
    return xml::serialize(doc);
}

void writeLanprogXml(const LanprogOptions &options, const QString &exeDir, const QString &projectDir)
{
    // The document is built in full before writeFileAtomic is called, so nothing is written if
    // building it throws.
    writeFileAtomic(UpdateTools::lanprogXmlPath(exeDir), Compile_XML_Parameter(options, exeDir, projectDir));
}

} // namespace mw
