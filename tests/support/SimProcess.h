#pragma once

// Programs started by tests: meldwerk-sim and the tools no one here wrote
// (mbpoll, canbusutil, socat, a pymodbus server). Everything runs on
// 127.0.0.1; every process is ended by its id and bounded in time.
#include "support/ConfigFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace mw::test {

// A port no one listens on now (the kernel's pick), so tests can run side by side.
inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

inline void waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// A started process, ended by its id when the test ends.
class Process {
public:
    explicit Process(const QString &program, const QStringList &args)
    {
        m_process.setProgram(program);
        m_process.setArguments(args);
        m_process.start();
        EXPECT_TRUE(m_process.waitForStarted(10000)) << program.toStdString();
    }
    ~Process()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate(); // SIGTERM to the process's id
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Waits until stdout holds `text`; false after `ms`.
    bool waitForOutput(const QString &text, int ms = 20000)
    {
        waitFor(
            [&] {
                m_out += m_process.readAllStandardOutput();
                return m_out.contains(text.toUtf8()) || m_process.state() == QProcess::NotRunning;
            },
            ms);
        m_out += m_process.readAllStandardOutput();
        return m_out.contains(text.toUtf8());
    }
    // SIGTERM, then everything it printed.
    void stop()
    {
        m_process.terminate();
        EXPECT_TRUE(m_process.waitForFinished(10000));
        m_out += m_process.readAllStandardOutput();
        m_err += m_process.readAllStandardError();
    }
    QString out() { return QString::fromUtf8(m_out += m_process.readAllStandardOutput()); }
    QString err() { return QString::fromUtf8(m_err += m_process.readAllStandardError()); }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a tool to its end (at most `ms`).
inline ToolRun run(const QString &program, const QStringList &args, int ms = 20000)
{
    QProcess p;
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(5000);
        ADD_FAILURE() << program.toStdString() << " did not finish";
    } else if (p.exitStatus() == QProcess::NormalExit) {
        r.exitCode = p.exitCode();
    }
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The register values mbpoll printed ("[100]: 4660" a line), as 16-bit words.
inline QList<int> mbpollValues(const QString &out)
{
    QList<int> values;
    static const QRegularExpression line(
        QStringLiteral("^\\[(\\d+)\\]:\\s+(-?\\d+)"), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(out); it.hasNext();)
        values.append(it.next().captured(2).toInt() & 0xFFFF);
    return values;
}

// `count` holding registers from address `start` of slave 7 over Modbus TCP
// on 127.0.0.1:`port`, read by mbpoll; empty on failure.
inline QList<int> mbpollHoldingRegisters(quint16 port, int start, int count)
{
    const ToolRun r = run(QStringLiteral("mbpoll"),
        { QStringLiteral("-m"), QStringLiteral("tcp"), QStringLiteral("-p"), QString::number(port),
            QStringLiteral("-a"), QStringLiteral("7"), QStringLiteral("-0"), QStringLiteral("-1"), QStringLiteral("-o"),
            QStringLiteral("2"), QStringLiteral("-t"), QStringLiteral("4"), QStringLiteral("-r"),
            QString::number(start), QStringLiteral("-c"), QString::number(count), QStringLiteral("127.0.0.1") });
    return mbpollValues(r.out);
}

// The basic fixture: receive frames 0x181 (registers 100, 101) and 0x281
// (102), transmit frame 0x201 (200 Send on Write, 201); slave address 7.
// No time-outs (TimeOut_Data, TO_ModReg and the frame's own 0), so that a
// value stays until mbpoll reads it, however slow the machine. In a folder of
// its own, or at `path` (a configuration in a test's PROJECTS folder).
inline ConfigFolder basicConfiguration(const QString &path = QString())
{
    ConfigFolder folder = path.isEmpty() ? ConfigFolder() : ConfigFolder(path);
    folder.copyFixture();
    QByteArray parGen = folder.read(QStringLiteral("ParGen.xml"));
    parGen.replace("<TO_ModReg>100</TO_ModReg>", "<TO_ModReg>0</TO_ModReg>");
    parGen.replace("<TimeOut_Data>1000</TimeOut_Data>", "<TimeOut_Data>0</TimeOut_Data>");
    folder.write(QStringLiteral("ParGen.xml"), parGen);
    QByteArray frames = folder.read(QStringLiteral("RCobDef.xml"));
    frames.replace("TimeOut_Time=\"500\" TimeOut=\"Y\"", "TimeOut_Time=\"0\" TimeOut=\"N\"");
    folder.write(QStringLiteral("RCobDef.xml"), frames);
    return folder;
}

inline std::unique_ptr<Process> startSim(const QString &program, const QStringList &args)
{
    auto sim = std::make_unique<Process>(
        program, args + QStringList { QStringLiteral("--duration"), QStringLiteral("120") });
    EXPECT_TRUE(sim->waitForOutput(QStringLiteral("meldwerk-sim: running"))) << sim->err().toStdString();
    return sim;
}

// Two pseudo-terminals joined by socat, a serial line between two programs:
// `device()` for the simulator, `master()` for the other end. Both links are
// in a folder of their own and are there once the constructor returns, unless
// socat could not make them in 10 s; socat ends with the pair.
class PseudoTerminalPair {
public:
    PseudoTerminalPair()
        : m_device(m_dir.path() + QStringLiteral("/sim-tty"))
        , m_master(m_dir.path() + QStringLiteral("/master-tty"))
        , m_socat(QStringLiteral("socat"),
              { QStringLiteral("pty,raw,echo=0,link=") + m_device, QStringLiteral("pty,raw,echo=0,link=") + m_master })
    {
        waitFor([&] { return QFileInfo::exists(m_device) && QFileInfo::exists(m_master); }, 10000);
    }
    QString device() const { return m_device; }
    QString master() const { return m_master; }

private:
    TempDir m_dir;
    QString m_device;
    QString m_master;
    Process m_socat;
};

// The virtual bus of Qt's virtualcan plugin on its own port for this test.
inline QString virtualBus(quint16 port)
{
    return QStringLiteral("tcp://127.0.0.1:%1/can0").arg(port);
}

} // namespace mw::test
