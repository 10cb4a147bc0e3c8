// The live view's Modbus client link and poller in this process, against
// meldwerk-sim and a server that never answers, over TCP on 127.0.0.1.
#include "QtModbusLink.h"
#include "live/LivePoller.h"
#include "support/SimProcess.h"
#include "support/TestPaths.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace mw;
using namespace mw::test;

namespace {

// The basic fixture's registers.
QList<LiveRegister> basicRegisters()
{
    return { { Direction::Receive, 100 }, { Direction::Receive, 101 }, { Direction::Receive, 102 },
        { Direction::Transmit, 200 }, { Direction::Transmit, 201 } };
}

ModbusEndpoint loopback(quint16 port)
{
    ModbusEndpoint endpoint;
    endpoint.tcp = { QStringLiteral("127.0.0.1"), port };
    endpoint.line.slaveAddress = 7;
    return endpoint;
}

std::optional<quint16> value(const LivePoller &poller, Direction direction, quint16 address)
{
    const LiveValue *v = poller.snapshot().find(direction, address);
    return v ? v->value : std::nullopt;
}

TEST(LiveLinkEndToEnd, ReadsWritesAndComesBackWithTheSimulator)
{
    const ConfigFolder folder = basicConfiguration();
    const quint16 port = freePort();
    const QStringList simArgs { folder.path(), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port),
        QStringLiteral("-v") };
    auto sim = startSim(mw::test::simProgram(), simArgs);

    QtModbusLink link(loopback(port));
    LivePoller poller(link, RequestPlan(basicRegisters(), PlanOptions()));
    poller.setPeriod(50);
    poller.start();
    waitFor([&] { return poller.snapshot().polls >= 2; }, 10000);
    ASSERT_GE(poller.snapshot().polls, 2u);
    EXPECT_EQ(value(poller, Direction::Receive, 100), quint16(0x0102));
    EXPECT_EQ(value(poller, Direction::Receive, 101), quint16(0x0304));
    // 100-102 and 200-201: two reads a poll, no exception.
    EXPECT_EQ(poller.snapshot().exceptions, 0u);
    EXPECT_EQ(poller.snapshot().connection, LiveConnection::Polling);

    // Register 200 is marked Send on Write and feeds bytes 1 and 2 of frame 0x201.
    QStringList failures;
    QObject::connect(&poller, &LivePoller::writeFinished,
        [&](quint16, quint16, const Phrase &failure) { failures.append(failure.english()); });
    ASSERT_TRUE(poller.writeRegister(200, 0xABCD));
    waitFor([&] { return !failures.isEmpty() && value(poller, Direction::Transmit, 200) == quint16(0xABCD); }, 10000);
    EXPECT_EQ(failures, QStringList { QString() });
    EXPECT_EQ(value(poller, Direction::Transmit, 200), quint16(0xABCD));
    EXPECT_TRUE(sim->waitForOutput(QStringLiteral("Modbus 06 00 C8 AB CD -> 06 00 C8 AB CD"), 5000))
        << "one write with function 6:\n"
        << sim->out().toStdString();
    EXPECT_TRUE(sim->waitForOutput(QStringLiteral("CAN out 0x201 [8] AB CD"), 5000)) << sim->out().toStdString();

    // The device goes away; the poller says so and keeps trying.
    sim->stop();
    waitFor([&] { return poller.snapshot().connection == LiveConnection::Reconnecting; }, 10000);
    ASSERT_EQ(poller.snapshot().connection, LiveConnection::Reconnecting);
    EXPECT_EQ(poller.snapshot().find(Direction::Receive, 100)->failure.english(), QStringLiteral("connection lost"));
    EXPECT_EQ(value(poller, Direction::Receive, 100), quint16(0x0102)) << "the last value stays";
    waitFor([] { return false; }, 300);
    EXPECT_FALSE(poller.snapshot().connectionProblem.isEmpty());

    // It comes back (a new simulator: register 200 has its default again).
    sim = startSim(mw::test::simProgram(), simArgs);
    waitFor([&] { return value(poller, Direction::Transmit, 200) != quint16(0xABCD); }, 10000);
    EXPECT_EQ(poller.snapshot().connection, LiveConnection::Polling);
    EXPECT_NE(value(poller, Direction::Transmit, 200), quint16(0xABCD));
    EXPECT_TRUE(poller.snapshot().find(Direction::Receive, 100)->failure.isEmpty());
    poller.stop();
    sim->stop();
}

TEST(LiveLinkEndToEnd, ASilentDeviceGivesTimeOutsOneRequestAtATime)
{
    // Takes the connection and every request, answers none.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket *> clients;
    QByteArray received;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *s = silent.nextPendingConnection()) {
            clients.append(s);
            QObject::connect(s, &QTcpSocket::readyRead, [&received, s] { received += s->readAll(); });
        }
    });

    ModbusEndpoint endpoint = loopback(silent.serverPort());
    endpoint.timeoutMs = 100;
    QtModbusLink link(endpoint);
    LivePoller poller(link, RequestPlan(basicRegisters(), PlanOptions()));
    poller.setPeriod(20);
    poller.start();
    waitFor([&] { return poller.snapshot().timeOuts >= 4; }, 10000);
    const LiveSnapshot snapshot = poller.snapshot();
    ASSERT_GE(snapshot.timeOuts, 4u);
    EXPECT_EQ(snapshot.connection, LiveConnection::Polling);
    EXPECT_EQ(snapshot.find(Direction::Receive, 100)->failure.english(), QStringLiteral("time-out"));
    // A Modbus TCP read request is 12 bytes. Never more than one waits for
    // an answer: the requests sent are the time-outs, and at most the one
    // under way.
    waitFor([] { return false; }, 20);
    const qsizetype requests = received.size() / 12;
    const qsizetype timeOuts = qsizetype(poller.snapshot().timeOuts);
    EXPECT_GE(requests, timeOuts);
    EXPECT_LE(requests, timeOuts + 1);
    poller.stop();
    EXPECT_EQ(clients.size(), 1) << "one connection, kept through the time-outs";
}

} // namespace
