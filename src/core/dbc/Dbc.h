#pragma once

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
// use. Attributes, node lists and other sections are skipped.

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

    // The identifier as the file writes it (bit 31 set for extended frames).
    std::uint32_t fileId() const { return extended ? (id | 0x80000000u) : id; }
    const DbcSignal *signal(const QString &signalName) const;
};

// A message that was read but cannot be used, with the reason.
struct DbcRefusedMessage {
    std::uint32_t id = 0;
    bool extended = false;
    QString name;
    int line = 0;
    QString reason;
};

struct DbcFile {
    QString comment; // CM_ "..." for the whole network
    QStringList nodes;
    QList<DbcMessage> messages;
    QList<DbcRefusedMessage> refused;

    const DbcMessage *message(std::uint32_t id, bool extended) const;
};

// Decodes a DBC file's bytes: UTF-8 (with or without a byte-order mark) when
// the bytes are valid UTF-8, otherwise Windows-1252, the encoding of most
// tools that write DBC files.
QString decodeDbcText(QByteArrayView bytes);

// Parses DBC text. Throws AppError naming `fileName`, the line and what was
// expected when the text is not a DBC file as far as the parts above go.
// Messages with a DLC above 8 (CAN FD) or an identifier out of range land in
// `refused` with the reason; the pseudo-message VECTOR__INDEPENDENT_SIG_MSG
// is skipped.
DbcFile parseDbc(const QString &text, const QString &fileName);

// Reads and parses a file (at most 64 MiB).
DbcFile readDbcFile(const QString &path);

// The DBC text of `file`, UTF-8 without byte-order mark, LF line ends: the
// usual header, the nodes, every message with its signals, then comments and
// value tables. Names that are not DBC identifiers are written with every
// other character replaced by "_".
QByteArray writeDbc(const DbcFile &file);

// A DBC identifier: a letter or "_" followed by letters, digits or "_".
bool isDbcIdentifier(const QString &name);
QString toDbcIdentifier(const QString &name);

} // namespace mw
