/*
 * Tests the eds-import command, which reads a CANopen device description for one or more node ids.
 * It adds frames to both the receive and the transmit table, maps the PDO entries to registers and
 * can add an NMT start frame sent on a timer. The first test traces the full printed summary, the
 * exact rows written and a clean configuration check afterwards. It then shows that a second
 * import changes nothing. The second test runs a set of invalid inputs and requires the folder to
 * stay byte-for-byte the same after each one.
 */
#include "support/CliRunner.h"
#include "support/ConfigFolder.h"

#include "check/ConfigurationCheck.h"
#include "support/TestPaths.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace mw;
using namespace mw::test;

namespace {

QString edsCommandFixture(const char *name)
{
    return fixturesDir() + QStringLiteral("/eds/") + QLatin1String(name);
}

const QByteArray EdsCommandEthernet = "<Select_Device>DEVICE WITH ETHERNET PORT</Select_Device>";

CliRun runEdsImport(const QStringList &args)
{
    return runCli(QStringList { "eds-import" } + args);
}

TEST(EdsImportCommand, ImportsBothTablesWithRegistersAndPrintsTheSummary)
{
    // A whole configuration of the device with an Ethernet port, without frames.
    const ConfigFolder folder;
    // The fixture's settings are switched to the device with an Ethernet port, and all four frame
    // and mapping tables are removed, so the import starts from empty tables.
    folder.copyFixture();
    QByteArray parGen = folder.read(QStringLiteral("ParGen.xml"));
    parGen.replace("Device Without Ethernet Port", "DEVICE WITH ETHERNET PORT");
    folder.write(QStringLiteral("ParGen.xml"), parGen);
    for (const char *name : { "RCobDef.xml", "TCobDef.xml", "RInfoCob.xml", "TInfoCob.xml" })
        QFile::remove(folder.filePath(QLatin1String(name)));
    // Node 3, registers proposed from 40 upward, and an NMT start frame every 500 ms.
    const CliRun run = runEdsImport({ edsCommandFixture("io-module.dcf"), folder.path(), "--node", "3",
        "--map-registers", "40", "--nmt-start", "500" });
    ASSERT_EQ(run.exitCode, 0) << run.errText().toStdString();
    // The DCF's values: TPDO1 on 0x190 and event-driven, TPDO2 switched on for the node.
    EXPECT_EQ(run.outText(),
        "transmit frame 1: 0x000 2.0A (11 bits), 2 byte(s), NMT start N3\n"
        "  NMT start \"1,3\" every 500 ms: a CANopen device sends its PDOs only when Operational, and the converter "
        "is the NMT master that switches it on\n"
        "receive frame 1: 0x190 2.0A (11 bits), 2 byte(s), IO 16DI/8DO N3 TPDO1\n"
        "receive frame 2: 0x283 2.0A (11 bits), 4 byte(s), IO 16DI/8DO N3 TPDO2\n"
        "transmit frame 2: 0x203 2.0A (11 bits), 1 byte(s), IO 16DI/8DO N3 RPDO1\n"
        "register 40 on receive frame 1 (byte 1): TPDO1 of node 3, 0x6000sub1 Inputs 1-8\n"
        "register 41 on receive frame 1 (byte 2): TPDO1 of node 3, 0x6000sub2 Inputs 9-16\n"
        "register 42 on receive frame 2 (high byte 2, low byte 1): TPDO2 of node 3, 0x6401sub1 Analogue input 1\n"
        "register 43 on receive frame 2 (high byte 4, low byte 3): TPDO2 of node 3, 0x6401sub2 Analogue input 2\n"
        "register 44 on transmit frame 2 (byte 1): RPDO1 of node 3, 0x6200sub1 Outputs 1-8\n"
        "2 receive frame(s), 2 transmit frame(s) and 5 register(s) added\n")
        << run.outText().toStdString();
    const QString transmit = QString::fromUtf8(folder.read("TCobDef.xml"));
    // The NMT start frame uses Cob-ID 0 with 2 bytes. "1,3" is the NMT command 1 (start remote
    // node) followed by node 3, and it is sent on a 500 ms timer.
    EXPECT_TRUE(transmit.contains(R"x(<row CobID="0x000" CobType="2.0A (11 bits)" Dimensin="2" RTR="N" OnChange="N" )x"
                                  R"x(OnTimer="Y" Timer="500" DefaultValues="1,3" Mnemonic="NMT start N3"/>)x"))
        << transmit.toStdString();
    // The output's default from the DCF's ParameterValue (0xA5).
    EXPECT_TRUE(transmit.contains(R"x(Timer="0" DefaultValues="165" Mnemonic="IO 16DI/8DO N3 RPDO1")x"))
        << transmit.toStdString();
    // The receive mapping is fixed to the byte. PosComp 33 is high byte 2 with low byte 1, and 67
    // is high byte 4 with low byte 3. Register 44 belongs to the transmit mapping, so it does not
    // appear here.
    EXPECT_EQ(QString::fromUtf8(folder.read("RInfoCob.xml")),
        R"x(<RInfoCob><row Index="40" NrPdo="1" PosComp="1"/><row Index="41" NrPdo="1" PosComp="2"/>)x"
        R"x(<row Index="42" NrPdo="2" PosComp="33"/><row Index="43" NrPdo="2" PosComp="67"/></RInfoCob>)x"
        "<!--SW_VERSION = 2.001-->");
    // The whole configuration checks without an error.
    EXPECT_FALSE(checkConfiguration(folder.path()).hasErrors());

    // A second import of the same file adds nothing and writes nothing.
    const QMap<QString, QByteArray> before = folder.readFolder();
    // The repeat import omits --map-registers and --nmt-start, and it still finds its frames
    // already present.
    const CliRun again = runEdsImport({ edsCommandFixture("io-module.dcf"), folder.path(), "--node", "3" });
    ASSERT_EQ(again.exitCode, 0) << again.errText().toStdString();
    EXPECT_TRUE(again.outText().contains("0x190: the identifier is already in the table (frame 1)"));
    EXPECT_EQ(folder.readFolder(), before);
}

TEST(EdsImportCommand, RefusesWithoutWritingAnything)
{
    const ConfigFolder folder;
    folder.parGen(EdsCommandEthernet);
    folder.receiveFrames(R"x(<row CobID="0x100" CobType="2.0A (11 bits)" Dimensin="2" Mnemonic=""/>)x");
    const QString bad = folder.write("bad.eds", "[DeviceInfo]\nProductName=X\n[1800sub1]\nDefaultValue=0x18Q\n");
    const QString broken = folder.write("broken.eds", "[DeviceInfo]\nthis is no key\n");
    // Unlike the DBC test, the snapshot is compared after every case, so each case names itself on
    // failure.
    const QMap<QString, QByteArray> before = folder.readFolder();
    const QString dir = folder.path();
    const QString drive = edsCommandFixture("drive.eds");
    struct Case {
        QStringList args;
        int exitCode;
        const char *message;
    };
    // Exit code 1 marks a file that cannot be read or parsed, and exit code 2 marks wrong options.
    // Node ids run from 1 to 127, register indexes from 0 to 65535, and --nmt-start needs a number
    // of milliseconds.
    const Case cases[] = {
        { { bad, dir, "--node", "5" }, 1, "at line 4, [1800sub1] DefaultValue: \"0x18Q\" is not a number" },
        { { broken, dir, "--node", "5" }, 1, "at line 2: \"this is no key\" is neither a comment" },
        { { drive, dir }, 2, "--node is needed" },
        { { drive, dir, "--node", "128" }, 2, "--node: \"128\" is not a node id (1 to 127)" },
        { { drive, dir, "--node", "2,2" }, 2, "--node: 2 is given twice" },
        { { drive, dir, "--node", "5", "--pdos", "tpdo1,xpdo2" }, 2, "--pdos: \"xpdo2\" is not a PDO" },
        { { drive, dir, "--node", "5", "--map-registers", "70000" }, 2, "is not a register index (0 to 65535)" },
        { { drive, dir, "--node", "5", "--nmt-start", "0" }, 2, "--nmt-start must be a number of milliseconds" },
        { { dir + "/missing.eds", dir, "--node", "5" }, 1, "missing.eds" },
    };
    for (const Case &c : cases) {
        const CliRun run = runEdsImport(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
        EXPECT_TRUE(run.errText().contains(QString::fromUtf8(c.message))) << run.errText().toStdString();
        EXPECT_EQ(folder.readFolder(), before) << c.message;
    }
}

} // namespace
