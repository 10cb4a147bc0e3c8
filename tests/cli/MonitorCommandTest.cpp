/*
 * Runs the monitor command of meldwerk-cli on a candump-style log given with --replay and checks
 * the summary table, the findings, the verbose change lines, re-recording and usage errors. The
 * table and findings go to the standard output and a one-line frame count to the error stream. A
 * configured frame that never appears in the log makes the run exit with 1.
 */
#include "support/CliRunner.h"
#include "support/ConfigFolder.h"

#include <gtest/gtest.h>

using namespace mw::test;

namespace {

// A plant's log against the basic configuration: receive frames 0x181
// (registers 100, 101) and 0x281 (102, polled), transmit frame 0x201 on its
// 250 ms timer, 0x181 with a 500 ms time-out; beside them a frame in no table and a short 0x181.
const QByteArray MonitorCliLog = "(1700000000.000000) can0 181#A1B2C3D4E5F60718\n"
                                 "(1700000000.100000) can0 281#R\n"
                                 "(1700000000.101000) can0 281#01020304\n"
                                 "(1700000000.200000) can0 201#AA55000000000000\n"
                                 "(1700000000.250000) can0 181#A1B2C3D4E5F60718\n"
                                 "(1700000000.300000) can0 300#FF\n"
                                 "(1700000000.400000) can0 300#FF\n"
                                 "(1700000000.450000) can0 201#AA55000000000000\n"
                                 "(1700000000.500000) can0 181#0102\n";

TEST(MonitorCommand, ReplaysALogIntoATableWithItsFindings)
{
    ConfigFolder folder;
    folder.copyFixture();
    const QString log = folder.write(QStringLiteral("plant.log"), MonitorCliLog);
    const CliRun run = runCli({ QStringLiteral("monitor"), folder.path(), QStringLiteral("--replay"), log });
    EXPECT_EQ(run.exitCode, 0) << run.errText().toStdString();
    // 0x181 arrives at 0.000, 0.250 and 0.500 s, giving 250 ms periods; its last frame has two
    // bytes, so DLC and Data show 01 02 while the registers keep the values from A1 B2 C3 D4, read
    // as 0xA1B2 = 41394 and 0xC3D4 = 50132. 0x300 comes at 0.3 and 0.4 s: a 100 ms period and 10.0
    // frames per second.
    EXPECT_EQ(run.outText(),
        QStringLiteral(
            "Identifier  Type    Table           Frames  DLC  Data                     Period ms (mean/min/max)  "
            "Registers\n"
            "0x181       11-bit  receive row 1   3       2    01 02                    250.0/250/250             "
            "100=41394 101=50132\n"
            "0x201       11-bit  transmit row 1  2       8    AA 55 00 00 00 00 00 00  250.0/250/250             "
            "200=43605 201=0\n"
            "0x281       11-bit  receive row 2   2       4    01 02 03 04                                        "
            "102=3\n"
            "0x300       11-bit  in no table     2       1    FF                       100.0/100/100\n"
            "Findings:\n"
            "  0x181 came with 2 bytes, fewer than the Dimension 8 of receive row 1: the converter ignores it (frames: "
            "1)\n"
            "  0x300 is on the bus but in no frame table (frames: 2, per second: 10.0)\n"));
    // Nine log lines, the remote request included, are counted as 9 frames over four identifiers.
    EXPECT_EQ(run.errText(), QStringLiteral("meldwerk-cli monitor: 9 frames, 4 identifiers\n"));
}

TEST(MonitorCommand, FailsWhenAConfiguredFrameWasNeverSeen)
{
    ConfigFolder folder;
    folder.copyFixture();
    // Two 0x181 frames 3 s apart and nothing else, so 0x201 and 0x281 never appear.
    const QString log = folder.write(QStringLiteral("plant.log"),
        "(1700000000.000000) can0 181#A1B2C3D4E5F60718\n(1700000003.000000) can0 181#A1B2C3D4E5F60718\n");
    const CliRun run = runCli(
        { QStringLiteral("monitor"), folder.path(), QStringLiteral("--replay"), log, QStringLiteral("--json") });
    // Exit code 1 comes with the missing identifiers on the last error line, while the JSON report
    // is still printed.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errText().endsWith(
        QStringLiteral("meldwerk-cli monitor: 2 configured frame(s) never seen: 0x201, 0x281\n")))
        << run.errText().toStdString();
    // The findings say it too, with the reason, in the JSON printed all the same.
    EXPECT_TRUE(run.outText().contains(QLatin1String(
        "receive frame 0x281 (row 2) was never seen on the bus: its registers keep their default values")))
        << run.outText().toStdString();
    EXPECT_TRUE(run.outText().contains(QLatin1String("\"kind\": \"never_seen\"")));
}

