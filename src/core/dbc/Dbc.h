#pragma once

#include "Phrase.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace mw {

// The parts of a DBC file (the de-facto text format for describing the
// messages and signals of a CAN network) that a converter configuration can
// use. Of the attributes only the frame format (VFrameFormat) is read; other
// sections are skipped.

struct DbcSignal {
    enum class Multiplex { None, Multiplexor, Multiplexed };

    QString name;
    int startBit = 0;
    int length = 0;
    bool littleEndian = true; // @1 little-endian ("Intel"), @0 big-endian ("Motorola")
    bool isSigned = false;
    double factor = 1;
    double offset = 0;
    double minimum = 0;
    double maximum = 0;
    QString unit;
    QStringList receivers;
    Multiplex multiplex = Multiplex::None;
    int multiplexValue = 0; // for Multiplexed signals
    QString comment;
    // The value descriptions as written after VAL_ (without the keyword,
    // identifiers and closing ";"), kept as text.
    QString valueTable;
    int line = 0;
};

struct DbcMessage {
    // The identifier without the extended-frame flag (bit 31 in the file).
    std::uint32_t id = 0;
    bool extended = false;
    QString name;
    int dlc = 0;
    QString sender;
    QString comment;
    QList<DbcSignal> signalList;
    int line = 0;
    // Why a classic CAN converter cannot use the message (an identifier out
    // of range, a CAN FD frame); empty when it can.
    Phrase refusal;

    bool usable() const { return refusal.isEmpty(); }
    // The identifier as the file writes it (bit 31 set for extended frames).
    std::uint32_t fileId() const { return extended ? (id | 0x80000000u) : id; }
    // The identifier for people: "0x181", 29-bit ones with eight digits
    // ("0x00000100"); one out of range as the file gives it ("0xFFFFFFFF").
    QString idText() const;
    const DbcSignal *signal(const QString &signalName) const;
};

struct DbcFile {
    QString comment; // CM_ "..." for the whole network
    QStringList nodes;
    // Every message in file order, the refused ones included.
    QList<DbcMessage> messages;
    // The statements that could not be read and were left out, one line
    // each naming the statement, its line and what was wrong (only those the
    // import takes nothing from: see parseDbc).
    QList<Phrase> unread;

    const DbcMessage *message(std::uint32_t id, bool extended) const;
};

// Decodes a DBC file's bytes: UTF-8 (with or without a byte-order mark) when
// the bytes are valid UTF-8, otherwise Windows-1252, the encoding of most
// tools that write DBC files.
QString decodeDbcText(QByteArrayView bytes);

// Parses DBC text as the common tools write it. Throws AppError naming
// `fileName`, the line and what was expected when the text is not a DBC file
// as far as the parts above go. Messages with a DLC above 8 or marked as CAN
// FD by VFrameFormat, identifiers out of range and signals that fit in no CAN
// message (a start bit above 4095, a length above 4096) carry their refusal;
// the pseudo-message VECTOR__INDEPENDENT_SIG_MSG is skipped. A VERSION, NS_,
// BS_, VAL_ or skipped section that cannot be read (a value table without its
// ";") is left out and listed in `unread`; the reading goes on with the next
// line that starts with a keyword.
DbcFile parseDbc(const QString &text, const QString &fileName);

// Reads and parses a file (at most 64 MiB).
DbcFile readDbcFile(const QString &path);

// The DBC text of `file`, UTF-8 without byte-order mark, LF line ends: the
// usual header, the nodes, every usable message with its signals, then
// comments and value tables. Names that are not DBC identifiers (ASCII, for
// the tools that read nothing else) are written as toDbcIdentifier and
// toDbcNodeName (dbc/DbcNames.h) make them.
QByteArray writeDbc(const DbcFile &file);

} // namespace mw
