// meldwerk-sim from the outside: started as a process on a configuration and
// talked to only through tools no one here wrote (mbpoll, canbusutil, socat)
// and Qt's own CAN bus. Everything runs on 127.0.0.1; every process the tests
// start is ended by its id and bounded in time.
#include "support/SimProcess.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

using namespace mw::test;

namespace {

const QString CanBusUtil = QStringLiteral("/usr/lib/qt6/bin/canbusutil");

// mbpoll options for Modbus TCP to the given port and slave address (7, the configuration's, by
// default). "-0" makes the register numbers given the addresses sent on the wire, "-1" polls once
// and exits, and "-o 2" waits two seconds for an answer.
QStringList tcpArgs(quint16 port, int slave = 7)
{
    return { QStringLiteral("-m"), QStringLiteral("tcp"), QStringLiteral("-p"), QString::number(port),
        QStringLiteral("-a"), QString::number(slave), QStringLiteral("-0"), QStringLiteral("-1"), QStringLiteral("-o"),
        QStringLiteral("2") };
}

// Reads `count` registers from `start` with mbpoll; empty on failure.
QList<int> mbpollRead(const QStringList &connection, const QString &target, int start, int count,
    const QString &type = QStringLiteral("4"), ToolRun *result = nullptr)
{
    // The request is the connection options, then "-t" with the type ("4" holding registers, "3"
    // input registers), the start, the count and last the host or serial device.
    const ToolRun r = run(QStringLiteral("mbpoll"),
        connection
            + QStringList { QStringLiteral("-t"), type, QStringLiteral("-r"), QString::number(start),
                QStringLiteral("-c"), QString::number(count), target });
    // The whole run is handed back so a caller can look for the exception text when no values came
    // back.
    if (result)
        *result = r;
    return mbpollValues(r.out);
}

// Receive registers 100-101 show frame 0x181's defaults, a transmit register holds what a master
// wrote, and unmapped addresses, unserved functions and malformed requests each get their Modbus
// exception.
TEST(SimEndToEnd, ModbusTcpReadsWritesAndExceptions)
{
    const ConfigFolder folder = basicConfiguration();
    const quint16 port = freePort();
    // Only "--tcp" and no "--can", so no frame can change the receive registers from their
    // defaults.
    auto sim = startSim(
        mw::test::simProgram(), { folder.path(), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port) });
    // The lines after "running" may arrive a moment later.
    EXPECT_TRUE(sim->waitForOutput(QStringLiteral("Modbus TCP: listening on 127.0.0.1:%1, slave address 7").arg(port)));
    const QStringList tcp = tcpArgs(port);
    const QString host = QStringLiteral("127.0.0.1");

    // The Default Values 1..8 of frame 0x181 before any frame.
    EXPECT_EQ(mbpollRead(tcp, host, 100, 2), (QList<int> { 0x0102, 0x0304 }));
    // 200 feeds bytes 1 and 2 of the transmit frame, 201 bytes 3 and 4.
    const ToolRun written = run(QStringLiteral("mbpoll"),
        tcp + QStringList { QStringLiteral("-r"), QStringLiteral("201"), host, QStringLiteral("4660") });
    // 4660 is 0x1234, written as one register to 201 and read back unchanged.
    EXPECT_EQ(written.exitCode, 0) << written.out.toStdString() << written.err.toStdString();
    EXPECT_EQ(mbpollRead(tcp, host, 201, 1), QList<int> { 4660 });

    ToolRun failed;
    // 103 is just past the mapped receive registers, so the device answers exception 2, which
    // mbpoll reports as "Illegal data address".
    EXPECT_TRUE(mbpollRead(tcp, host, 103, 1, QStringLiteral("4"), &failed).isEmpty());
    EXPECT_TRUE((failed.out + failed.err).contains(QLatin1String("Illegal data address"))) << failed.out.toStdString();
    // Input registers are not served by this configuration.
    EXPECT_TRUE(mbpollRead(tcp, host, 100, 1, QStringLiteral("3"), &failed).isEmpty());
    EXPECT_TRUE((failed.out + failed.err).contains(QLatin1String("Illegal function"))) << failed.out.toStdString();

