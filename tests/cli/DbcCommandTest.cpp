#include "support/CliRunner.h"
#include "support/ConfigFolder.h"
#include "support/TempDir.h"

#include "check/ConfigurationCheck.h"
#include "localization/StringTable.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace mw;
using namespace mw::test;

namespace {

const QString NetworkDbc = QStringLiteral(MELDWERK_FIXTURES_DIR "/dbc/network.dbc");
const QByteArray EthernetDevice = "<Select_Device>DEVICE WITH ETHERNET PORT</Select_Device>";

CliRun runImport(const QStringList &args)
{
    return runCli(QStringList { "dbc-import" } + args);
}

ConfigurationTables tablesOf(const ConfigFolder &folder)
{
    StringTable strings;
    strings.Load_Default_Texts();
    return checkConfiguration(folder.path(), strings).tables;
}

// Frames and registers of one direction as comparable text.
QStringList describe(const ConfigDirection &direction)
{
    QStringList lines;
    for (const ConfigFrame &f : direction.frames)
        lines << QStringLiteral("frame %1 %2 %3 %4 %5")
                     .arg(f.position)
                     .arg(f.cobId, f.type)
                     .arg(f.dimension)
                     .arg(f.mnemonic);
    for (const ConfigRegister &r : direction.registers) {
        lines << QStringLiteral("register %1 on %2 hi %3 lo %4 send %5")
                     .arg(r.index)
                     .arg(r.framePosition)
                     .arg(r.hiPart)
                     .arg(r.loPart)
                     .arg(r.sendOnWrite);
    }
    return lines;
}

TEST(DbcImportCommand, AppendsFramesAndRegistersAfterTheTableAndListsWhatWasSkipped)
{
    const ConfigFolder folder;
    folder.parGen(EthernetDevice);
    folder.receiveFrames(R"x(<row CobID="0x100" CobType="2.0A (11 bits)" Dimensin="2" Mnemonic="Old"/>)x");
    folder.receiveMapping(R"x(<row Index="101" NrPdo="1" PosComp="2"/>)x");

    const CliRun run = runImport({ NetworkDbc, folder.path(), "--receive", "--map-signals", "100" });
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    const QString out = run.outText();
    EXPECT_TRUE(out.contains("added frame 2: 0x181 2.0A (11 bits), 8 byte(s), EngineStatus")) << out.toStdString();
    EXPECT_TRUE(out.contains("skipped: 0x600 FdFrame")) << out.toStdString();
    EXPECT_TRUE(out.contains("Diagnostics.Mode: a multiplexed signal")) << out.toStdString();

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
        }));
    // The other columns read as a file row without them would.
    const QString frames = QString::fromUtf8(folder.read("RCobDef.xml"));
    EXPECT_TRUE(frames.contains(R"x(<row CobID="0x181" CobType="2.0A (11 bits)" Dimensin="8" TimeOut_Time="0" )x"
                                R"x(TimeOut="N" RTR="N" TimeRTR="" DefaultValues="" Mnemonic="EngineStatus"/>)x"))
        << frames.toStdString();
    EXPECT_TRUE(tables.transmit.frames.isEmpty());
}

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
    const QMap<QString, QByteArray> before = folder.readFolder();

    struct Case {
        QStringList args;
        int exitCode;
        const char *message;
    };
    const QString dir = folder.path();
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
        EXPECT_TRUE(run.errText().contains(c.message)) << run.errText().toStdString();
    }
    EXPECT_EQ(folder.readFolder(), before);
}

TEST(DbcExportCommand, ImportExportImportGivesTheSameFramesAndRegisters)
{
    const TempDir temp;
    const ConfigFolder first;
    first.parGen(EthernetDevice);
    ASSERT_EQ(runImport({ NetworkDbc, first.path(), "--receive", "--map-signals", "100" }).exitCode, 0);

    const QString exported = temp.filePath("out.dbc");
    const CliRun exportRun = runCli({ "dbc-export", first.path(), exported });
    ASSERT_EQ(exportRun.exitCode, 0) << exportRun.errText().toStdString();
    EXPECT_TRUE(exportRun.outText().contains("3 message(s) written to")) << exportRun.outText().toStdString();

    const ConfigFolder second;
    second.parGen(EthernetDevice);
    const CliRun again = runImport({ exported, second.path(), "--receive", "--map-signals", "100" });
    ASSERT_EQ(again.exitCode, 0) << again.errText().toStdString();

    const QStringList firstTables = describe(tablesOf(first).receive);
    EXPECT_EQ(firstTables.size(), 3 + 5);
    EXPECT_EQ(describe(tablesOf(second).receive), firstTables);
    EXPECT_EQ(second.read("RCobDef.xml"), first.read("RCobDef.xml"));
    EXPECT_EQ(second.read("RInfoCob.xml"), first.read("RInfoCob.xml"));

    // Usage and failure.
    EXPECT_EQ(runCli({ "dbc-export", first.path() }).exitCode, 2);
    EXPECT_EQ(runCli({ "dbc-export", first.path() + "/nowhere", exported }).exitCode, 1);
    EXPECT_EQ(runCli({ "dbc-export", first.path(), temp.filePath("no/such/folder/out.dbc") }).exitCode, 1);
}

} // namespace
