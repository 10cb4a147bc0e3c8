// An EDS file imported with meldwerk-cli eds-import and run in meldwerk-sim
// on Qt's virtual CAN bus: the device's TPDO, sent by a node on the bus, gives
// the registers mbpoll reads in the words of its objects, and the NMT start
// frame goes out on the bus. Everything runs on 127.0.0.1.
#include "support/CliRunner.h"
#include "support/SimProcess.h"
#include "support/TestPaths.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>

using namespace mw::test;

namespace {

TEST(EdsEndToEnd, ImportedTpdoGivesTheRegistersAndTheNmtStartGoesOut)
{
    // A device with an Ethernet port (On Timer and Default Values), 11-bit
    // identifiers, slave address 7, no time-outs, no frames yet.
    ConfigFolder folder;
    folder.copyFixture();
    QByteArray parGen = folder.read(QStringLiteral("ParGen.xml"));
    parGen.replace("Device Without Ethernet Port", "DEVICE WITH ETHERNET PORT");
    parGen.replace("<TO_ModReg>100</TO_ModReg>", "<TO_ModReg>0</TO_ModReg>");
    parGen.replace("<TimeOut_Data>1000</TimeOut_Data>", "<TimeOut_Data>0</TimeOut_Data>");
    folder.write(QStringLiteral("ParGen.xml"), parGen);
    for (const char *name : { "RCobDef.xml", "TCobDef.xml", "RInfoCob.xml", "TInfoCob.xml" })
        QFile::remove(folder.filePath(QLatin1String(name)));

    const CliRun imported = runCli({ "eds-import", fixturesDir() + "/eds/drive.eds", folder.path(), "--node", "5",
        "--pdos", "tpdo1,rpdo1", "--map-registers", "300", "--nmt-start", "100" });
    ASSERT_EQ(imported.exitCode, 0) << imported.errText().toStdString();
    // The summary says which register holds the low word of the 32-bit position.
    EXPECT_TRUE(imported.outText().contains("register 301 on receive frame 1 (high byte 4, low byte 3): TPDO1 of node "
                                            "5, 0x6064sub0 Position actual value, low word"))
        << imported.outText().toStdString();
    EXPECT_TRUE(imported.outText().contains("the lowest index holds the low word"));

    const quint16 port = freePort();
    const quint16 busPort = freePort();
    auto sim = startSim(simProgram(),
        { folder.path(), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--can"),
            QStringLiteral("virtualcan:") + virtualBus(busPort) });
    ASSERT_TRUE(sim->waitForOutput(QStringLiteral("CAN: virtualcan:"))) << sim->err().toStdString();

    QString why;
    std::unique_ptr<QCanBusDevice> node(
        QCanBus::instance()->createDevice(QStringLiteral("virtualcan"), virtualBus(busPort), &why));
    ASSERT_TRUE(node) << why.toStdString();
    QList<QCanBusFrame> heard;
    QObject::connect(node.get(), &QCanBusDevice::framesReceived, [&] {
        while (node->framesAvailable() > 0)
            heard.append(node->readFrame());
    });
    ASSERT_TRUE(node->connectDevice());
    waitFor([&] { return node->state() == QCanBusDevice::ConnectedState; }, 5000);
    ASSERT_EQ(node->state(), QCanBusDevice::ConnectedState);

    // The converter starts node 5: NMT "start remote node" (1) for node 5.
    waitFor(
        [&] {
            return std::any_of(heard.cbegin(), heard.cend(), [](const QCanBusFrame &f) { return f.frameId() == 0; });
        },
        10000);
    const auto nmt = std::find_if(heard.cbegin(), heard.cend(), [](const QCanBusFrame &f) { return f.frameId() == 0; });
    ASSERT_NE(nmt, heard.cend());
    EXPECT_EQ(nmt->payload(), QByteArray::fromHex("0105"));
    EXPECT_FALSE(nmt->hasExtendedFrameFormat());

    // TPDO1 of node 5: statusword 0x0637, position 0x12345678 (-> registers
    // 300, then 301 low word and 302 high word), little-endian on the bus.
    ASSERT_TRUE(node->writeFrame(QCanBusFrame(0x185, QByteArray::fromHex("370678563412"))));
    QList<int> values;
    waitFor(
        [&] {
            values = mbpollHoldingRegisters(port, 300, 3);
            return values == QList<int> { 0x0637, 0x5678, 0x1234 };
        },
        10000);
    EXPECT_EQ(values, (QList<int> { 0x0637, 0x5678, 0x1234 }));
    node->disconnectDevice();
    sim->stop();
}

} // namespace