    // Requests that are not Modbus as the converter knows it: each gets its
    // exception, and the server goes on serving.
    QTcpSocket socket;
    // A raw socket, because mbpoll will not send these requests.
    socket.connectToHost(host, port);
    ASSERT_TRUE(socket.waitForConnected(5000));
    // Each answer is the function code with its high bit set and an exception code. 0x2B becomes
    // 0xAB with 01, illegal function. 255 registers exceed what one read may ask, so 0x83 03. A
    // write of one register that gives a byte count of 4 gets 0x90 03. A write to receive register
    // 100 (0x0064) gets 0x86 02.
    const struct {
        QByteArray pdu;
        QByteArray answer;
    } bad[] = {
        { QByteArray::fromHex("2B0E0100"), QByteArray::fromHex("AB01") }, // function 43
        { QByteArray::fromHex("03006400FF"), QByteArray::fromHex("8303") }, // 255 registers
        { QByteArray::fromHex("10006400010400010002"), QByteArray::fromHex("9003") }, // byte count for two
        { QByteArray::fromHex("0600640001"), QByteArray::fromHex("8602") }, // a receive register
    };
    // Each request gets its own transaction number, although only the bytes after the header are
    // compared.
    quint16 transaction = 1;
    for (const auto &b : bad) {
        QByteArray adu;
        // MBAP header: transaction big-endian, protocol 0, a one-byte length of PDU size plus one
        // for the unit byte, unit 7. For "2B0E0100" the length is 5. The high length byte is fixed
        // at 0, which holds only for PDUs under 255 bytes.
        adu += char(transaction >> 8);
        adu += char(transaction & 0xFF);
        adu += QByteArray::fromHex("0000");
        adu += char(0);
        adu += char(b.pdu.size() + 1);
        adu += char(7);
        adu += b.pdu;
        socket.write(adu);
        QByteArray answer;
        // 9 bytes are the 7-byte header and a 2-byte exception PDU, the size of every expected
        // answer here. The wait's result is not checked; a short answer fails the comparison
        // below.
        waitFor(
            [&] {
                answer += socket.readAll();
                return answer.size() >= 9;
            },
            5000);
        // mid(7) drops the header, so only function and exception code are compared.
        EXPECT_EQ(answer.mid(7), b.answer) << b.pdu.toHex().toStdString() << " -> " << answer.toHex().toStdString();
        ++transaction;
    }
    // After four exceptions on one connection, a new master still reads the same defaults.
    EXPECT_EQ(mbpollRead(tcp, host, 100, 2), (QList<int> { 0x0102, 0x0304 }));

    // The summary's exception count must start with a nonzero digit, so at least one exception was
    // counted.
    sim->stop();
    EXPECT_EQ(sim->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim->process().exitCode(), 0) << sim->err().toStdString();
    EXPECT_TRUE(sim->out().contains(QRegularExpression(QStringLiteral("Modbus requests \\d+, exceptions [1-9]"))))
        << sim->out().toStdString();
}

// One Modbus TCP frame for unit 7.
QByteArray modbusTcpFrame(quint16 transaction, const QByteArray &pdu)
{
    // Unlike the loop above, the length takes two bytes. For a 5-byte PDU the header ends 00 06
    // 07, and the frame is 12 bytes. An answer has the same header shape, so this also builds the
    // expected replies.
    QByteArray adu;
    adu += char(transaction >> 8);
    adu += char(transaction & 0xFF);
    adu += QByteArray::fromHex("0000");
    adu += char((pdu.size() + 1) >> 8);
    adu += char((pdu.size() + 1) & 0xFF);
    adu += char(7);
    return adu + pdu;
}

