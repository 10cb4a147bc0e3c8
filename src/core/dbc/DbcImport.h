#pragma once

#include "Phrase.h"
#include "config/ConfigurationTables.h"
#include "dbc/Dbc.h"
#include "importing/FramePlanning.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace mw {

// Turning a DBC file into frame-table rows and register mappings, and a
// configuration's frames and registers into a DBC file. These functions only
// plan: the caller appends the rows to its table or mapping, so that nothing
// is saved before the user confirms, exactly as with typed rows.

struct FrameImportPlan {
    struct Row {
        qsizetype message = 0; // index into DbcFile::messages
        int position = 0; // the 1-based table row it lands on
        QString cobId; // "0x181", "0x18FEF1FE"
        QString type; // FrameType11 or FrameType29
        int dimension = 0;
        QString mnemonic;
        // Where the table has the column; empty takes the column's default.
        QString defaultValues;
        QString onChange; // "Y" / "N"
        QString onTimer;
        QString timer;
    };
    QList<Row> rows;
    // The messages whose signals may be mapped and the frame of each: the
    // appended ones, and those whose identifier the table already has.
    struct Target {
        qsizetype message = 0;
        TableFrame frame;
    };
    QList<Target> targets;
    // One line per message that is not appended, with the reason.
    QList<Phrase> skipped;
};

// The rows for the chosen messages (indexes into dbc.messages, in that
// order), appended after `table`. Skipped with their reason: refused messages,
// a DLC of 0, identifiers of a type the table does not take, identifiers
// already in the table or taken by an earlier message of the file, and
// everything beyond `capacity` rows. A message skipped for any other reason
// than its frame being in the table already is no target.
FrameImportPlan planFrameImport(const DbcFile &dbc, const QList<qsizetype> &chosen, const QList<TableFrame> &table,
    int capacity, FrameTypeRule rule);

struct RegisterProposal {
    int framePosition = 0;
    QString message;
    QString signal;
    int index = 0;
    int hiPart = 0; // 0 = "None", n = "Byte n"
    int loPart = 0;
};

struct SignalMappingPlan {
    QList<RegisterProposal> registers;
    // One line per signal that gets no register, with the reason.
    QList<Phrase> skipped;
};

// Register proposals for the signals of the targets: a byte-aligned signal of
// 8 or 16 bits inside the frame's length, not multiplexed (the multiplexor
// itself is an ordinary signal), on bytes that carry no register of the frame
// yet (`existing`, then the proposals before it), becomes one register.
// Indexes count up from `startIndex` in message and signal order, stepping
// over `usedIndexes`; they end at 65535.
SignalMappingPlan planSignalMapping(const DbcFile &dbc, const QList<FrameImportPlan::Target> &targets, int startIndex,
    const QSet<int> &usedIndexes, const QList<TableRegister> &existing);

// Where `--messages` and the like name a message: "0x181" or "385" for an
// 11-bit message (or a 29-bit one when the file has no 11-bit message of that
// number); a 29-bit one by a number above 0x7FF, by eight hexadecimal digits
// ("0x00000100") or with bit 31 set as the file writes it ("0x80000100",
// "2147483904"). Returns the index into dbc.messages, -1 when the file has no
// such message, -2 when the text is not an identifier.
qsizetype findDbcMessage(const DbcFile &dbc, const QString &text);

struct DbcExport {
    DbcFile file;
    // What could not be written, with the reason.
    QList<Phrase> notes;
};

// The node name the converter has in exported files.
extern const QString ConverterNode;

// The receive frames become messages sent by other nodes and received by the
// converter; the transmit frames messages the converter sends. Each register
// becomes a signal "REG_<index>": 16 bits where its two halves are adjacent
// bytes (little- or big-endian as their order says), otherwise one 8-bit
// signal per half (the high half with factor 256, so the signal's value is
// the register's).
DbcExport exportToDbc(const ConfigDirection &receive, const ConfigDirection &transmit);

} // namespace mw
