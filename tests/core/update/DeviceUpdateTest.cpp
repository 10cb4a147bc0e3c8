/*
 * Checks the device update entry points against a temporary installation: the serial flashing call
 * ExeUpdateFir, the opening and path checks of the serial update, and the Ethernet update. A
 * RecordingProgramRunner captures each program start, so no tool ever runs. Every test begins from
 * SetUp's workspace, prepared in the temporary folder with project P open and its bin folder
 * present. Tools are empty files with owner execute permission, looked up through UpdateTools
 * beside the running executable, in lib/meldwerk or in ExeDir. The serial path returns its
 * problems as messages; the Ethernet path throws them as AppError.
 */
#include "update/DeviceUpdate.h"
#include "AppError.h"
#include "io/FileIO.h"
#include "support/TempDir.h"
#include "ui/support/RecordingProgramRunner.h"
#include "update/UpdateTools.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mw;
using namespace mw::test;

namespace {

class SerialUpdateTest : public ::testing::Test {
protected:
    // The workspace is prepared in the temporary folder first, so ExeDir and MasterDir lie inside
    // it before the project opens. bin is created by hand because serialUpdatePaths gives an empty
    // bankDir without it.
    void SetUp() override
    {
        workspace.prepare(exe.path());
        workspace.openProject(QStringLiteral("P"));
        QDir().mkpath(exe.filePath(QStringLiteral("PROJECTS/P/bin")));
    }

    TempDir exe;
    Workspace workspace;
    // Keeps the program, arguments, working folder and detached flag of every start it is asked
    // for.
    RecordingProgramRunner runner;
};

TEST_F(SerialUpdateTest, FlashingToolGetsTheResultAndThePortIndexInMaster)
{
    exe.write(QStringLiteral("PROJECTS/P/New_VE41830.sx"), "S9030000FC\r\n");
    const QString tool = exe.write(UpdateTools::executableName(QStringLiteral("Serprog")), "");
    // The empty tool file gets owner execute permission, as a runnable program would have.
    QFile(tool).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(ExeUpdateFir(runner, workspace, 7), QString()); // "COM8"
    ASSERT_EQ(runner.calls.size(), 1);
    const RecordingProgramRunner::Call &call = runner.calls[0];
    // The flashing tool is started detached, so the caller does not wait for it.
    EXPECT_TRUE(call.detached);
    EXPECT_EQ(call.program, tool);
    const QString result = QDir::toNativeSeparators(exe.filePath(QStringLiteral("PROJECTS/P/New_VE41830.sx")));
    // The result path is one argument in native separators, and the port index follows unquoted in
    // decimal.
    EXPECT_EQ(call.arguments, QStringList({ result, QStringLiteral("7") }));
    EXPECT_EQ(call.workingDir, workspace.MasterDir);
    // serprogParameter gives the same pair as one command line: the path in double quotes, a
    // space, then the index.
    EXPECT_EQ(UpdateTools::serprogParameter(exe.filePath(QStringLiteral("PROJECTS/P/New_VE41830.sx")), 7),
        QLatin1Char('"') + result + QStringLiteral("\" 7"));
}

TEST_F(SerialUpdateTest, MissingResultOrToolIsSaidAndNothingStarts)
{
    // With neither file present, the missing .sx result is reported first; the missing Serprog
    // tool becomes the message only once the result exists.
    EXPECT_EQ(ExeUpdateFir(runner, workspace, 0), QStringLiteral("File *.Sx Not Found,Abort Procedure"));
    exe.write(QStringLiteral("PROJECTS/P/New_VE41830.sx"), "S9030000FC\r\n");
    EXPECT_EQ(ExeUpdateFir(runner, workspace, 0),
        UpdateTools::executableName(QStringLiteral("Serprog")) + QStringLiteral(" Not Found, Procedure Aborted"));
    // Neither failure reaches the runner.
    EXPECT_TRUE(runner.calls.isEmpty());
}

TEST_F(SerialUpdateTest, OpeningNeedsTheFirmwareInMaster)
{
    // The opening check looks only at MASTER/VE41830.sx; the project's New_VE41830.sx is not
    // needed yet.
    EXPECT_EQ(serialUpdateOpeningProblem(workspace), QStringLiteral("Error file VE41830.sx not found"));
    exe.write(QStringLiteral("MASTER/VE41830.sx"), "S9030000FC\r\n");
    EXPECT_EQ(serialUpdateOpeningProblem(workspace), QString());
    const FirmwareMerge::Paths paths = serialUpdatePaths(workspace);
    EXPECT_TRUE(QFileInfo(paths.bankDir).isDir());
    QDir(exe.filePath(QStringLiteral("PROJECTS/P/bin"))).removeRecursively();
    // Once the bin folder is gone, bankDir comes back empty rather than naming a folder that does
    // not exist.
    EXPECT_EQ(serialUpdatePaths(workspace).bankDir, QString()) << "every stage then stops with Directory Bin Not Found";
}

TEST_F(SerialUpdateTest, EthernetUpdateWithoutTheToolIsReportedAfterWritingTheParameters)
{
    LanprogOptions options;
    options.ipAddress = QStringLiteral("127.0.0.1");
    try {
        runEthernetUpdate(runner, workspace, options);
        FAIL() << "no error";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.message().startsWith(UpdateTools::executableName(QStringLiteral("Lanprog")) + " Not Found"))
            << error.message().toStdString();
    }
    // Lanprog.xml is written into ExeDir before the tool is looked up, so it exists even though
    // the update fails.
    EXPECT_TRUE(QFile::exists(exe.filePath(QStringLiteral("Lanprog.xml"))));
    EXPECT_TRUE(runner.calls.isEmpty());
}