// Reads from `socket` until `size` bytes are in (or 5 s have passed).
QByteArray readAnswers(QTcpSocket &socket, qsizetype size)
{
    // TCP may deliver an answer in pieces, so reads are appended. Whatever came is returned even
    // when short, so the comparison shows it.
    QByteArray got;
    waitFor(
        [&] {
            got += socket.readAll();
            return got.size() >= size;
        },
        5000);
    return got;
}

// Masters as a slave meets them on a network: several at once, requests
// split over several writes or sent back to back in one, a master that leaves
// in the middle of a request and one whose frame has a length no frame has.
TEST(SimEndToEnd, ModbusTcpWithSeveralMastersAndBrokenStreams)
{
    const ConfigFolder folder = basicConfiguration();
    const quint16 port = freePort();
    auto sim = startSim(
        mw::test::simProgram(), { folder.path(), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port) });
    // fromHex skips the spaces. "read" asks for 2 registers from 100. "readAnswer" is function 3,
    // byte count 4 and the defaults 0x0102 0x0304. "write" sets 201 (0x00C9) to 0x4321, and a
    // function 6 answer echoes its request.
    const QByteArray read = QByteArray::fromHex("0300640002");
    const QByteArray readAnswer = QByteArray::fromHex("03040102 0304");
    const QByteArray write = QByteArray::fromHex("06 00C9 4321");

    QTcpSocket a, b, leaving;
    for (QTcpSocket *socket : { &a, &b, &leaving }) {
        socket->connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(socket->waitForConnected(5000));
    }
    // 9 of the 12 bytes, the header and two PDU bytes, then a reset. The half frame must not
    // affect the other connections.
    leaving.write(modbusTcpFrame(9, read).left(9));
    ASSERT_TRUE(leaving.waitForBytesWritten(5000));
    leaving.abort();

    // b's request in two writes, with a's three joined in one between them.
    const QByteArray split = modbusTcpFrame(20, read);
    // 5 bytes, not even the 7-byte header, so the server must keep this partial frame for b while
    // serving a.
    b.write(split.left(5));
    ASSERT_TRUE(b.waitForBytesWritten(5000));
    // The third request reads 201 back. The answers must come in order, and "03024321" shows the
    // write took effect before that read.
    a.write(modbusTcpFrame(1, read) + modbusTcpFrame(2, write) + modbusTcpFrame(3, QByteArray::fromHex("0300C90001")));
    const QByteArray expected
        = modbusTcpFrame(1, readAnswer) + modbusTcpFrame(2, write) + modbusTcpFrame(3, QByteArray::fromHex("03024321"));
    const QByteArray answers = readAnswers(a, expected.size());
    EXPECT_EQ(answers, expected) << answers.toHex().toStdString();
    // Only now is b's frame complete; its answer shows the partial bytes were kept across a's
    // traffic.
    b.write(split.mid(5));
    EXPECT_EQ(readAnswers(b, modbusTcpFrame(20, readAnswer).size()), modbusTcpFrame(20, readAnswer));

    // A length of 0 leaves nothing to find the next frame by: the server
    // closes that connection and serves the others.
    b.write(QByteArray::fromHex("0015 0000 0000") + modbusTcpFrame(22, read));
    waitFor([&] { return b.state() == QAbstractSocket::UnconnectedState; }, 5000);
    EXPECT_EQ(b.state(), QAbstractSocket::UnconnectedState);
    EXPECT_TRUE(b.readAll().isEmpty());
    a.write(modbusTcpFrame(4, read));
    EXPECT_EQ(readAnswers(a, modbusTcpFrame(4, readAnswer).size()), modbusTcpFrame(4, readAnswer));
    // 201 still holds 0x4321 from a's write, so closing b lost no state.
    EXPECT_EQ(mbpollRead(tcpArgs(port), QStringLiteral("127.0.0.1"), 201, 1), QList<int> { 0x4321 });

    sim->stop();
    EXPECT_EQ(sim->process().exitCode(), 0) << sim->err().toStdString();
}

