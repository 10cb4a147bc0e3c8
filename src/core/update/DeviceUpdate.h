#pragma once

#include "localization/StringTable.h"
#include "update/FirmwareMerge.h"
#include "update/LanprogParameters.h"
#include "update/ProgramRunner.h"

#include <QString>

namespace mw {

class Clock;
class ConfigurationSnapshot;
class Workspace;

// "Update Device": the images are always rebuilt and rewritten first, then
// the device's kind decides how they reach it.
enum class UpdatePath {
    Ethernet, // Lanprog.xml and the Ethernet update tool
    Serial, // the firmware merge and the serial flashing tool
};

// Builds the open configuration's images from its files as `snapshot` read
// them, with `clock` as the build stamp, and writes them into its bin folder,
// then answers the update path. Throws AppError when the build or the writing
// fails (nothing is then written) or ParGen.xml does not parse.
UpdatePath Update_Device(const Workspace &workspace, const Clock &clock, const ConfigurationSnapshot &snapshot);

// The Ethernet update: writes Lanprog.xml into ExeDir, then runs the tool in
// that folder and waits for it (up to `bound`). The tool is looked for as
// UpdateTools::findTool says, `appDir` being the running executable's folder
// (empty: ExeDir only). A missing tool is reported instead of the silent
// return of a failed start. Throws AppError when the parameter file cannot be
// written or the tool is missing or does not start.
ProgramRun runEthernetUpdate(ProgramRunner &runner, const Workspace &workspace, const LanprogOptions &options,
    const ProgramRunner::Observer &observer = {}, std::chrono::milliseconds bound = ProgramRunner::DefaultBound,
    const QString &appDir = QString());

// The serial update's files for the open configuration: the firmware in
// MASTER, the bank folder (empty when ProjectDir/bin is missing), the result
// New_VE41830.sx in ProjectDir.
FirmwareMerge::Paths serialUpdatePaths(const Workspace &workspace);

// What the firmware dialog finds when it opens: empty when the merge may run,
// else the message to show ("Error file VE41830.sx not found").
QString serialUpdateOpeningProblem(const Workspace &workspace);

// The flashing step: checks the result file and the tool, then starts the tool
// without waiting, in MASTER, with the result path and the zero-based port.
// Returns the message to show, empty when the tool was started. The tool is
// looked for as for the Ethernet update.
QString ExeUpdateFir(ProgramRunner &runner, const Workspace &workspace, int portIndex,
    const QString &appDir = QString(), const StringTable &strings = StringTable::english());

} // namespace mw