// Where the tools are found: a portable copy has them beside the executable,
// which is also ExeDir; an installed package has them in lib/meldwerk beside
// its bin folder, while ExeDir is the user's data folder.
TEST_F(SerialUpdateTest, ToolsAreFoundInThePortableAndTheInstalledLayout)
{
    exe.write(QStringLiteral("PROJECTS/P/New_VE41830.sx"), "S9030000FC\r\n");
    LanprogOptions options;
    options.ipAddress = QStringLiteral("127.0.0.1");
    const auto placeTools = [](TempDir &root, const QString &folder) {
        QStringList paths;
        for (const char *name : { "Lanprog", "Serprog" }) {
            const QString path
                = root.write(folder + QLatin1Char('/') + UpdateTools::executableName(QString::fromLatin1(name)), "");
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // cleanPath drops the "./" that the "." folder puts into the path, so these compare
            // equal to what findTool returns.
            paths.append(QDir::cleanPath(path));
        }
        return paths;
    };

    TempDir prefix; // an installation: bin and lib/meldwerk
    QDir().mkpath(prefix.filePath(QStringLiteral("bin")));
    const QString appDir = prefix.filePath(QStringLiteral("bin"));
    const QStringList installed = placeTools(prefix, QStringLiteral("lib/meldwerk"));
    // installed and inExeDir each hold Lanprog at index 0 and Serprog at index 1, in the order of
    // the loop above.
    const QStringList inExeDir = placeTools(exe, QStringLiteral("."));

    // Installed: lib/meldwerk comes before ExeDir; the Ethernet tool runs in
    // ExeDir, where Lanprog.xml lies.
    runEthernetUpdate(runner, workspace, options, {}, ProgramRunner::DefaultBound, appDir);
    // appDir is the installation's bin folder, which differs from ExeDir, so both calls see the
    // installed layout.
    EXPECT_EQ(ExeUpdateFir(runner, workspace, 1, appDir), QString());
    ASSERT_EQ(runner.calls.size(), 2);
    EXPECT_EQ(runner.calls[0].program, installed[0]);
    EXPECT_EQ(runner.calls[0].workingDir, workspace.ExeDir);
    EXPECT_TRUE(QFile::exists(joinPath(workspace.ExeDir, QStringLiteral("Lanprog.xml"))));
    EXPECT_EQ(runner.calls[1].program, installed[1]);
    EXPECT_EQ(runner.calls[1].workingDir, workspace.MasterDir);

    // Beside the running executable comes first.
    const QStringList beside = placeTools(prefix, QStringLiteral("bin"));
    // Once copies sit in bin itself, they are found before those in lib/meldwerk.
    EXPECT_EQ(UpdateTools::findTool(QStringLiteral("Serprog"), appDir, workspace.ExeDir), beside[1]);

    // Portable: the executable's folder is ExeDir; no running executable
    // given means ExeDir alone.
    EXPECT_EQ(UpdateTools::toolFolders(workspace.ExeDir, workspace.ExeDir),
        QStringList({ QDir::cleanPath(workspace.ExeDir), QDir::cleanPath(workspace.ExeDir + "/../lib/meldwerk") }));
    EXPECT_EQ(UpdateTools::findTool(QStringLiteral("Lanprog"), workspace.ExeDir, workspace.ExeDir), inExeDir[0]);
    // An empty executable folder makes ExeDir the first place looked.
    EXPECT_EQ(UpdateTools::findTool(QStringLiteral("Lanprog"), QString(), workspace.ExeDir), inExeDir[0]);

    // None anywhere: the message names every folder looked in.
    for (const QString &path : installed + beside + inExeDir)
        QFile::remove(path);
    try {
        runEthernetUpdate(runner, workspace, options, {}, ProgramRunner::DefaultBound, appDir);
        FAIL() << "no error";
    } catch (const AppError &error) {
        for (const QString &folder : UpdateTools::toolFolders(appDir, workspace.ExeDir))
            EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(folder))) << error.message().toStdString();
    }
    // With the installed layout three folders are searched: appDir, lib/meldwerk beside it, and
    // ExeDir.
    EXPECT_EQ(UpdateTools::toolFolders(appDir, workspace.ExeDir).size(), 3);
    // The failed update adds no start to the two recorded earlier.
    EXPECT_EQ(runner.calls.size(), 2);
}

} // namespace