// pymodbus, a master no one here wrote either, reads, writes and gets the
// exceptions by their codes.
TEST(SimEndToEnd, PymodbusMaster)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    // Skipped when the module cannot be imported.
    if (run(python, { QStringLiteral("-c"), QStringLiteral("import pymodbus") }).exitCode != 0)
        GTEST_SKIP() << "python3-pymodbus is not installed";
    const ConfigFolder folder = basicConfiguration();
    const quint16 port = freePort();
    auto sim = startSim(
        mw::test::simProgram(), { folder.path(), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port) });
    // pymodbus addresses are the wire addresses, as with mbpoll's "-0". 258 and 772 are 0x0102 and
    // 0x0304, and 4660 and 22136 are 0x1234 and 0x5678. "False" means the write got no error. The
    // exception codes are 2 for the unmapped address and 1 for input registers.
    const QString script = QStringLiteral(R"(
import sys
from pymodbus.client import ModbusTcpClient
c = ModbusTcpClient("127.0.0.1", port=int(sys.argv[1]))
assert c.connect()
print("read", c.read_holding_registers(100, 2, slave=7).registers)
print("write", c.write_registers(200, [0x1234, 0x5678], slave=7).isError())
print("again", c.read_holding_registers(200, 2, slave=7).registers)
print("unmapped", c.read_holding_registers(103, 1, slave=7).exception_code)
print("input", c.read_input_registers(100, 1, slave=7).exception_code)
c.close()
)");
    // The port reaches the script as sys.argv[1].
    const ToolRun r = run(python, { QStringLiteral("-c"), script, QString::number(port) });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("read [258, 772]\nwrite False\nagain [4660, 22136]\nunmapped 2\ninput 1\n"))
        << r.err.toStdString();
}

// Every runtime failure ends with exit code 1 and exactly one stderr line prefixed "meldwerk-sim:
// ".
TEST(SimEndToEnd, ErrorsAreOneLineAndExit1)
{
    const ConfigFolder folder = basicConfiguration();
    // The port in use.
    QTcpServer busy;
    // Port 0 lets the system pick a free port, which stays taken while "busy" lives.
    ASSERT_TRUE(busy.listen(QHostAddress::LocalHost, 0));
    const QString inUse = QStringLiteral("127.0.0.1:%1").arg(busy.serverPort());
    // A damaged image.
    ASSERT_EQ(run(mw::test::cliProgram(), { QStringLiteral("build"), folder.path() }).exitCode, 0);
    QByteArray image = folder.read(QStringLiteral("bin/bank_K60.bin"));
    // XOR with 0x55 changes the byte whatever it held, so the image no longer matches its
    // checksum.
    image[67584 + 2044] = char(image[67584 + 2044] ^ 0x55);
    folder.write(QStringLiteral("bin/bank_K60.bin"), image);
    // An empty folder is neither a configuration folder nor a bin folder.
    TempDir empty;

    const struct {
        QStringList args;
        const char *says;
    } cases[] = {
        { { folder.path(), QStringLiteral("--tcp"), inUse }, "cannot listen for Modbus TCP" },
        // A name might be read as every interface; only addresses are taken.
        { { folder.path(), QStringLiteral("--tcp"), QStringLiteral("nosuchhost.invalid:%1").arg(freePort()) },
            "is not an IP address" },
        { { folder.filePath(QStringLiteral("bin")) }, "checksum" },
        { { empty.path() }, "neither a configuration folder" },
        { { folder.path(), QStringLiteral("--can"), QStringLiteral("nosuchplugin:can0") }, "no CAN plugin" },
        { { folder.path(), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(freePort()),
              QStringLiteral("--replay"), folder.filePath(QStringLiteral("missing.log")) },
            "missing.log" },
        { { folder.path(), QStringLiteral("--rtu"), folder.filePath(QStringLiteral("no-such-tty")) },
            "cannot open the serial device" },
    };
    for (const auto &c : cases) {
        // "--duration 5" bounds the time a case that starts by mistake keeps running.
        const ToolRun r
            = run(mw::test::simProgram(), c.args + QStringList { QStringLiteral("--duration"), QStringLiteral("5") });
        EXPECT_EQ(r.exitCode, 1) << c.says << ": " << r.out.toStdString() << r.err.toStdString();
        // Exactly one newline means one line of error text.
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QLatin1String("meldwerk-sim: "))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << c.says << ": " << r.err.toStdString();
    }
}

