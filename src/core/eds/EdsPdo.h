#pragma once

#include "Phrase.h"
#include "eds/Eds.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace mw {

// The process data objects (PDOs) of a device described by an EDS or DCF
// file, resolved for one node id: what the device sends (its transmit PDOs)
// and what it takes (its receive PDOs), with their identifiers and the
// objects in their bytes.

struct EdsMappedObject {
    std::uint16_t index = 0;
    std::uint8_t subIndex = 0;
    int bits = 0; // as mapped
    int bitOffset = 0; // from bit 0 of byte 1
    int dataType = -1;
    QString name;
    bool dummy = false; // an index below 0x1000: a gap
    // The default (a DCF's parameter value), as the raw bits of the object
    // (two's complement for signed types), when the file gives one that reads.
    std::optional<std::uint64_t> defaultValue;

    // "0x6041sub0 Statusword"
    QString describe() const;
    bool byteAligned() const { return bitOffset % 8 == 0; }
};

struct EdsPdo {
    bool deviceTransmits = false; // a transmit PDO of the device (0x1800 / 0x1A00)
    int number = 0; // 1 to 512, as in "TPDO1"
    std::uint32_t cobId = 0; // the identifier, without the flag bits
    bool extended = false; // bit 29
    int transmissionType = 255;
    int inhibitTime = 0; // in 100 microseconds
    int eventTimer = 0; // ms
    QList<EdsMappedObject> objects;
    int bits = 0; // the mapped length
    // Why the PDO gives no frame (not used, multiplexed, over 64 bits ...);
    // empty when it gives one.
    Phrase refusal;
    // What was taken as the file gives it, with a remark (entries past the
    // count, a length other than the type's).
    QList<Phrase> notes;

    bool usable() const { return refusal.isEmpty(); }
    int dimension() const { return (bits + 7) / 8; }
    // "TPDO1" / "RPDO3"
    QString name() const;
    // The identifier for people: "0x185", 29-bit ones with eight digits.
    QString idText() const;
    // Synchronous types (0 to 240, 252) wait for a SYNC frame.
    bool synchronous() const { return transmissionType <= 240 || transmissionType == 252; }
    // Types 254 and 255: the device's own events.
    bool eventDriven() const { return transmissionType >= 254; }
};

struct EdsPdoSet {
    int nodeId = 0;
    QList<EdsPdo> pdos; // transmit PDOs in number order, then receive PDOs
};

// Every PDO whose communication object the file has (up to 512 a side) for
// node `nodeId` (1 to 127). A PDO whose communication object is set up wrong
// carries its refusal; a value the resolution needs and cannot read (a
// COB-ID, a mapping entry) throws AppError naming the file, line and key.
EdsPdoSet resolveEdsPdos(const EdsFile &file, int nodeId);

// "tpdo3" / "RPDO12" -> (device transmits, number); nothing when it is not one.
std::optional<std::pair<bool, int>> readPdoName(const QString &text);

} // namespace mw
