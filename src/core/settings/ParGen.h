#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <pugixml.hpp>

namespace mw {

// The communication settings of a configuration, ParGen.xml, as the
// "Set Communication" dialog shows and saves them. A list holds the 0-based
// index of its chosen entry (-1 or any other index outside the list means no
// entry: a stored index outside the list reads and saves unchanged as far as
// the list can show it); an edit holds its text exactly as typed; a switch is
// on only for the text "1". The initial values are the defaults that a missing
// file or a missing element gives.
struct ParGenSettings {
    std::int32_t Select_Device = 0; // parGenDeviceEntries(); stored as the entry's text
    std::int32_t BaudRateCAN = 8; // "1000K"
    std::int32_t CANType = 0; // 11-bit identifiers
    QString TimeOut_Data = QStringLiteral("1000");
    QString TO_ModReg = QStringLiteral("100");
    std::int32_t Serial = 0; // RS232
    std::int32_t Baud_Ser = 7; // 115200
    std::int32_t Par_Ser = 0; // NONE
    std::int32_t StopBits_Ser = 0;
    QString IDDev_Ser = QStringLiteral("1");
    bool Read_With_Input_Functions = false;
    bool Cancel_Data = false;
    bool Can_Data_Inp_Reg = false;
    std::array<QString, 4> Ethernet_IP { QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
        QStringLiteral("5") };
    std::array<QString, 4> Ethernet_SM { QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("255"),
        QStringLiteral("0") };
    std::array<QString, 4> Ethernet_GAT { QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
        QStringLiteral("1") };
    bool Ethernet_EN_GAT = false;

    bool withEthernetPort() const { return Select_Device == 1; }

    bool operator==(const ParGenSettings &) const = default;
};

// The 26 elements of ParGen.xml in the order the writer creates them.
inline constexpr std::array<const char *, 26> ParGenElements { "Select_Device", "BaudRateCAN", "CANType",
    "TimeOut_Data", "TO_ModReg", "Serial", "Baud_Ser", "Par_Ser", "StopBits_Ser", "IDDev_Ser",
    "Read_With_Input_Functions", "Cancel_Data", "Can_Data_Inp_Reg", "Ethernet_IP1", "Ethernet_IP2", "Ethernet_IP3",
    "Ethernet_IP4", "Ethernet_SM1", "Ethernet_SM2", "Ethernet_SM3", "Ethernet_SM4", "Ethernet_GAT1", "Ethernet_GAT2",
    "Ethernet_GAT3", "Ethernet_GAT4", "Ethernet_EN_GAT" };

// The fixed entries of the dialog's lists; no language file changes them.
const QStringList &parGenDeviceEntries(); // "Device Without Ethernet Port", "Device With Ethernet Port"
const QStringList &parGenCanBaudrateEntries();
const QStringList &parGenCanTypeEntries();
const QStringList &parGenSerialEntries();
const QStringList &parGenSerialBaudrateEntries();
const QStringList &parGenParityEntries();
const QStringList &parGenStopBitsEntries();

// The Par_Gen element of a parsed ParGen.xml. Every reader of the file takes
// the document's first node as the root; a document led by anything else (a
// declaration, a comment) or with another root element is refused instead of
// being read as "every element missing", because readers that looked past the
// first node would then see values that this one replaces with defaults.
// AppError names `fileName`.
pugi::xml_node parGenRoot(const pugi::xml_document &doc, const QString &fileName);

// The settings below `root` (from parGenRoot) as the dialog reads them. Each
// element is looked up by name, so order does not matter; a missing element,
// or one that holds more than a single text, gives its default.
ParGenSettings readParGen(pugi::xml_node root);

// Reads `path`: all defaults when the file does not exist. AppError naming the
// file when it cannot be read, does not parse or its first node is not Par_Gen.
ParGenSettings loadParGen(const QString &path);

// What the frame and mapping editors take from ParGen.xml. They read by the
// rules of readParGen, except for three differences that are kept here and
// nowhere else, because changing them would change which files the editors
// open and what they show:
// - the root is the document's first node as it stands, without the check of
//   parGenRoot (a first node that is not Par_Gen simply reads as "every
//   element missing"; the settings dialog and the build refuse such a file);
// - the device kind is isEthernetDeviceText of the stored text, not the
//   dialog's list entry;
// - a missing file is reported as such (`exists` false), so that each editor
//   applies its own value: the mapping editors take the defaults, some frame
//   tables take the CAN type -1 (FrameLayout::canTypeWithoutSettings).
// AppError naming the file when it cannot be read or does not parse.
struct EditorParGen {
    bool exists = false;
    bool ethernetPort = false;
    std::int32_t canType = 0; // CANType as readParGen reads it
};
EditorParGen readEditorParGen(const QString &path);
// The same for a file already parsed.
EditorParGen readEditorParGen(const pugi::xml_document &doc);

// The file's exact bytes: root Par_Gen with the 26 elements in table order,
// then the version comment at document level; raw UTF-8 without declaration.
// AppError naming `fileName` when a text holds a character that an XML file
// cannot carry (a control character): written out, it would make the file
// unreadable for every reader, this dialog included.
QByteArray serializeParGen(const ParGenSettings &settings, const QString &fileName);

// Replaces `path` atomically; on failure the old file stays and AppError names it.
void saveParGen(const QString &path, const ParGenSettings &settings);

// Two readings of the stored Select_Device text. They differ on purpose:
// - the dialog selects the entry whose text equals the stored one ignoring
//   letter case, without trimming, as the list itself matches its entries;
//   no match (or a missing element) selects entry 0;
// - IsEthernetDevice trims blanks and control characters first, as it always
//   has, so that existing configurations keep opening the same frame-table
//   and update variants.
// So " Device With Ethernet Port" counts as an Ethernet device for the frame
// tables and the update, while the dialog shows entry 0.
std::int32_t deviceEntryOf(const QString &storedText);
bool isEthernetDeviceText(const QString &storedText);

} // namespace mw
