/*
 * Runs the firmware command of meldwerk-cli on an S-record file and a folder of two bank images,
 * then checks the merged file with the Serprog tool from the build's binary folder and, where
 * installed, with srec_cat. The fixture writes the source file, bank1.bin and bank2.bin into a
 * fresh temporary folder, so each test starts from the same inputs. A merge that stops must leave
 * an existing output file as it was.
 */
#include "support/SrecWriter.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace mw::test;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts a program and waits up to 60 seconds; a run that did not end normally counts as exit code
// -1, and both output streams are decoded as UTF-8.
ToolRun run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(60000));
    ToolRun result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

ToolRun firmware(const QStringList &args)
{
    return run(mw::test::cliProgram(), QStringList { QStringLiteral("firmware") } + args);
}

// Tools in the binary folder carry an .exe suffix on Windows only.
QString binTool(const char *name)
{
#ifdef Q_OS_WIN
    return mw::test::binDir() + QStringLiteral("/") + QString::fromLatin1(name) + QStringLiteral(".exe");
#else
    return mw::test::binDir() + QStringLiteral("/") + QString::fromLatin1(name);
#endif
}

class FirmwareCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source lines are built for 0x380000 to 0x3A0000, a range holding both bank windows
        // the merge reports.
        dir.write(QStringLiteral("VE41830.sx"), joinLines(firmwareLines(0x380000, 0x3A0000)));
        dir.write(QStringLiteral("bin/bank1.bin"), bankImage(1));
        dir.write(QStringLiteral("bin/bank2.bin"), bankImage(2));
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    TempDir dir;
};

TEST_F(FirmwareCommandTest, MergesBanksOneAndTwoAndSaysWhatItReplaced)
{
    const ToolRun merged = firmware({ path("VE41830.sx"), path("bin"), path("New_VE41830.sx") });
    ASSERT_EQ(merged.exitCode, 0) << merged.err.toStdString();
    // Each bank window spans 0x4000 bytes, 16384, so 512 records carry 32 data bytes each.
    EXPECT_TRUE(merged.out.contains(
        QStringLiteral("bank1.bin (0x388000 to 0x38BFFF): 512 records in place of 512 at line 1026")))
        << merged.out.toStdString();
    EXPECT_TRUE(merged.out.contains(QStringLiteral("bank2.bin (0x398000 to 0x39BFFF): 512 records in place of 512")));
    // No intermediate B?.sx or Bin.sx file is left in the temporary folder or in bin.
    EXPECT_EQ(
        QDir(dir.path()).entryList({ QStringLiteral("B?.sx"), QStringLiteral("Bin.sx") }, QDir::Files), QStringList());
    EXPECT_EQ(QDir(path("bin")).entryList({ QStringLiteral("Bin.sx") }, QDir::Files), QStringList());

    // The serial flashing stand-in accepts the result on COM8 and refuses a ninth port.
    const ToolRun flash = run(binTool("Serprog"), { path("New_VE41830.sx"), QStringLiteral("7") });
    EXPECT_EQ(flash.exitCode, 0) << flash.out.toStdString();
    EXPECT_TRUE(flash.out.contains(QStringLiteral("through COM8"))) << flash.out.toStdString();
    // Port argument 8 exits with 1, and so does the raw bank image given with port 0.
    EXPECT_EQ(run(binTool("Serprog"), { path("New_VE41830.sx"), QStringLiteral("8") }).exitCode, 1);
    EXPECT_EQ(run(binTool("Serprog"), { path("bin/bank1.bin"), QStringLiteral("0") }).exitCode, 1);
}

// Cross-check with an independent S-record tool where it is installed.
TEST_F(FirmwareCommandTest, SrecCatReadsTheResultAndFindsTheBanksAtTheirAddresses)
{
    const QString srecCat = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
    if (srecCat.isEmpty())
        GTEST_SKIP() << "srec_cat (Debian package srecord) is not installed";
    ASSERT_EQ(firmware({ path("VE41830.sx"), path("bin"), path("New_VE41830.sx") }).exitCode, 0);
    // Converting to /dev/null only reads the file, so anything on the error stream means srec_cat
    // had something to report.
    const ToolRun check = run(srecCat, { path("New_VE41830.sx"), QStringLiteral("-o"), QStringLiteral("/dev/null") });
    EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
    EXPECT_EQ(check.err, QString()) << "no warnings either";
    for (int bank = 1; bank <= 2; ++bank) {
        SCOPED_TRACE(bank);
        // Bank 1 starts at 0x388000 and bank 2 at 0x388000 + 0x10000 = 0x398000.
        const uint32_t first = 0x388000u + uint32_t(bank - 1) * 0x10000u;
        const QString out = dir.filePath(QStringLiteral("crop%1.bin").arg(bank));
        // Cuts the 16384-byte window at the bank address and shifts it to offset 0, so the binary
        // output compares directly with the bank image.
        const ToolRun crop = run(srecCat,
            { path("New_VE41830.sx"), QStringLiteral("-crop"), QString::number(first), QString::number(first + 0x4000),
                QStringLiteral("-offset"), QString::number(-qint64(first)), QStringLiteral("-o"), out,
                QStringLiteral("-binary") });
        ASSERT_EQ(crop.exitCode, 0) << crop.err.toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bankImage(bank));
    }
}

TEST_F(FirmwareCommandTest, StopLeavesTheOutputUntouched)
{
    dir.write(QStringLiteral("New_VE41830.sx"), "previous");
    // A 100-byte bank2.bin has the wrong size, which stops the merge while the existing output
    // keeps its content.
    dir.write(QStringLiteral("bin/bank2.bin"), QByteArray(100, '\0'));
    const ToolRun stopped = firmware({ path("VE41830.sx"), path("bin"), path("New_VE41830.sx") });
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_TRUE(stopped.err.contains(QStringLiteral("bank2.bin"))) << stopped.err.toStdString();
    EXPECT_TRUE(stopped.err.contains(QStringLiteral("holds 100 bytes instead of 16384"))) << stopped.err.toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("New_VE41830.sx")), QByteArray("previous"));
    EXPECT_EQ(stopped.out, QString());

    // Without an output path the command is a usage error, exit code 2.
    EXPECT_EQ(firmware({ path("VE41830.sx"), path("bin") }).exitCode, 2);
}

} // namespace
