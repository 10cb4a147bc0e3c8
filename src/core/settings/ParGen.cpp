/*
 * Reads and writes the settings file, an XML document whose root holds one text element per
 * setting. forEachElement is the walk that both directions share: it pairs each name of
 * ParGenElements, in order, with a ParGenSettings member and the value that member falls back to.
 * readParGen and serializeParGen each pass it a visitor that converts between text and the
 * member's type, so reading and writing always handle the same elements in the same order.
 * Select_Device is the one number stored as text: the text of its entry in parGenDeviceEntries,
 * read back as that entry's position.
 */
#include "settings/ParGen.h"

#include "AppError.h"
#include "FeatureText.h"
#include "config/ConfigurationFiles.h"
#include "io/FileIO.h"
#include "text/TextUtil.h"
#include "xml/Xml.h"

#include <QFileInfo>

#include <cstring>
#include <optional>

namespace mw {

const QStringList &parGenDeviceEntries()
{
    static const QStringList entries { QStringLiteral("Device Without Ethernet Port"),
        QStringLiteral("Device With Ethernet Port") };
    return entries;
}

const QStringList &parGenCanBaudrateEntries()
{
    static const QStringList entries { QStringLiteral("10K"), QStringLiteral("20K"), QStringLiteral("50K"),
        QStringLiteral("100K"), QStringLiteral("125K"), QStringLiteral("250K"), QStringLiteral("500K"),
        QStringLiteral("800K"), QStringLiteral("1000K") };
    return entries;
}

const QStringList &parGenCanTypeEntries()
{
    static const QStringList entries { QStringLiteral("CAN 2.0A (CobID 11 bits)"),
        QStringLiteral("CAN 2.0B (CobID 29 bits)") };
    return entries;
}

const QStringList &parGenSerialEntries()
{
    static const QStringList entries { QStringLiteral("RS232"), QStringLiteral("RS485") };
    return entries;
}

const QStringList &parGenSerialBaudrateEntries()
{
    static const QStringList entries { QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
        QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
        QStringLiteral("115200") };
    return entries;
}

const QStringList &parGenParityEntries()
{
    static const QStringList entries { QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN") };
    return entries;
}

const QStringList &parGenStopBitsEntries()
{
    static const QStringList entries { QStringLiteral("1 Stop Bits"), QStringLiteral("2 Stop Bits") };
    return entries;
}

namespace {

// Walks the elements in table order so that reading and writing cannot drift apart.
template <class Settings, class Visit> void forEachElement(Settings &s, Visit &&visit)
{
    int n = 0;
    // Each visit consumes the next name, so a new member must go in at the same place as its name
    // in ParGenElements or every later element gets the wrong name.
    const auto next = [&] { return ParGenElements[size_t(n++)]; };
    visit(next(), s.Select_Device, ParGenSettings().Select_Device);
    visit(next(), s.BaudRateCAN, ParGenSettings().BaudRateCAN);
    visit(next(), s.CANType, ParGenSettings().CANType);
    visit(next(), s.TimeOut_Data, ParGenSettings().TimeOut_Data);
    visit(next(), s.TO_ModReg, ParGenSettings().TO_ModReg);
    visit(next(), s.Serial, ParGenSettings().Serial);
    visit(next(), s.Baud_Ser, ParGenSettings().Baud_Ser);
    visit(next(), s.Par_Ser, ParGenSettings().Par_Ser);
    visit(next(), s.StopBits_Ser, ParGenSettings().StopBits_Ser);
    visit(next(), s.IDDev_Ser, ParGenSettings().IDDev_Ser);
    // These flags fall back to false rather than to a default member value.
    visit(next(), s.Read_With_Input_Functions, false);
    visit(next(), s.Cancel_Data, false);
    visit(next(), s.Can_Data_Inp_Reg, false);
    // Four numbers for each of the address, mask and gateway.
    for (int i = 0; i < 4; ++i)
        visit(next(), s.Ethernet_IP[size_t(i)], ParGenSettings().Ethernet_IP[size_t(i)]);
    for (int i = 0; i < 4; ++i)
        visit(next(), s.Ethernet_SM[size_t(i)], ParGenSettings().Ethernet_SM[size_t(i)]);
    for (int i = 0; i < 4; ++i)
        visit(next(), s.Ethernet_GAT[size_t(i)], ParGenSettings().Ethernet_GAT[size_t(i)]);
    visit(next(), s.Ethernet_EN_GAT, false);
}

bool isSelectDevice(const char *name)
{
    // Selects the one integer member that is stored as its entry's text rather than as a number.
    return std::strcmp(name, "Select_Device") == 0;
}

} // namespace

pugi::xml_node parGenRoot(const pugi::xml_document &doc, const QString &fileName)
{
    return xml::requireLeadingRoot(doc, fileName, ConfigurationFiles::ParGenRoot);
}

// Matching ignores case; text that matches no entry, including empty text, gives entry 0.
std::int32_t deviceEntryOf(const QString &storedText)
{
    const QStringList &entries = parGenDeviceEntries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].compare(storedText, Qt::CaseInsensitive) == 0)
            return std::int32_t(i);
    }
    return 0;
}