// A malformed command line ends at once with exit code 2 and one line, in
// Qt's words where Qt's parser found the fault; --help is Qt's help text.
TEST(SimEndToEnd, UsageErrorsAreOneLineAndExit2)
{
    const ConfigFolder folder = basicConfiguration();
    const QString config = folder.path();
    // Each case pairs arguments with the exact stderr line expected, without its newline.
    const struct {
        QStringList args;
        const char *says;
    } cases[] = {
        { { QStringLiteral("--bogus"), config }, "meldwerk-sim: Unknown option 'bogus'." },
        { { config, QStringLiteral("--tcp") }, "meldwerk-sim: Missing value after '--tcp'." },
        { {}, "meldwerk-sim: give one configuration folder or bin folder (see --help)" },
        { { config, config }, "meldwerk-sim: give one configuration folder or bin folder (see --help)" },
        { { config, QStringLiteral("--tcp"), QStringLiteral("70000") },
            "meldwerk-sim: --tcp needs [HOST:]PORT with a port from 1 to 65535, not \"70000\"" },
        { { config, QStringLiteral("--tcp"), QStringLiteral(":1502") },
            "meldwerk-sim: --tcp needs [HOST:]PORT with a port from 1 to 65535, not \":1502\"" },
        { { config, QStringLiteral("--duration"), QStringLiteral("0") },
            "meldwerk-sim: --duration needs a number of seconds, not \"0\"" },
        { { config, QStringLiteral("--speed"), QStringLiteral("fast") },
            "meldwerk-sim: --speed needs a positive number, not \"fast\"" },
    };
    // Usage errors exit with 2, write exactly one line and nothing to stdout.
    for (const auto &c : cases) {
        const ToolRun r = run(mw::test::simProgram(), c.args);
        EXPECT_EQ(r.exitCode, 2) << c.says << ": " << r.err.toStdString();
        EXPECT_EQ(r.err, QString::fromUtf8(c.says) + u'\n');
        EXPECT_EQ(r.out, QString());
    }
    // The help line names the program as it was started, followed by the tcp option and the
    // argument section.
    const ToolRun help = run(mw::test::simProgram(), { QStringLiteral("--help") });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(
        help.out.startsWith(QStringLiteral("Usage: %1 [options] CONFIG_DIR|BIN_DIR\n").arg(mw::test::simProgram())))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QLatin1String("  --tcp <[HOST:]PORT>")));
    EXPECT_TRUE(help.out.contains(QLatin1String("\nArguments:\n  CONFIG_DIR|BIN_DIR")));
}

