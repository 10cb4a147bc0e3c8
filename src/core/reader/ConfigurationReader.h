#pragma once

#include "Finding.h"
#include "config/ConfigurationSnapshot.h"
#include "config/ConfigurationTables.h"
#include "frames/FrameTable.h"
#include "settings/ParGen.h"

#include <QString>
#include <memory>
#include <optional>

namespace mw {

// A configuration folder read once: its files parsed (the snapshot, which a
// build takes as it is), turned into tables through the editors' own readers,
// and what could not be read. Reading judges nothing; the configuration check
// does that, the register map, the DBC export and Update Device take what
// they need from one reading.
struct ConfigurationReading {
    QString folder; // as given to readConfiguration
    ProjectFiles files;
    ConfigurationSnapshot snapshot;
    // What could be read, row for row.
    ConfigurationTables tables;
    // What could not be read: a file that does not parse or lacks a required
    // value (errors), a register whose frame does not exist (warnings).
    Findings problems;

    // The communication settings, when ParGen.xml could be read (the
    // frames and registers are read only then): as the file holds them, or
    // the defaults when there is no file.
    bool communicationRead = false;
    bool communicationInFile = false;
    ParGenSettings communication;
    // Select_Device as the file holds it; nullopt when the file, the element
    // or its text is missing.
    std::optional<QString> selectDevice;

    // Each frame table as its editor opens it, in the variant the device
    // uses; null when the table could not be read.
    std::unique_ptr<FrameTable> receiveFrames;
    std::unique_ptr<FrameTable> transmitFrames;

    const FrameTable *frames(Direction direction) const
    {
        return (direction == Direction::Receive ? receiveFrames : transmitFrames).get();
    }
};

// Reads the configuration in `projectDir`. Never throws for the
// configuration's files; their problems are in `problems`, as phrases.
ConfigurationReading readConfiguration(const QString &projectDir);

// An error that ended a reader, as a finding: where the error says, else the
// whole of `file`; a file that does not parse with line and column.
Finding findingOf(const AppError &error, const QString &file);

} // namespace mw
