// meldwerk-cli watch against Modbus servers as processes: one no one here
// wrote (pymodbus, so our client is checked against an independent
// implementation) and meldwerk-sim. Everything runs on 127.0.0.1; every
// process is ended by its id and bounded in time.
#include "support/SimProcess.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace mw::test;

namespace {

// The distribution's interpreter, where python3-pymodbus is installed.
const QString Python = QStringLiteral("/usr/bin/python3");
// The helper server script, run by the interpreter above.
const QString PymodbusServer = mw::test::testsDir() + QStringLiteral("/tools/modbus_server.py");

QStringList watchArgs(const ConfigFolder &folder, quint16 port, const QStringList &more)
{
    return QStringList { QStringLiteral("watch"), folder.path(), QStringLiteral("--tcp"),
        QStringLiteral("127.0.0.1:%1").arg(port) }
    + more;
}

// The change lines of watch's output: "register value hex" by the line.
QStringList changes(const QString &out)
{
    // An ISO timestamp with milliseconds, optionally followed by a zone, then kind, register,
    // decimal value and four uppercase hex digits. "...Z receive 100 258 0x0102" becomes "receive
    // 100 258 0x0102". Other lines, such as errors, do not match.
    static const QRegularExpression line(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\S* "
                                                        "(receive|transmit) (\\d+) (\\d+) (0x[0-9A-F]{4})$"),
        QRegularExpression::MultilineOption);
    QStringList found;
    for (auto it = line.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        found.append(QStringLiteral("%1 %2 %3 %4").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4)));
    }
    return found;
}

// A fresh socket each try with 200 ms to connect. The result is true once any connect succeeds
// within ms.
bool waitListening(quint16 port, int ms = 15000)
{
    bool up = false;
    waitFor(
        [&] {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), port);
            up = probe.waitForConnected(200);
            return up;
        },
        ms);
    return up;
}

TEST(WatchEndToEnd, ReadsAModbusServerNoOneHereWrote)
{
    if (run(Python, { QStringLiteral("-c"), QStringLiteral("import pymodbus.server") }).exitCode != 0)
        GTEST_SKIP() << "python3-pymodbus is not installed";
    const ConfigFolder folder = basicConfiguration(); // slave address 7; 100-102 receive, 200-201 transmit
    const quint16 port = freePort();
    // 101 changes after a second; 102 is not served: pymodbus answers
    // exception 2, as the converter does for an address no register maps.
    Process server(Python,
        { PymodbusServer, QStringLiteral("--port"), QString::number(port), QStringLiteral("--unit"),
            QStringLiteral("7"), QStringLiteral("--hr"), QStringLiteral("100=0x0102"), QStringLiteral("--hr"),
            QStringLiteral("101=772"), QStringLiteral("--hr"), QStringLiteral("200=65535"), QStringLiteral("--hr"),
            QStringLiteral("201=0"), QStringLiteral("--change"), QStringLiteral("101=4660@1000"),
            QStringLiteral("--stop-after"), QStringLiteral("60") });
    // The printed line alone is not trusted; a real connect must also succeed.
    ASSERT_TRUE(server.waitForOutput(QStringLiteral("listening on"))) << server.err().toStdString();
    ASSERT_TRUE(waitListening(port));

    // 60 polls 50 ms apart take about 3 s, well past the change at 1 s. 30 s bounds the whole run.
    const ToolRun r = run(mw::test::cliProgram(),
        watchArgs(folder, port,
            { QStringLiteral("--period"), QStringLiteral("50"), QStringLiteral("--count"), QStringLiteral("60") }),
        30000);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The first poll reports each served register once; after that only 101's change appears. 102
    // never appears.
    EXPECT_EQ(changes(r.out),
        QStringList({ "receive 100 258 0x0102", "receive 101 772 0x0304", "transmit 200 65535 0xFFFF",
            "transmit 201 0 0x0000", "receive 101 4660 0x1234" }))
        << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("receive 102: refused by the device: exception 2 (illegal data address)")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("meldwerk-cli watch: 60 polls, 0 time-outs, ")));
    // The refused address is asked once in the run and once alone, then never.
    EXPECT_TRUE(r.err.contains(QLatin1String(" 2 exceptions,"))) << r.err.toStdString();
}