TEST(MonitorCommand, VerbosePrintsEachChangeAndDurationCutsTheLog)
{
    ConfigFolder folder;
    folder.copyFixture();
    const QString log = folder.write(QStringLiteral("plant.log"), MonitorCliLog);
    const CliRun run = runCli({ QStringLiteral("monitor"), folder.path(), QStringLiteral("--replay"), log,
        QStringLiteral("-v"), QStringLiteral("--duration"), QStringLiteral("0.3") });
    // A repeated frame or a remote request changes no bytes and prints
    // nothing; the frames from 0.45 s on are cut.
    EXPECT_TRUE(run.outText().startsWith(QStringLiteral("0.000 0x181 [8] A1 B2 C3 D4 E5 F6 07 18  100=41394 101=50132\n"
                                                        "0.101 0x281 [4] 01 02 03 04  102=3\n"
                                                        "0.200 0x201 [8] AA 55 00 00 00 00 00 00  200=43605 201=0\n"
                                                        "0.300 0x300 [1] FF\n"
                                                        "Identifier")))
        << run.outText().toStdString();
    // The 0.3 s limit keeps the six frames from 0.000 to 0.300 s, the one at exactly 0.300
    // included.
    EXPECT_TRUE(run.errText().contains(QLatin1String("6 frames")));
}

TEST(MonitorCommand, RecordingAReplayWritesTheSameLog)
{
    ConfigFolder folder;
    folder.copyFixture();
    const QString log = folder.write(QStringLiteral("plant.log"), MonitorCliLog);
    const QString again = folder.filePath(QStringLiteral("again.log"));
    const CliRun run = runCli({ QStringLiteral("monitor"), folder.path(), QStringLiteral("--replay"), log,
        QStringLiteral("--record"), again });
    EXPECT_EQ(run.exitCode, 0) << run.errText().toStdString();
    // The recorded log equals the input byte for byte, with timestamps, interface name and the
    // remote request line.
    EXPECT_EQ(folder.read(QStringLiteral("again.log")), MonitorCliLog);
}

TEST(MonitorCommand, UsageAndInputErrorsAreOneLine)
{
    ConfigFolder folder;
    folder.copyFixture();
    const QString log = folder.write(QStringLiteral("plant.log"), MonitorCliLog);
    const struct {
        QStringList args;
        int exitCode;
        QString says;
    } cases[] = {
        { { folder.path() }, 2, "give either --can PLUGIN:INTERFACE or --replay FILE.log" },
        { { folder.path(), "--can", "virtualcan:can0", "--replay", log }, 2,
            "give either --can PLUGIN:INTERFACE or --replay FILE.log" },
        { { folder.path(), "--replay", log, "--duration", "-1" }, 2, "--duration" },
        { { folder.path(), "--replay" }, 2, "--replay needs a candump log" },
        { { folder.path() + "/missing", "--replay", log }, 1, "missing" },
        { { folder.path(), "--replay", folder.filePath("none.log") }, 1, "none.log" },
        { { folder.path(), "--can", "nosuchplugin:can0" }, 1, "no CAN plugin \"nosuchplugin\"" },
        { { folder.path(), "--can", "can0" }, 1, "--can needs PLUGIN:INTERFACE" },
        { { folder.path(), "--replay", log, "--record", folder.filePath("no/such/folder/x.log") }, 1,
            "cannot write the log" },
    };
    // Exit code 2 marks missing, conflicting or badly valued options; 1 marks a missing folder or
    // log, an unknown CAN plugin, a --can value without a plugin and an unwritable record path.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun run = runCli(QStringList { QStringLiteral("monitor") } + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.errText().contains(c.says)) << run.errText().toStdString();
        EXPECT_TRUE(run.errText().contains(QLatin1String("meldwerk-cli monitor: "))) << run.errText().toStdString();
        EXPECT_EQ(run.out, QByteArray());
    }
}

} // namespace
