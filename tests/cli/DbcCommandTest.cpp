/*
 * Tests the dbc-import and dbc-export commands, which move CAN messages and signals between DBC
 * files and the receive or transmit tables of a configuration folder. Each test writes settings
 * and rows into a ConfigFolder, runs the command through runCli and reads the printed summary. It
 * then reads the tables back through checkConfiguration and flattens them with describe into one
 * comparable list of lines. The tests cover where new frames and registers are placed, what is
 * skipped and why, and refusals that must leave every file unchanged. They also cover an export
 * and re-import round trip, files written by other tools, repeat imports and empty files.
 */
#include "support/CliRunner.h"
#include "support/ConfigFolder.h"
#include "support/TempDir.h"

#include "check/ConfigurationCheck.h"
#include "io/FileIO.h"
#include "localization/StringTable.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

using namespace mw;
using namespace mw::test;

namespace {

QString dbcFixture(const char *name)
{
    return mw::test::fixturesDir() + QStringLiteral("/dbc/") + QLatin1String(name);
}

// The DBC inputs shared by the tests. Each names the quirk it contains, such as a Windows-1252
// encoding, a value table without its ";" or a signal longer than any message.
const QString NetworkDbc = dbcFixture("network.dbc");
const QString ByHandDbc = dbcFixture("by-hand.dbc");
const QString CanmatrixDbc = dbcFixture("canmatrix-windows1252.dbc");
const QString UnclosedValuesDbc = dbcFixture("value-table-without-semicolon.dbc");
const QString OversizedSignalDbc = dbcFixture("signal-longer-than-any-message.dbc");
// These settings select the device with an Ethernet port and leave CANType unset.
const QByteArray EthernetDevice = "<Select_Device>DEVICE WITH ETHERNET PORT</Select_Device>";
// The extended tables take 29-bit identifiers only where the configuration does.
const QByteArray Ethernet29Bit = EthernetDevice + "<CANType>1</CANType>";

CliRun runImport(const QStringList &args)
{
    // Prefixes the subcommand, so the cases below list only the command's own arguments.
    return runCli(QStringList { "dbc-import" } + args);
}

// Reads the tables back as the configuration check parses them, after loading the default texts
// into a StringTable.
ConfigurationTables tablesOf(const ConfigFolder &folder)
{
    StringTable strings;
    strings.Load_Default_Texts();
    return checkConfiguration(folder.path()).tables;
}

// Frames and registers of one direction as comparable text.
QStringList describe(const ConfigDirection &direction)
{
    QStringList lines;
    // Each frame becomes a line such as "frame 2 0x181 2.0A (11 bits) 8 EngineStatus". The
    // two-argument arg fills %2 and %3 with the Cob-ID and the type in one call.
    for (const ConfigFrame &f : direction.frames)
        lines << QStringLiteral("frame %1 %2 %3 %4 %5")
                     .arg(f.position)
                     .arg(f.cobId, f.type)
                     .arg(f.dimension)
                     .arg(f.mnemonic);
    for (const ConfigRegister &r : direction.registers) {
        // hi and lo are byte numbers in the frame, and 0 means the register has no byte there. For
        // example, "hi 0 lo 2" is the row written with PosComp="2".
        lines << QStringLiteral("register %1 on %2 hi %3 lo %4 send %5")
                     .arg(r.index)
                     .arg(r.framePosition)
                     .arg(r.hiPart)
                     .arg(r.loPart)
                     .arg(r.sendOnWrite);
    }
    return lines;
}

// The folder already holds receive frame 1 (0x100), and register 101 is mapped on it. Imported
// frames must come after it, and the proposed register indexes must avoid 101.
TEST(DbcImportCommand, AppendsFramesAndRegistersAfterTheTableAndListsWhatWasSkipped)
{
    const ConfigFolder folder;
    folder.parGen(Ethernet29Bit);
    folder.receiveFrames(R"x(<row CobID="0x100" CobType="2.0A (11 bits)" Dimensin="2" Mnemonic="Old"/>)x");
    folder.receiveMapping(R"x(<row Index="101" NrPdo="1" PosComp="2"/>)x");

    // --map-signals 100 maps signals to registers, proposing indexes from 100 upward.
    const CliRun run = runImport({ NetworkDbc, folder.path(), "--receive", "--map-signals", "100" });
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    const QString out = run.outText();
    // The summary names each added frame with its new position, identifier, type, length and name.
    EXPECT_TRUE(out.contains("added frame 2: 0x181 2.0A (11 bits), 8 byte(s), EngineStatus")) << out.toStdString();
    // The message named FdFrame is skipped, and the skip is listed.
    EXPECT_TRUE(out.contains("skipped: 0x600 FdFrame")) << out.toStdString();
    // A multiplexed signal is listed as skipped instead of being mapped to a register.
    EXPECT_TRUE(out.contains("Diagnostics.Voltage: a multiplexed signal")) << out.toStdString();

    // Traced: EngineStatus becomes frame 2 with registers 100, 102 and 103, because 101 is taken.
    // BatteryPack becomes frame 3 with 104 and 105, and Diagnostics becomes frame 4 with 106. The
    // existing row for 101 stays first.
    const ConfigurationTables tables = tablesOf(folder);
    // 101 was in use: the proposals step over it.
    EXPECT_EQ(describe(tables.receive),
        (QStringList {
            "frame 1 0x100 2.0A (11 bits) 2 Old",
            "frame 2 0x181 2.0A (11 bits) 8 EngineStatus",
            "frame 3 0x18FEF1FE 2.0B (29 bits) 8 BatteryPack",
            "frame 4 0x500 2.0A (11 bits) 8 Diagnostics",
            "register 101 on 1 hi 0 lo 2 send 0",
            "register 100 on 2 hi 2 lo 1 send 0",
            "register 102 on 2 hi 0 lo 3 send 0",
            "register 103 on 2 hi 0 lo 4 send 0",
            "register 104 on 3 hi 1 lo 2 send 0",
            "register 105 on 3 hi 3 lo 4 send 0",
            "register 106 on 4 hi 0 lo 1 send 0",
        }));
    // The other columns read as a file row without them would.
    const QString frames = QString::fromUtf8(folder.read("RCobDef.xml"));
    EXPECT_TRUE(frames.contains(R"x(<row CobID="0x181" CobType="2.0A (11 bits)" Dimensin="8" TimeOut_Time="0" )x"
                                R"x(TimeOut="N" RTR="N" TimeRTR="" DefaultValues="" Mnemonic="EngineStatus"/>)x"))
        << frames.toStdString();
    // --receive writes only the receive table, so the transmit table stays empty.
    EXPECT_TRUE(tables.transmit.frames.isEmpty());
}

// With CANType 0 and no device set, the transmit table takes only 11-bit identifiers.
TEST(DbcImportCommand, ChosenMessagesIntoABasic11BitTransmitTable)
{
    const ConfigFolder folder;
    folder.parGen("<CANType>0</CANType>");
    const CliRun run
        = runImport({ NetworkDbc, folder.path(), "--transmit", "--messages", "0x18FEF1FE,385", "--map-signals", "7" });
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    EXPECT_TRUE(run.outText().contains("skipped: 0x18FEF1FE BatteryPack")) << run.outText().toStdString();
    EXPECT_EQ(describe(tablesOf(folder).transmit),
        (QStringList {
            "frame 1 0x181 2.0A (11 bits) 8 EngineStatus",
            "register 7 on 1 hi 2 lo 1 send 0",
            "register 8 on 1 hi 0 lo 3 send 0",
            "register 9 on 1 hi 0 lo 4 send 0",
        }));
}

TEST(DbcImportCommand, RefusesWithoutWritingAnything)
{
    const ConfigFolder folder;
    folder.parGen(EthernetDevice);
    // A row the table's check refuses (Dimension 9): nothing is written.
    folder.receiveFrames(R"x(<row CobID="0x100" CobType="2.0A (11 bits)" Dimensin="9" Mnemonic=""/>)x");
    // A snapshot of every file in the folder, compared once after all the cases.
    const QMap<QString, QByteArray> before = folder.readFolder();

    struct Case {
        QStringList args;
        int exitCode;
        const char *message;
    };
    const QString dir = folder.path();
    // Exit code 1 marks a run that fails: the existing row 1 fails its check, the requested
    // message is not in the file, or the DBC file or folder is missing. Exit code 2 marks wrong
    // usage: no direction or both directions, a register index out of range, a malformed
    // identifier or too few arguments.
    const Case cases[] = {
        { { NetworkDbc, dir, "--receive" }, 1, "Error row 1" },
        { { NetworkDbc, dir, "--receive", "--messages", "0x7FF" }, 1, "has no message 0x7FF" },
        { { dir + "/missing.dbc", dir, "--receive" }, 1, "missing.dbc" },
        { { NetworkDbc, dir + "/nowhere", "--receive" }, 1, "does not exist" },
        { { NetworkDbc, dir }, 2, "give either --receive or --transmit" },
        { { NetworkDbc, dir, "--receive", "--transmit" }, 2, "give either --receive or --transmit" },
        { { NetworkDbc, dir, "--receive", "--map-signals", "70000" }, 2, "not a register index" },
        { { NetworkDbc, dir, "--receive", "--messages", "0x,1" }, 2, "is not an identifier" },
        { { NetworkDbc }, 2, "a DBC file and a configuration folder are needed" },
    };
    for (const Case &c : cases) {
        const CliRun run = runImport(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        // Each refusal states its reason on standard error.
        EXPECT_TRUE(run.errText().contains(c.message)) << run.errText().toStdString();
    }
    // One comparison after all the cases: a file written by any one case would show up here.
    EXPECT_EQ(folder.readFolder(), before);
}

TEST(DbcExportCommand, ImportExportImportGivesTheSameFramesAndRegisters)
{
    const TempDir temp;
    const ConfigFolder first;
    first.parGen(Ethernet29Bit);
    // The first folder gets the network file's receive frames and registers, starting at 100.
    ASSERT_EQ(runImport({ NetworkDbc, first.path(), "--receive", "--map-signals", "100" }).exitCode, 0);

    const QString exported = temp.filePath("out.dbc");
    const CliRun exportRun = runCli({ "dbc-export", first.path(), exported });
    ASSERT_EQ(exportRun.exitCode, 0) << exportRun.errText().toStdString();
    // Three messages are written, one for each frame of the first folder's receive table:
    // EngineStatus, BatteryPack and Diagnostics.
    EXPECT_TRUE(exportRun.outText().contains("3 message(s) written to")) << exportRun.outText().toStdString();

    const ConfigFolder second;
    second.parGen(Ethernet29Bit);
    // The exported file is imported into a fresh folder with the same settings and the same first
    // register.
    const CliRun again = runImport({ exported, second.path(), "--receive", "--map-signals", "100" });
    ASSERT_EQ(again.exitCode, 0) << again.errText().toStdString();

    const QStringList firstTables = describe(tablesOf(first).receive);
    // The first folder holds 3 frames and 6 registers, as the import in the first test produced.
    EXPECT_EQ(firstTables.size(), 3 + 6);
    EXPECT_EQ(describe(tablesOf(second).receive), firstTables);
    // Beyond equal tables, both table files must be identical byte for byte.
    EXPECT_EQ(second.read("RCobDef.xml"), first.read("RCobDef.xml"));
    EXPECT_EQ(second.read("RInfoCob.xml"), first.read("RInfoCob.xml"));

    // Usage and failure.
    EXPECT_EQ(runCli({ "dbc-export", first.path() }).exitCode, 2);
    // A configuration folder that does not exist fails with code 1.
    EXPECT_EQ(runCli({ "dbc-export", first.path() + "/nowhere", exported }).exitCode, 1);
    // An output path whose folder does not exist also fails with code 1.
    EXPECT_EQ(runCli({ "dbc-export", first.path(), temp.filePath("no/such/folder/out.dbc") }).exitCode, 1);
}

// Files as other tools write them: each case is a fault that such files
// showed, with what the import must do instead.
TEST(DbcImportCommand, FilesFromOtherTools)
{
    struct Case {
        const char *what;
        QByteArray parGen;
        QString file;
        QStringList args;
        QStringList tables; // the receive table afterwards
        QStringList out; // lines the output has
        QStringList notOut; // texts it does not have
    };
    // The first case uses a 29-bit configuration without an Ethernet port, so the table gives
    // every frame a 29-bit identifier. The 11-bit EngineStatus is therefore skipped, and only
    // BatteryPack and its two registers are added.
    const Case cases[] = {
        { "a 29-bit configuration without Ethernet port maps the signals of its messages", "<CANType>1</CANType>",
            NetworkDbc, { "--map-signals", "100" },
            { "frame 1 0x18FEF1FE 2.0B (29 bits) 8 BatteryPack", "register 100 on 1 hi 1 lo 2 send 0",
                "register 101 on 1 hi 3 lo 4 send 0" },
            { "skipped: 0x181 EngineStatus: an 11-bit identifier, and this table gives every frame a 29-bit identifier",
                "1 frame(s) and 2 register(s) added to " },
            { "not in the frame table" } },
        { "a message skipped for its duplicate identifier maps nothing", Ethernet29Bit, ByHandDbc,
            { "--map-signals", "100" },
            { "frame 1 0x100 2.0A (11 bits) 8 M1", "frame 2 0x00000200 2.0B (29 bits) 8 Ext200",
                "frame 3 0x200 2.0A (11 bits) 8 Std200", "register 100 on 1 hi 2 lo 1 send 0",
                "register 101 on 1 hi 0 lo 3 send 0", "register 102 on 2 hi 0 lo 1 send 0",
                "register 103 on 3 hi 0 lo 2 send 0" },
            { "skipped: 0x100 M2: message M1 (line 17) has the same identifier" }, { "M2.Other" } },
        { "CAN FD frames marked only by VFrameFormat are skipped; the multiplexor is mapped", Ethernet29Bit,
            CanmatrixDbc, { "--map-signals", "1" },
            { QStringLiteral("frame 1 0x181 2.0A (11 bits) 8 Motor_Gr\u00F6\u00DFe"),
                "frame 2 0x300 2.0A (11 bits) 8 Diagnose", "frame 3 0x18FEF1FE 2.0B (29 bits) 8 Batterie",
                "register 1 on 1 hi 2 lo 1 send 0", "register 2 on 1 hi 0 lo 3 send 0",
                "register 3 on 2 hi 0 lo 1 send 0", "register 4 on 3 hi 0 lo 1 send 0" },
            { "skipped: 0x18FF0001 KurzFD (line 15): a CAN FD frame (VFrameFormat ExtendedCAN_FD), which a classic "
              "CAN converter cannot exchange",
                "skipped: 0x300 Diagnose.Spannung: a multiplexed signal",
                QStringLiteral("added register 1 on frame 1: Motor_Gr\u00F6\u00DFe.Drehzahl"),
                "added register 3 on frame 2: Diagnose.Seite" },
            {} },
        { "--messages takes identifiers with bit 31 and tells 11 from 29 bits", Ethernet29Bit, ByHandDbc,
            { "--messages", "0x80000200,0x200" },
            { "frame 1 0x00000200 2.0B (29 bits) 8 Ext200", "frame 2 0x200 2.0A (11 bits) 8 Std200" },
            { "2 frame(s) and 0 register(s) added to " }, { "skipped" } },
        { "--messages with eight digits names the 29-bit message and reports only it", Ethernet29Bit, ByHandDbc,
            { "--messages", "0x00000200" }, { "frame 1 0x00000200 2.0B (29 bits) 8 Ext200" }, {}, { "skipped" } },
        { "--messages reports only the refused message asked for", Ethernet29Bit, NetworkDbc,
            { "--messages", "0x600,2566844926" }, { "frame 1 0x18FEF1FE 2.0B (29 bits) 8 BatteryPack" },
            { "skipped: 0x600 FdFrame (line 35): its length of 12 bytes is above 8 (a CAN FD frame)" },
            { "EngineStatus", "Diagnostics" } },
        { "a value table without its \";\" costs only itself", Ethernet29Bit, UnclosedValuesDbc,
            { "--map-signals", "100" },
            { "frame 1 0x181 2.0A (11 bits) 8 EngineStatus", "frame 2 0x500 2.0A (11 bits) 4 DashInfo",
                "register 100 on 1 hi 2 lo 1 send 0", "register 101 on 1 hi 0 lo 3 send 0",
                "register 102 on 2 hi 0 lo 1 send 0" },
            { "skipped: VAL_ statement (line 25), not read: expected \";\" at the end of the statement that starts "
              "on line 25",
                "2 frame(s) and 3 register(s) added to " },
            {} },
        { "a signal longer than any message costs only its message", Ethernet29Bit, OversizedSignalDbc,
            { "--map-signals", "100" },
            { "frame 1 0x181 2.0A (11 bits) 8 EngineStatus", "frame 2 0x18FEF1FE 2.0B (29 bits) 8 BatteryPack",
                "register 100 on 1 hi 2 lo 1 send 0", "register 101 on 2 hi 1 lo 2 send 0" },
            { "skipped: 0x600 LoggerDump (line 20): its signal Dump (line 22) is 13824 bits long from bit 8, which "
              "no CAN message holds",
                "2 frame(s) and 2 register(s) added to " },
            { "LoggerDump." } },
    };
    // Every case gets a fresh folder, so its tables hold only what that case imported.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ConfigFolder folder;
        folder.parGen(c.parGen);
        // All the cases import into the receive table, and each case adds its own options after
        // "--receive".
        const CliRun run = runImport(QStringList { c.file, folder.path(), "--receive" } + c.args);
        ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
        const QString out = run.outText();
        EXPECT_EQ(describe(tablesOf(folder).receive), c.tables) << out.toStdString();
        // Expected lines are matched as line prefixes. This lets a case leave out a variable
        // ending, such as the folder path after "added to ".
        const QStringList lines = out.split(u'\n');
        for (const QString &line : c.out) {
            const bool found
                = std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(line); });
            EXPECT_TRUE(found) << line.toStdString() << "\nin\n" << out.toStdString();
        }
        // notOut texts must not appear anywhere in the output, not only at the start of a line.
        for (const QString &text : c.notOut)
            EXPECT_FALSE(out.contains(text)) << text.toStdString() << "\nin\n" << out.toStdString();
    }
}