TEST(WatchEndToEnd, FollowsTheSimulatorAndLogsToCsv)
{
    const ConfigFolder folder = basicConfiguration();
    const quint16 port = freePort();
    auto sim = startSim(
        mw::test::simProgram(), { folder.path(), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port) });
    TempDir temp;
    const QString csv = temp.filePath(QStringLiteral("watch.csv"));

    // Until SIGTERM, which ends it as Ctrl+C does: cleanly, with its summary.
    Process watch(mw::test::cliProgram(),
        watchArgs(folder, port, { QStringLiteral("--period"), QStringLiteral("50"), QStringLiteral("--csv"), csv }));
    // Over 100 bytes means the header and first rows are in the file.
    waitFor([&] { return QFile(csv).size() > 100; }, 20000);
    // A master writes a transmit register; the watch sees it change.
    const bool mbpoll = !QStandardPaths::findExecutable(QStringLiteral("mbpoll")).isEmpty();
    const ToolRun written = !mbpoll
        ? ToolRun()
        : run(QStringLiteral("mbpoll"),
            { QStringLiteral("-m"), QStringLiteral("tcp"), QStringLiteral("-p"), QString::number(port),
                QStringLiteral("-a"), QStringLiteral("7"), QStringLiteral("-0"), QStringLiteral("-1"),
                QStringLiteral("-r"), QStringLiteral("201"), QStringLiteral("127.0.0.1"), QStringLiteral("4660") });
    if (mbpoll)
        EXPECT_EQ(written.exitCode, 0) << written.out.toStdString() << written.err.toStdString();
    const auto logged = [&](const QByteArray &row) {
        QFile f(csv);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(row);
    };
    if (written.exitCode == 0) {
        // Each check reopens the file, so rows written since the last check are seen.
        waitFor([&] { return logged(",201,4660\n"); }, 10000);
        EXPECT_TRUE(logged(",201,4660\n"));
    }
    watch.stop();
    EXPECT_EQ(watch.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(watch.process().exitCode(), 0) << watch.err().toStdString();
    EXPECT_TRUE(watch.err().contains(QLatin1String(" polls, 0 time-outs, 0 exceptions,"))) << watch.err().toStdString();
    // The closing summary still goes to stderr.
    EXPECT_EQ(watch.out(), QString()) << "with --csv the changes go to the file only";

    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // At least the header, five register rows and the empty piece after the final newline: 1 + 5 +
    // 1 = 7.
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines.first(), "time,register,value");
    EXPECT_TRUE(lines.at(1).endsWith(",100,258")) << lines.at(1).constData();
    EXPECT_TRUE(lines.at(2).endsWith(",101,772")) << lines.at(2).constData();
    EXPECT_EQ(lines.last(), "") << "every row ends with its newline";
    file.close();

    // A second run appends to its own log, after the half line a crash may
    // have left; a file that is no such log is refused, not written into.
    QFile::resize(csv, QFileInfo(csv).size() - 3);
    const qint64 before = QFileInfo(csv).size();
    const ToolRun again = run(mw::test::cliProgram(),
        watchArgs(folder, port, { QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--csv"), csv }));
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    QFile appended(csv);
    ASSERT_TRUE(appended.open(QIODevice::ReadOnly));
    const QByteArray all = appended.readAll();
    // The header is not written again. The byte at "before" is a newline that ends the half row,
    // and the new rows follow it.
    EXPECT_EQ(all.count("time,register,value"), 1);
    EXPECT_EQ(all.at(before), '\n');
    EXPECT_TRUE(all.mid(before + 1).contains(",100,258\n")) << all.mid(before).constData();

    const QString other = temp.filePath(QStringLiteral("notes.csv"));
    QFile notes(other);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("a,b\n1,2\n");
    notes.close();
    const ToolRun refused = run(mw::test::cliProgram(),
        watchArgs(folder, port, { QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--csv"), other }));
    // A CSV without this command's header is refused with exit 1 and left byte for byte as it was.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QLatin1String("is no log of this command"))) << refused.err.toStdString();
    QFile unchanged(other);
    ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
    EXPECT_EQ(unchanged.readAll(), "a,b\n1,2\n");
    sim->stop();
}

TEST(WatchEndToEnd, ReadsTheSimulatorOverRtu)
{
    // Skipped when socat is not found on the path.
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        GTEST_SKIP() << "socat is not installed";
    const ConfigFolder folder = basicConfiguration(); // 19200 bit/s, even parity, slave address 7
    const PseudoTerminalPair line;
    const QString device = line.device();
    const QString master = line.master();
    ASSERT_TRUE(QFileInfo::exists(master));
    auto sim = startSim(mw::test::simProgram(), { folder.path(), QStringLiteral("--rtu"), device });

    const ToolRun r = run(mw::test::cliProgram(),
        { QStringLiteral("watch"), folder.path(), QStringLiteral("--rtu"), master, QStringLiteral("--period"),
            QStringLiteral("50"), QStringLiteral("--count"), QStringLiteral("3") },
        30000);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The five registers are receive 100-102 and transmit 200-201.
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("5 registers of %1 from %2 (slave address 7)").arg(folder.path(), master)))
        << r.err.toStdString();
    const QStringList seen = changes(r.out);
    EXPECT_TRUE(seen.contains(QLatin1String("receive 100 258 0x0102"))) << r.out.toStdString();
    EXPECT_TRUE(seen.contains(QLatin1String("receive 101 772 0x0304"))) << r.out.toStdString();
    // Nothing writes during the run, so each register appears once, from the first poll.
    EXPECT_EQ(seen.size(), 5) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("3 polls, 0 time-outs, 0 exceptions"))) << r.err.toStdString();
    sim->stop();
}

} // namespace