TEST(SimEndToEnd, FramesOnTheVirtualBusAndSendOnWrite)
{
    const ConfigFolder folder = basicConfiguration();
    const quint16 port = freePort();
    const quint16 busPort = freePort();
    // "-v" makes the simulator print the "(ignored)" lines counted below.
    auto sim = startSim(mw::test::simProgram(),
        { folder.path(), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--can"),
            QStringLiteral("virtualcan:") + virtualBus(busPort), QStringLiteral("-v") });
    // Waiting for the CAN line means the simulator is on the bus before any frame is sent.
    ASSERT_TRUE(sim->waitForOutput(QStringLiteral("CAN: virtualcan:"))) << sim->err().toStdString();

    // A frame from a node on the bus sets the registers mbpoll reads.
    QString why;
    std::unique_ptr<QCanBusDevice> node(
        QCanBus::instance()->createDevice(QStringLiteral("virtualcan"), virtualBus(busPort), &why));
    ASSERT_TRUE(node) << why.toStdString();
    ASSERT_TRUE(node->connectDevice());
    waitFor([&] { return node->state() == QCanBusDevice::ConnectedState; }, 5000);
    ASSERT_EQ(node->state(), QCanBusDevice::ConnectedState);
    // Registers 100 and 101 take bytes 1-2 and 3-4, so this frame should read as 0xA1B2 and
    // 0xC3D4.
    QCanBusFrame frame(0x181, QByteArray::fromHex("A1B2C3D4E5F60718"));
    ASSERT_TRUE(node->writeFrame(frame));
    QList<int> values;
    // The frame is handled asynchronously, so mbpoll polls until the values appear or 10 s pass.
    waitFor(
        [&] {
            values = mbpollRead(tcpArgs(port), QStringLiteral("127.0.0.1"), 100, 2);
            return values == QList<int> { 0xA1B2, 0xC3D4 };
        },
        10000);
    EXPECT_EQ(values, (QList<int> { 0xA1B2, 0xC3D4 }));

    // A Modbus write to a register marked Send on Write sends its frame; canbusutil hears it.
    Process listener(CanBusUtil, { QStringLiteral("-l"), QStringLiteral("virtualcan"), virtualBus(busPort) });
    QThread::msleep(500); // canbusutil has no ready message; give it time to join the bus
    // 4660 (0x1234) goes to 200. That sends transmit frame 0x201 with 8 bytes, the first two 12
    // 34.
    const ToolRun written = run(QStringLiteral("mbpoll"),
        tcpArgs(port)
            + QStringList {
                QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("127.0.0.1"), QStringLiteral("4660") });
    EXPECT_EQ(written.exitCode, 0) << written.out.toStdString();
    EXPECT_TRUE(listener.waitForOutput(QStringLiteral("12 34"), 10000)) << listener.out().toStdString();
    EXPECT_TRUE(listener.out().contains(QRegularExpression(QStringLiteral("201\\s+\\[8\\]\\s+12 34"))))
        << listener.out().toStdString();

    // Of the other identifier type, or too short: ignored and counted.
    QCanBusFrame other(0x181, QByteArray::fromHex("0000000000000000"));
    other.setExtendedFrameFormat(true);
    node->writeFrame(other);
    node->writeFrame(QCanBusFrame(0x181, QByteArray::fromHex("00")));
    node->writeFrame(QCanBusFrame(0x181, QByteArray()));
    waitFor([&] { return sim->out().count(QLatin1String("(ignored)")) >= 3; }, 5000);
    // Registers 100-101 still hold the earlier frame's values, so none of the three changed them.
    EXPECT_EQ(mbpollRead(tcpArgs(port), QStringLiteral("127.0.0.1"), 100, 2), (QList<int> { 0xA1B2, 0xC3D4 }));
    node->disconnectDevice();
    sim->stop();
    // The closing summary counts the same three frames.
    EXPECT_TRUE(sim->out().contains(QLatin1String("ignored 3"))) << sim->out().toStdString();
}