TEST(DbcImportCommand, TheSameFileTwiceAddsNothingTheSecondTime)
{
    const ConfigFolder folder;
    folder.parGen(Ethernet29Bit);
    const QStringList args { NetworkDbc, folder.path(), "--receive", "--map-signals", "100" };
    ASSERT_EQ(runImport(args).exitCode, 0);
    // A snapshot after the first import. The second import must leave every file exactly as it
    // was.
    const QMap<QString, QByteArray> once = folder.readFolder();
    const CliRun again = runImport(args);
    ASSERT_EQ(again.exitCode, 0) << again.errText().toStdString();
    EXPECT_EQ(folder.readFolder(), once);
    const QString out = again.outText();
    // The frame is refused because its identifier already exists in the table.
    EXPECT_TRUE(out.contains("skipped: 0x181 EngineStatus: the identifier is already in the table (frame 1)"))
        << out.toStdString();
    // The signal is refused because its byte already carries a register.
    EXPECT_TRUE(out.contains("skipped: 0x181 EngineStatus.Speed: byte 1 of frame 1 already carries register 100"))
        << out.toStdString();
    EXPECT_TRUE(out.contains("0 frame(s) and 0 register(s) added to ")) << out.toStdString();
}

// The fixture's build-ready settings are switched to the device with an Ethernet port, keeping
// CANType 0. The 29-bit message must therefore be skipped, or the build afterwards could not
// succeed.
TEST(DbcImportCommand, An11BitConfigurationStillBuildsAfterwards)
{
    const ConfigFolder folder;
    // Complete settings that build: the image fixture's, on the device with Ethernet port.
    QFile source(mw::test::fixturesDir() + QStringLiteral("/image/basic/ParGen.xml"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray parGen = source.readAll().replace("Device Without Ethernet Port", "DEVICE WITH ETHERNET PORT");
    // Guards the premise: without CANType 0 the expected skip message would not apply.
    ASSERT_TRUE(parGen.contains("<CANType>0</CANType>"));
    folder.write(QStringLiteral("ParGen.xml"), parGen);

    const CliRun run = runImport({ NetworkDbc, folder.path(), "--receive" });
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    EXPECT_TRUE(run.outText().contains(
        "skipped: 0x18FEF1FE BatteryPack: a 29-bit identifier, and this configuration uses 11-bit identifiers"))
        << run.outText().toStdString();
    // The build runs on the imported folder, so its success covers the rows the import wrote.
    const CliRun build = runCli({ "build", folder.path() });
    EXPECT_EQ(build.exitCode, 0) << build.errText().toStdString();
}

TEST(DbcImportCommand, AFileWithoutMessagesSaysSo)
{
    const TempDir temp;
    const ConfigFolder folder;
    folder.parGen(Ethernet29Bit);
    // Two inputs: an empty file, and one with the usual header sections but no message.
    for (const QByteArray &text : { QByteArray(), QByteArray("VERSION \"\"\n\nNS_ :\n\nBS_:\n\nBU_: A\n") }) {
        const QString path = temp.filePath("empty.dbc");
        // Both passes write to the same path, and the second write replaces the first.
        writeFileAtomic(path, text);
        const CliRun run = runImport({ path, folder.path(), "--receive" });
        EXPECT_EQ(run.exitCode, 1);
        // The error names the file in the platform's native path form.
        EXPECT_TRUE(run.errText().contains("no message in " + QDir::toNativeSeparators(path)))
            << run.errText().toStdString();
        // No summary is printed when the import fails.
        EXPECT_FALSE(run.outText().contains("frame(s)"));
    }
}

} // namespace
