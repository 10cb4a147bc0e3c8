#pragma once

#include "Finding.h"
#include "config/ConfigurationTables.h"
#include "reader/ConfigurationReader.h"

namespace mw {

class StringTable;

struct ConfigurationCheck {
    // What could be read, row for row.
    ConfigurationTables tables;
    // Sorted by file and row; errors and warnings mixed.
    Findings findings;

    bool hasErrors() const;
    int count(Finding::Severity severity) const;
};

// Everything that is wrong with the configuration in `projectDir`, read
// through the same readers as the editors and the build:
// - errors: a file that cannot be read or lacks a required value, every frame
//   row the frame table's own check refuses (with the table's own message,
//   not only the first row), and what stops the build (a capacity exceeded);
// - warnings: what only shows when the files are taken together (see
//   crossCheck), and communication settings outside their lists.
// The frame tables are checked in the variant the device uses. Never throws
// for the configuration's files; their problems are findings, kept as
// phrases for whoever shows them.
ConfigurationCheck checkConfiguration(const QString &projectDir);

// The same for a configuration already read: the check judges what the
// reading holds and builds from its snapshot, reading no file again.
ConfigurationCheck checkConfiguration(const ConfigurationReading &reading);

// A finding as a line of a window's findings list ("RCobDef.xml:3: error:
// ..."), in the language of `strings`; Finding::line is the log's form.
QString findingLine(const Finding &finding, const StringTable &strings);

} // namespace mw