TEST(SimEndToEnd, AReplayedLogGivesTheRegistersItImpliesAndIsRecorded)
{
    const ConfigFolder folder = basicConfiguration();
    const quint16 port = freePort();
    const QString log = folder.write(QStringLiteral("drive.log"),
        "(1700000000.000000) can0 181#0102030405060708\n"
        "this line is no frame\n"
        "(1700000000.100000) can0 281#AABBCCDD\n"
        "(1700000000.150000) can0 181#ZZ\n"
        "\n"
        "(1700000000.200000) can0 181#1122334455667788\n");
    const QString recorded = folder.filePath(QStringLiteral("out.log"));
    auto sim = startSim(mw::test::simProgram(),
        { folder.path(), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--replay"),
            log, QStringLiteral("--speed"), QStringLiteral("10"), QStringLiteral("--record"), recorded,
            QStringLiteral("-v") });
    QList<int> values;
    waitFor(
        [&] {
            values = mbpollRead(tcpArgs(port), QStringLiteral("127.0.0.1"), 100, 3);
            // 100-101 come from the last 0x181 frame, and 102 from byte 3 of 0x281 (AABBCCDD), so
            // 0x00CC.
            return values == QList<int> { 0x1122, 0x3344, 0x00CC };
        },
        10000);
    EXPECT_EQ(values, (QList<int> { 0x1122, 0x3344, 0x00CC }));
    // The frame 0x281 is polled every 100 ms.
    EXPECT_TRUE(sim->waitForOutput(QStringLiteral("CAN out 0x281 [4] remote request"), 10000));
    sim->stop();
    const QString err = sim->err();
    EXPECT_TRUE(err.contains(QLatin1String("drive.log, line 2: "))) << err.toStdString();
    EXPECT_TRUE(err.contains(QLatin1String("drive.log, line 4: "))) << err.toStdString();
    EXPECT_TRUE(sim->out().contains(QLatin1String("Replaying 3 frames"))) << sim->out().toStdString();

    QFile file(recorded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    // MultilineOption lets ^ and $ match each line. A replayed frame is recorded with the source
    // "sim" and six fraction digits.
    EXPECT_TRUE(text.contains(QRegularExpression(
        QStringLiteral("^\\(\\d+\\.\\d{6}\\) sim 181#1122334455667788$"), QRegularExpression::MultilineOption)))
        << text.toStdString();
    // Its remote requests are recorded too.
    EXPECT_TRUE(text.contains(QLatin1String(" sim 281#R4"))) << text.toStdString();
}

TEST(SimEndToEnd, ModbusRtuOnAPseudoTerminalPair)
{
    const ConfigFolder folder = basicConfiguration();
    // The simulator opens one end; mbpoll and watch use the other.
    const PseudoTerminalPair line;
    const QString device = line.device();
    const QString master = line.master();
    ASSERT_TRUE(QFileInfo::exists(device));

    // 19200 bit/s, even parity, one stop bit, slave address 7.
    auto sim = startSim(mw::test::simProgram(), { folder.path(), QStringLiteral("--rtu"), device });
    // Waiting for the end of the serial line; only the serial server runs, no TCP one.
    EXPECT_TRUE(sim->waitForOutput(QStringLiteral("slave address 7\n")));
    EXPECT_TRUE(sim->out().contains(QLatin1String("Modbus RTU: ")));
    EXPECT_TRUE(sim->out().contains(QLatin1String("19200 bit/s, parity even, 1 stop bit(s), slave address 7")))
        << sim->out().toStdString();
    EXPECT_FALSE(sim->out().contains(QLatin1String("Modbus TCP")));
    // Matches the configuration's 19200 bit/s, even parity and one stop bit, with a one-second
    // time-out.
    const auto rtu = [&](int slave) {
        return QStringList { QStringLiteral("-m"), QStringLiteral("rtu"), QStringLiteral("-b"), QStringLiteral("19200"),
            QStringLiteral("-P"), QStringLiteral("even"), QStringLiteral("-s"), QStringLiteral("1"),
            QStringLiteral("-a"), QString::number(slave), QStringLiteral("-0"), QStringLiteral("-1"),
            QStringLiteral("-o"), QStringLiteral("1") };
    };
    EXPECT_EQ(mbpollRead(rtu(7), master, 100, 2), (QList<int> { 0x0102, 0x0304 }));
    // Another slave address: no answer at all.
    ToolRun other;
    // An RTU slave stays silent for another address, so mbpoll times out instead of getting an
    // exception.
    EXPECT_TRUE(mbpollRead(rtu(8), master, 100, 2, QStringLiteral("4"), &other).isEmpty());
    EXPECT_TRUE((other.out + other.err).contains(QLatin1String("timed out"), Qt::CaseInsensitive))
        << other.out.toStdString() << other.err.toStdString();
    EXPECT_EQ(mbpollRead(rtu(7), master, 102, 1), QList<int> { 0 });
    sim->stop();
    // Only the two requests to address 7 are counted; the one to address 8 is not.
    EXPECT_TRUE(sim->out().contains(QLatin1String("Modbus requests 2,"))) << sim->out().toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    // The Qt application object exists before any test, for the sockets, CAN plugins and
    // processes.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
