#pragma once

#include "Finding.h"
#include "config/ConfigurationTables.h"

#include <QList>
#include <optional>

namespace mw {

// One Modbus register of the map, with where its bytes come from (receive)
// or go to (transmit).
struct MapRegister {
    Direction direction = Direction::Receive;
    QString index; // as the file has it
    qint64 indexValue = -1; // -1 when the index is not a number
    int framePosition = 0;
    bool frameExists = false;
    ConfigFrame frame; // valid when frameExists
    int hiPart = 0;
    int loPart = 0;
    int sendOnWrite = 0;
    int fileRow = 0;
    // The findings of the configuration check about this register's row.
    Findings findings;

    // "receive 100": unique within a map.
    QString key() const;
    // The index as the device uses it: the decimal Modbus address, or the
    // text as written when it is no number.
    QString indexShown() const;
    // The Modbus address a master reads or writes, when the index is one
    // (a number from 0 to 65535).
    std::optional<quint16> address() const;
};

// Which register half uses a frame byte.
struct ByteUse {
    int reg = 0; // index into RegisterMap::registers
    bool high = false;
};

struct MapFrame {
    Direction direction = Direction::Receive;
    ConfigFrame frame;
    // Data bytes 1 to the frame's dimension (at most 8): the register halves
    // that read or fill each byte. More than one is a conflict.
    QList<QList<ByteUse>> bytes;
    Findings findings;

    bool conflict(int byte) const { return bytes.value(byte - 1).size() > 1; }
};

struct RegisterMap {
    QString name;
    QList<std::pair<Phrase, Phrase>> communication;
    // Sorted by index value, receive before transmit on the same index;
    // indexes that are not numbers last, in file order.
    QList<MapRegister> registers;
    // Receive frames, then transmit frames, in file order.
    QList<MapFrame> frames;

    // Every register of one direction, in map order.
    QList<int> registersOf(Direction direction) const;
};

// The map of a configuration. `findings` are the configuration check's; each
// is attached to the register or frame whose file and row it names.
RegisterMap buildRegisterMap(const ConfigurationTables &tables, const Findings &findings);

// Whether a map read from a folder carries the configuration check's findings:
// the window and the report show them; a watch that only reads registers
// does without the check (and the image build it makes).
enum class MapFindings { With, Without };

// The map of the configuration in `folder`, read once through the editors'
// readers, with the check's findings or without them; named after the
// folder. Never throws for the configuration's files: what cannot be read is
// a finding (and, without findings, simply absent from the map).
RegisterMap readRegisterMap(const QString &folder, MapFindings findings);

// A frame's identifier as the device uses it: upper-case hexadecimal with
// "0x", eight digits for a 29-bit one ("0x0000ABCD"); the text as written
// when it is no number.
QString cobIdShown(const ConfigFrame &frame);

// "Byte 3", "None".
QString byteName(int part);

// A stable colour for a register (hue from its key), as "#rrggbb".
QString registerColour(const MapRegister &reg);

} // namespace mw
