#pragma once

#include "Phrase.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>
#include <optional>

namespace mw {

// An electronic data sheet of a CANopen device (EDS), or the same for one
// configured node (DCF): an INI file whose sections are the device's
// description and the objects of its object dictionary. Only what names the
// device and what its PDOs need is interpreted; the rest is kept as text.

struct EdsEntry {
    QString key; // as written
    QString value; // trimmed; "#" and ";" inside are part of it
    int line = 0;
};

struct EdsSection {
    QString name; // as written, trimmed
    int line = 0;
    QList<EdsEntry> entries;

    // The entry of `key` (any letter case), or nullptr.
    const EdsEntry *entry(const QString &key) const;
    QString value(const QString &key) const;
};

// An object or sub-object of the dictionary, merged from wherever the file
// puts it: its own section ("[1A00sub1]", "[6041]") or the compact form
// ("CompactSubObj" on the object with the values in "[1A00Value]").
struct EdsObject {
    std::uint16_t index = 0;
    std::uint8_t subIndex = 0;
    QString name;
    int dataType = -1; // -1 when the file gives none that reads
    QString defaultValue; // ParameterValue of a DCF where it has one, else DefaultValue
    QString valueKey; // "ParameterValue", "DefaultValue" or the Value section's key
    int valueLine = 0;
    QString section; // where the value stands, as written
};

struct EdsFile {
    QString fileName;
    bool isDcf = false; // the file has a ParameterValue or a [DeviceComissioning] NodeID
    QList<EdsSection> sections;
    // Each supported dummy data type (1 to 7) by [DummyUsage].
    QSet<int> dummies;

    const EdsSection *section(const QString &name) const;
    // [DeviceInfo] ProductName, or its VendorName, or the file's base name.
    QString deviceName() const;
    // [DeviceComissioning] NodeID when it reads as 1 to 127, else 0.
    int commissionedNode() const;
    // Whether the dictionary has the object (any of its sub-objects).
    bool hasObject(std::uint16_t index) const;
    // The sub-object, or nothing when the file does not describe it.
    std::optional<EdsObject> object(std::uint16_t index, std::uint8_t subIndex) const;

    QHash<QString, qsizetype> byName; // canonical section name -> index in sections
    QSet<int> objectIndexes; // every index with a section of its own or of a sub-object
};

// A number as the file writes it: decimal (a "-" allowed), "0x" hexadecimal or
// octal with a leading 0, and "$NODEID" as a term of a sum in any letter case
// and spacing ("$NODEID+0x180", "0x180 + $NodeId"). `nodeId` 0 means no node:
// a "$NODEID" then does not read. Nothing when it does not read.
std::optional<std::int64_t> edsNumber(const QString &text, int nodeId);

// Decodes a file's bytes: UTF-8 (with or without a byte-order mark) when they
// are valid UTF-8, else Latin-1.
QString decodeEdsText(QByteArrayView bytes);

// Parses the INI text. Throws AppError naming `fileName`, the line and what
// is wrong when a line is neither a comment, a [section] nor key=value, or a
// key stands before the first section.
EdsFile parseEds(const QString &text, const QString &fileName);

// Reads and parses a file (at most 16 MiB).
EdsFile readEdsFile(const QString &path);

// The data type's width in bits (BOOLEAN 1, INTEGER16 16, UNSIGNED64 64, ...),
// 0 for those without a fixed one (strings, domains) and unknown ones.
int edsTypeBits(int dataType);
// "UNSIGNED16" and the like; "0x%04X" for an unknown one.
QString edsTypeName(int dataType);
bool edsTypeSigned(int dataType);

} // namespace mw