bool isEthernetDeviceText(const QString &storedText)
{
    // Blanks around the text and its case are ignored; any other text counts as a device without
    // an Ethernet port.
    return trimBlanks(storedText).toUpper() == QLatin1String("DEVICE WITH ETHERNET PORT");
}

ParGenSettings readParGen(pugi::xml_node root)
{
    ParGenSettings settings;
    forEachElement(settings, [root](const char *name, auto &value, const auto &fallback) {
        using T = std::decay_t<decltype(value)>;
        const std::optional<QString> text = xml::childText(root, name);
        // An absent element takes the fallback; a present bool is true only for exactly "1", so
        // "true" reads as false; a number that is not an integer takes the fallback through
        // intOrDefault.
        if (!text) {
            value = fallback;
        } else if constexpr (std::is_same_v<T, bool>) {
            value = *text == QLatin1String("1");
        } else if constexpr (std::is_same_v<T, QString>) {
            value = *text;
        } else if (isSelectDevice(name)) {
            value = deviceEntryOf(*text);
        } else {
            value = intOrDefault(*text, fallback);
        }
    });
    return settings;
}

ParGenSettings loadParGen(const QString &path)
{
    // A missing file is not an error here: it gives the default settings.
    if (!QFileInfo::exists(path))
        return ParGenSettings();
    pugi::xml_document doc;
    xml::loadFile(doc, path);
    return readParGen(parGenRoot(doc, path));
}

EditorParGen readEditorParGen(const QString &path)
{
    EditorParGen device;
    // A missing file leaves exists false and the other fields at their defaults.
    if (!QFileInfo::exists(path))
        return device;
    pugi::xml_document doc;
    xml::loadFile(doc, path);
    return readEditorParGen(doc);
}

EditorParGen readEditorParGen(const pugi::xml_document &doc)
{
    EditorParGen device;
    const pugi::xml_node root = xml::firstNode(doc); // not parGenRoot: see the header
    device.exists = true;
    device.canType = readParGen(root).CANType;
    // ethernetPort is set only when the element is present; otherwise it keeps its default.
    if (const std::optional<QString> kind = xml::childText(root, "Select_Device"))
        device.ethernetPort = isEthernetDeviceText(*kind);
    return device;
}

QByteArray serializeParGen(const ParGenSettings &settings, const QString &fileName)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(ConfigurationFiles::ParGenRoot);
    forEachElement(settings, [&](const char *name, const auto &value, const auto &) {
        using T = std::decay_t<decltype(value)>;
        QString text;
        if constexpr (std::is_same_v<T, bool>) {
            // Bools are written as "1" and "0", matching what readParGen accepts.
            text = value ? QStringLiteral("1") : QStringLiteral("0");
        } else if constexpr (std::is_same_v<T, QString>) {
            text = value;
        } else if (isSelectDevice(name)) {
            // No entry chosen saves no text; reading it back selects entry 0.
            text = parGenDeviceEntries().value(value);
        } else {
            text = QString::number(value);
        }
        // A control character below 0x20 other than tab, LF or CR aborts the save with an AppError
        // naming the element and the character as two hex digits, so 0x07 shows as "07".
        for (const QChar c : text) {
            if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
                ErrorLocation location;
                location.file = fileName;
                location.field = QString::fromLatin1(name);
                throw AppError(Phrase::of(Txt::ReaderValueControlCharacter, QLatin1String(name),
                                   QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))),
                    location);
            }
        }
        xml::appendTextElement(root, name, text);
    });
    // The version comment is added after all the elements have been written.
    xml::appendDocumentComment(doc, ConfigurationFiles::VersionComment);
    return xml::serialize(doc);
}

void saveParGen(const QString &path, const ParGenSettings &settings)
{
    // The document is serialized before the file is written, so a value rejected by
    // serializeParGen throws before the file is touched.
    writeFileAtomic(path, serializeParGen(settings, path));
}

} // namespace mw
