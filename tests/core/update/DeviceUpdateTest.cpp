#include "update/DeviceUpdate.h"
#include "AppError.h"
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
    void SetUp() override
    {
        workspace.prepare(exe.path());
        workspace.openProject(QStringLiteral("P"));
        QDir().mkpath(exe.filePath(QStringLiteral("PROJECTS/P/bin")));
    }

    TempDir exe;
    Workspace workspace;
    RecordingProgramRunner runner;
};

TEST_F(SerialUpdateTest, FlashingToolGetsTheResultAndThePortIndexInMaster)
{
    exe.write(QStringLiteral("PROJECTS/P/New_VE41830.sx"), "S9030000FC\r\n");
    const QString tool = exe.write(UpdateTools::executableName(QStringLiteral("Serprog")), "");
    QFile(tool).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(ExeUpdateFir(runner, workspace, 7), QString()); // "COM8"
    ASSERT_EQ(runner.calls.size(), 1);
    const RecordingProgramRunner::Call &call = runner.calls[0];
    EXPECT_TRUE(call.detached);
    EXPECT_EQ(call.program, tool);
    const QString result = QDir::toNativeSeparators(exe.filePath(QStringLiteral("PROJECTS/P/New_VE41830.sx")));
    EXPECT_EQ(call.arguments, QStringList({ result, QStringLiteral("7") }));
    EXPECT_EQ(call.workingDir, workspace.MasterDir);
    EXPECT_EQ(UpdateTools::serprogParameter(exe.filePath(QStringLiteral("PROJECTS/P/New_VE41830.sx")), 7),
        QLatin1Char('"') + result + QStringLiteral("\" 7"));
}

TEST_F(SerialUpdateTest, MissingResultOrToolIsSaidAndNothingStarts)
{
    EXPECT_EQ(ExeUpdateFir(runner, workspace, 0), QStringLiteral("File *.Sx Not Found,Abort Procedure"));
    exe.write(QStringLiteral("PROJECTS/P/New_VE41830.sx"), "S9030000FC\r\n");
    EXPECT_EQ(ExeUpdateFir(runner, workspace, 0),
        UpdateTools::executableName(QStringLiteral("Serprog")) + QStringLiteral(" Not Found, Procedure Aborted"));
    EXPECT_TRUE(runner.calls.isEmpty());
}

TEST_F(SerialUpdateTest, OpeningNeedsTheFirmwareInMaster)
{
    EXPECT_EQ(serialUpdateOpeningProblem(workspace), QStringLiteral("Error file VE41830.sx not found"));
    exe.write(QStringLiteral("MASTER/VE41830.sx"), "S9030000FC\r\n");
    EXPECT_EQ(serialUpdateOpeningProblem(workspace), QString());
    const FirmwareMerge::Paths paths = serialUpdatePaths(workspace);
    EXPECT_TRUE(QFileInfo(paths.bankDir).isDir());
    QDir(exe.filePath(QStringLiteral("PROJECTS/P/bin"))).removeRecursively();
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
    EXPECT_TRUE(QFile::exists(exe.filePath(QStringLiteral("Lanprog.xml"))));
    EXPECT_TRUE(runner.calls.isEmpty());
}

} // namespace
