#pragma once

#include "config/ConfigurationTables.h"
#include "dbc/Dbc.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace mw {

// Turning a DBC file into frame-table rows and register mappings, and a
// configuration's frames and registers into a DBC file. These functions only
// plan: the caller appends the rows to its table or mapping, so that nothing
// is saved before the user confirms, exactly as with typed rows.

// The two frame types as the frame tables store them.
extern const QString FrameType11Bit; // "2.0A (11 bits)"
extern const QString FrameType29Bit; // "2.0B (29 bits)"

// A frame already in a table, by its 1-based position.
struct TableFrame {
    int position = 0;
    std::uint32_t id = 0;
    bool extended = false;
    int dimension = 0;
};

// How the table decides a row's frame type.
enum class FrameTypeRule {
    PerRow, // the extended tables: a Type cell per row
    AllStandard, // a basic table in a configuration set to 11-bit identifiers
    AllExtended, // a basic table in a configuration set to 29-bit identifiers
};

struct FrameImportPlan {
    struct Row {
        qsizetype message = 0; // index into DbcFile::messages
        QString cobId; // "0x181"
        QString type; // FrameType11Bit or FrameType29Bit
        int dimension = 0;
        QString mnemonic;
    };
    QList<Row> rows;
    // One line per message that is not imported, with the reason.
    QStringList skipped;
};

// The rows for the chosen messages (indexes into dbc.messages, in that
// order), appended after `table`. Skipped with their reason: refused messages
// of the file, a DLC of 0, identifiers already in the table (or twice in the
// choice), 29-bit identifiers where the table only takes 11-bit ones, and
// everything beyond `capacity` rows.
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
    QStringList skipped;
};

// Register proposals for the signals of the chosen messages that are in the
// table: a byte-aligned signal of 8 or 16 bits inside the frame's length
// becomes one register. Indexes count up from `startIndex` in message and
// signal order, stepping over `usedIndexes`; they end at 65535.
SignalMappingPlan planSignalMapping(const DbcFile &dbc, const QList<qsizetype> &chosen, const QList<TableFrame> &table,
    int startIndex, const QSet<int> &usedIndexes);

struct DbcExport {
    DbcFile file;
    // What could not be written, with the reason.
    QStringList notes;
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

// "0x181", "0x18FEF1FE".
QString hexCobId(std::uint32_t id);

} // namespace mw
