#pragma once

#include "dbc/DbcImport.h"
#include "frames/FrameTable.h"

#include <QList>
#include <QSet>
#include <QString>

namespace mw {

// What the DBC import needs from a frame table as it stands, and how its plan
// lands in the table. Shared by the import dialog and meldwerk-cli.

// The frames of the table (row 1 down to the first blank Cob-ID).
QList<TableFrame> tableFrames(const FrameTable &table);

// The extended tables have a Type per row; the basic ones take the
// configuration's CAN type for every frame.
FrameTypeRule frameTypeRule(const FrameTable &table);

// Appends the planned rows after the last frame: Cob-ID, Type (where the
// table has the column), Dimension and Mnemonic from the plan, every other
// column as a file row without that attribute reads. Returns the 1-based
// positions of the new rows.
QList<int> appendPlannedFrames(FrameTable &table, const FrameImportPlan &plan);

// The register indexes a mapping file uses (its Index texts that are
// integers); empty when the file does not exist. AppError when it does not
// parse.
QSet<int> mappingFileIndexes(const QString &mappingFile);

} // namespace mw
