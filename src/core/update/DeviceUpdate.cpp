/*
 * Carries out the steps of updating a device from a project. Update_Device builds and saves the
 * image, then chooses the Ethernet or serial path from the snapshot's ParGen. runEthernetUpdate
 * writes Lanprog.xml and runs the Lanprog tool in ExeDir, passing the time bound to the runner,
 * and raises AppError when the tool is missing or does not start. For the serial path,
 * serialUpdatePaths names the firmware source, bank folder and output, and
 * serialUpdateOpeningProblem checks them first. ExeUpdateFir then launches Serprog detached on the
 * New_ file. Both serial functions report problems as returned text rather than exceptions.
 */
#include "update/DeviceUpdate.h"

#include "AppError.h"
#include "FeatureText.h"
#include "config/ConfigurationFiles.h"
#include "config/ConfigurationSnapshot.h"
#include "image/ImageBuilder.h"
#include "io/FileIO.h"
#include "update/UpdateTools.h"
#include "workspace/DeviceKind.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFileInfo>

namespace mw {

UpdatePath Update_Device(const Workspace &workspace, const Clock &clock, const ConfigurationSnapshot &snapshot)
{
    ImageBuilder builder(workspace.ProjectDir, clock);
    // The image is built from the same snapshot that chooses the path, so both agree.
    builder.Create_Bin(snapshot);
    builder.Save_Bin();
    return isEthernetDevice(snapshot.file(ConfigKind::ParGen)) ? UpdatePath::Ethernet : UpdatePath::Serial;
}

ProgramRun runEthernetUpdate(ProgramRunner &runner, const Workspace &workspace, const LanprogOptions &options,
    const ProgramRunner::Observer &observer, std::chrono::milliseconds bound, const QString &appDir)
{
    writeLanprogXml(options, workspace.ExeDir, workspace.ProjectDir);
    const QString lanprog = QStringLiteral("Lanprog");
    // Searches appDir and ExeDir; an empty result means the tool was found in neither.
    const QString tool = UpdateTools::findTool(lanprog, appDir, workspace.ExeDir);
    // A missing tool used to end the update without a word; say so instead.
    if (tool.isEmpty())
        throw AppError(UpdateTools::missingToolMessage(lanprog, appDir, workspace.ExeDir));
    // The tool takes no arguments: it runs where Lanprog.xml was written,
    // which is beside it too in a portable copy.
    const ProgramRun run = runner.Start_Program(tool, {}, false, observer, bound, workspace.ExeDir);
    // Other outcomes go back to the caller in `run`; only a failed start becomes an error here.
    if (run.outcome == ProgramRun::Outcome::NotStarted)
        throw AppError(Phrase::of(Txt::EthernetToolNotStarted, run.problem));
    return run;
}

FirmwareMerge::Paths serialUpdatePaths(const Workspace &workspace)
{
    FirmwareMerge::Paths paths;
    paths.firmwareSource = joinPath(workspace.MasterDir, QString::fromLatin1(FirmwareMerge::FirmwareName));
    const QString bin = joinPath(workspace.ProjectDir, ConfigurationFiles::BinFolder);
    // bankDir is set only when the project has a bin folder; otherwise it keeps its default.
    if (QFileInfo(bin).isDir())
        paths.bankDir = bin;
    paths.outputDir = workspace.ProjectDir;
    // The merged firmware is FirmwareName with "New_" in front, written to the project folder.
    paths.resultName = QStringLiteral("New_") + QString::fromLatin1(FirmwareMerge::FirmwareName);
    return paths;
}

QString serialUpdateOpeningProblem(const Workspace &workspace)
{
    // The firmware file is checked before the MASTER folder; an empty string means there is no
    // problem.
    if (!QFileInfo(serialUpdatePaths(workspace).firmwareSource).isFile())
        return QStringLiteral("Error file ") + QString::fromLatin1(FirmwareMerge::FirmwareName)
            + QStringLiteral(" not found");
    if (!QFileInfo(workspace.MasterDir).isDir())
        return QStringLiteral("Error");
    return QString();
}

QString ExeUpdateFir(
    ProgramRunner &runner, const Workspace &workspace, int portIndex, const QString &appDir, const StringTable &strings)
{
    const FirmwareMerge::Paths paths = serialUpdatePaths(workspace);
    const QString result = joinPath(paths.outputDir, paths.resultName);
    // This function does not create the merged file; it must already be in outputDir.
    if (!QFileInfo(result).isFile())
        return QStringLiteral("File *.Sx Not Found,Abort Procedure");
    const QString tool = UpdateTools::findTool(QStringLiteral("Serprog"), appDir, workspace.ExeDir);
    if (tool.isEmpty())
        return UpdateTools::executableName(QStringLiteral("Serprog")) + QStringLiteral(" Not Found, Procedure Aborted");
    // The tool starts in MASTER, where it finds its own files; the program's
    // current folder is left alone.
    Phrase problem;
    // Detached, so the call returns without waiting for the tool to finish; an empty string back
    // means it started.
    if (!runner.startDetached(tool, UpdateTools::serprogArguments(result, portIndex), workspace.MasterDir, &problem))
        return strings.say(Phrase::of(Txt::SerialToolNotStarted, problem));
    return QString();
}

} // namespace mw
