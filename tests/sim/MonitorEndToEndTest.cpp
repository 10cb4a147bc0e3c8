// meldwerk-cli monitor on Qt's virtual CAN bus: meldwerk-sim sends the
// configuration's transmit frames and answers nothing else, a node of the
// test adds what a plant gets wrong, and the recorded log replayed gives the
// same table. Each test has its own bus port on 127.0.0.1.
#include "support/CliRunner.h"
#include "support/SimProcess.h"
#include "support/TestPaths.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace mw::test;

namespace {

QJsonObject monE2eRow(const QJsonObject &report, const QString &identifier)
{
    for (const QJsonValue &row : report.value(QStringLiteral("rows")).toArray()) {
        if (row.toObject().value(QStringLiteral("identifier")).toString() == identifier)
            return row.toObject();
    }
    return {};
}

QStringList monE2eFindingKinds(const QJsonObject &report, const QString &identifier)
{
    QStringList kinds;
    for (const QJsonValue &f : report.value(QStringLiteral("findings")).toArray()) {
        const QJsonValue id = f.toObject().value(QStringLiteral("identifier"));
        if ((identifier.isEmpty() && id.isNull()) || id.toString() == identifier)
            kinds.append(f.toObject().value(QStringLiteral("kind")).toString());
    }
    return kinds;
}

// The rows without what depends on the moment they were read.
QJsonArray monE2eStableRows(const QJsonObject &report)
{
    QJsonArray rows;
    for (const QJsonValue &row : report.value(QStringLiteral("rows")).toArray()) {
        QJsonObject o = row.toObject();
        o.remove(QStringLiteral("period"));
        rows.append(o);
    }
    return rows;
}

TEST(MonitorEndToEnd, JudgesTheVirtualBusAndTheRecordedLogAlike)
{
    const ConfigFolder folder = basicConfiguration();
    const quint16 busPort = freePort();
    const QString bus = QStringLiteral("virtualcan:") + virtualBus(busPort);
    // The node joins first, so the bus is there for both programs.
    QString why;
    std::unique_ptr<QCanBusDevice> node(
        QCanBus::instance()->createDevice(QStringLiteral("virtualcan"), virtualBus(busPort), &why));
    ASSERT_TRUE(node) << why.toStdString();
    ASSERT_TRUE(node->connectDevice());
    waitFor([&] { return node->state() == QCanBusDevice::ConnectedState; }, 5000);
    ASSERT_EQ(node->state(), QCanBusDevice::ConnectedState);

    const QString recorded = folder.filePath(QStringLiteral("bus.log"));
    Process monitor(mw::test::cliProgram(),
        { QStringLiteral("monitor"), folder.path(), QStringLiteral("--can"), bus, QStringLiteral("--duration"),
            QStringLiteral("4"), QStringLiteral("--record"), recorded, QStringLiteral("--json") });
    waitFor([&] { return monitor.err().contains(QLatin1String("watching")); }, 10000);
    ASSERT_TRUE(monitor.err().contains(QLatin1String("watching"))) << monitor.err().toStdString();
    // The simulator sends 0x201 on its 250 ms timer and polls 0x281.
    auto sim = startSim(mw::test::simProgram(),
        { folder.path(), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(freePort()),
            QStringLiteral("--can"), bus });

    const auto send = [&](quint32 id, const char *hex, bool extended = false) {
        QCanBusFrame f(id, QByteArray::fromHex(hex));
        f.setExtendedFrameFormat(extended);
        ASSERT_TRUE(node->writeFrame(f));
    };
    // The node's frames every 100 ms until the monitor ends, and once each
    // what a plant gets wrong.
    QDeadlineTimer deadline(20000);
    for (int i = 0; monitor.process().state() != QProcess::NotRunning && !deadline.hasExpired(); ++i) {
        send(0x181, "A1B2C3D4E5F60718");
        send(0x281, "01020304");
        send(0x300, "FF");
        if (i == 5) {
            send(0x181, "0102"); // shorter than its Dimension 8
            send(0x281, "01020304", true); // a 29-bit identifier where the table has 11-bit
            send(0x705, "7F"); // node 5's heartbeat: pre-operational
        }
        waitFor([&] { return monitor.process().state() == QProcess::NotRunning; }, 100);
    }
    ASSERT_EQ(monitor.process().state(), QProcess::NotRunning);
    EXPECT_EQ(monitor.process().exitCode(), 0) << monitor.err().toStdString();
    sim->stop();
    node->disconnectDevice();

    const QJsonObject live = QJsonDocument::fromJson(monitor.out().toUtf8()).object();
    ASSERT_FALSE(live.isEmpty()) << monitor.out().toStdString();
    const QJsonObject drive = monE2eRow(live, QStringLiteral("0x181"));
    EXPECT_GE(drive.value(QStringLiteral("count")).toInt(), 6);
    EXPECT_EQ(drive.value(QStringLiteral("role")).toString(), QStringLiteral("receive"));
    // The registers come from the last frame the converter took, not the short one.
    const QJsonArray registers = drive.value(QStringLiteral("registers")).toArray();
    ASSERT_EQ(registers.size(), 2);
    EXPECT_EQ(registers[0].toObject().value(QStringLiteral("address")).toInt(), 100);
    EXPECT_EQ(registers[0].toObject().value(QStringLiteral("value")).toInt(), 0xA1B2);
    EXPECT_EQ(registers[1].toObject().value(QStringLiteral("value")).toInt(), 0xC3D4);
    // The simulator's own frames: its timer frame and its remote requests.
    const QJsonObject setPoints = monE2eRow(live, QStringLiteral("0x201"));
    EXPECT_EQ(setPoints.value(QStringLiteral("role")).toString(), QStringLiteral("transmit"));
    EXPECT_GE(setPoints.value(QStringLiteral("count")).toInt(), 3);
    EXPECT_EQ(setPoints.value(QStringLiteral("data")).toString(), QStringLiteral("AA 55 00 00 00 00 00 00"));
    EXPECT_GE(monE2eRow(live, QStringLiteral("0x281")).value(QStringLiteral("remoteCount")).toInt(), 10);

    EXPECT_EQ(monE2eFindingKinds(live, QStringLiteral("0x181")), QStringList { QStringLiteral("short") });
    EXPECT_EQ(monE2eFindingKinds(live, QStringLiteral("0x300")), QStringList { QStringLiteral("in_no_table") });
    EXPECT_EQ(monE2eFindingKinds(live, QStringLiteral("0x00000281")), QStringList { QStringLiteral("other_type") });
    EXPECT_EQ(monE2eFindingKinds(live, QStringLiteral("0x705")), QStringList { QStringLiteral("node_state") });
    EXPECT_EQ(monE2eFindingKinds(live, QString()), QStringList { QStringLiteral("pre_operational") });
    EXPECT_TRUE(live.value(QStringLiteral("neverSeen")).toArray().isEmpty());

    // The recorded log, judged later, gives the same table.
    const CliRun replayed = runCli(
        { QStringLiteral("monitor"), folder.path(), QStringLiteral("--replay"), recorded, QStringLiteral("--json") });
    EXPECT_EQ(replayed.exitCode, 0) << replayed.errText().toStdString();
    const QJsonObject again = QJsonDocument::fromJson(replayed.out).object();
    EXPECT_EQ(monE2eStableRows(again), monE2eStableRows(live));
    EXPECT_EQ(again.value(QStringLiteral("frames")), live.value(QStringLiteral("frames")));
}

} // namespace
