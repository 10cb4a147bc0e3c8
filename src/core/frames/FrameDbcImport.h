#pragma once

#include "dbc/DbcImport.h"
#include "frames/FrameTable.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace mw {

// The DBC import into a frame table as it stands, shared by the import
// dialog and meldwerk-cli.

// The frames of the table (row 1 down to the first blank Cob-ID).
QList<TableFrame> tableFrames(const FrameTable &table);

// The identifiers a table takes: the extended tables have a Type per row, the
// basic ones give every frame the configuration's CAN type; a configuration
// set to 11-bit identifiers (`canType` 0) builds no 29-bit frame.
FrameTypeRule frameTypeRule(const FrameTable &table, int canType);

// Appends the planned rows after the last frame: Cob-ID, Type (where the
// table has the column), Dimension and Mnemonic from the plan, and Default
// Values, On Change, On Timer and Timer where the plan gives them; every other
// column as a file row without that attribute reads. Returns the 1-based
// positions of the new rows.
QList<int> appendPlannedFrames(FrameTable &table, const FrameImportPlan &plan);

// The register indexes the mapping file and the table's unsaved registers
// use, and the registers on the table's frames (the file's on the rows their
// frames stand on now). AppError when the mapping file cannot be read.
void readTableRegisters(
    const FrameTable &table, const QString &mappingFile, QSet<int> &used, QList<TableRegister> &existing);

struct DbcImportResult {
    QList<Phrase> unread; // the statements of the file that could not be read
    FrameImportPlan frames;
    QList<int> positions; // the rows appended
    SignalMappingPlan signalPlan; // the registers added to the table
    // What was not imported, with the reasons: the statements that could not
    // be read, the messages, then the signals.
    QList<Phrase> skipped() const { return unread + frames.skipped + signalPlan.skipped; }
};

// Appends the chosen messages (indexes into dbc.messages) to `table` and,
// when `startIndex` is 0 or more, adds registers for their signals from that
// index on, stepping over the indexes the mapping file and the table's
// unsaved registers use and over bytes that already carry a register.
// Reads the communication settings (the configuration's CAN type) and the
// mapping file before it changes anything: AppError, with the table as it
// was, when one cannot be read. Nothing is saved.
DbcImportResult importDbc(FrameTable &table, const DbcFile &dbc, const QList<qsizetype> &chosen, int startIndex,
    const QString &parGenFile, const QString &mappingFile);

} // namespace mw
