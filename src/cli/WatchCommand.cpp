#include "Command.h"

#include "AppError.h"
#include "QtModbusLink.h"
#include "StopSignals.h"
#include "check/ConfigurationCheck.h"
#include "config/ConfigurationFiles.h"
#include "io/FileIO.h"
#include "live/LivePoller.h"
#include "localization/StringTable.h"
#include "report/RegisterMap.h"
#include "settings/ParGen.h"
#include "text/HostPort.h"
#include "workspace/LiveConnectionSetting.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace mw::cli {

std::optional<int> readConfigFolderArgument(CommandLine &cli, QString &folder);

namespace {

const QByteArray CsvHeader = QByteArrayLiteral("time,register,value");

std::optional<int> positiveNumber(const QString &text, int max)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1 || value > max)
        return std::nullopt;
    return value;
}

QString timeText(const QDateTime &time)
{
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// The CSV log. A new file starts with the header; an existing one is appended
// to when it is a log of this command (its first line is the header), so a
// log can go on over several runs and no other file is ever written into.
// Every poll's rows go out in one write and are flushed, so a crash loses at
// most the poll under way, and a half line left by one is ended first.
class CsvLog {
public:
    bool open(const QString &path, QString &error)
    {
        m_file.setFileName(path);
        bool needsHeader = true;
        bool needsNewline = false;
        if (QFileInfo::exists(path)) {
            QFile existing(path);
            if (!existing.open(QIODevice::ReadOnly)) {
                error
                    = QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(path), existing.errorString());
                return false;
            }
            const QByteArray firstLine = existing.readLine(256).trimmed();
            if (existing.size() > 0) {
                if (firstLine != CsvHeader) {
                    error = QStringLiteral("%1 is no log of this command (its first line is not \"%2\"); "
                                           "give a new file")
                                .arg(QDir::toNativeSeparators(path), QString::fromLatin1(CsvHeader));
                    return false;
                }
                needsHeader = false;
                existing.seek(existing.size() - 1);
                needsNewline = existing.read(1) != "\n";
            }
        }
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            error = QStringLiteral("cannot write %1: %2").arg(QDir::toNativeSeparators(path), m_file.errorString());
            return false;
        }
        QByteArray start;
        if (needsNewline)
            start += '\n';
        if (needsHeader)
            start += CsvHeader + '\n';
        return write(start, error);
    }

    bool write(const QByteArray &rows, QString &error)
    {
        if (rows.isEmpty())
            return true;
        if (m_file.write(rows) != rows.size() || !m_file.flush()) {
            error = QStringLiteral("cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
            return false;
        }
        return true;
    }

private:
    QFile m_file;
};

} // namespace

int runWatch(CommandLine &cli)
{
    const QCommandLineOption tcp(QStringLiteral("tcp"),
        QStringLiteral("read over Modbus TCP from HOST (port 502 unless given)"), QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption rtu(QStringLiteral("rtu"),
        QStringLiteral("read over Modbus RTU on a serial device, with the configuration's slave address, baud rate, "
                       "parity and stop bits"),
        QStringLiteral("DEVICE"));
    const QCommandLineOption period(QStringLiteral("period"),
        QStringLiteral("poll every MS milliseconds (default %1)").arg(LivePoller::DefaultPeriodMs),
        QStringLiteral("MS"), QString::number(LivePoller::DefaultPeriodMs));
    const QCommandLineOption count(
        QStringLiteral("count"), QStringLiteral("stop after N polls (default: until Ctrl+C)"), QStringLiteral("N"));
    const QCommandLineOption csv(QStringLiteral("csv"),
        QStringLiteral("log every change to FILE as time,register,value instead of printing it (appends to a log "
                       "of an earlier run)"),
        QStringLiteral("FILE"));
    cli.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("the configuration folder (PROJECTS/NAME)"));
    cli.addOption(tcp, QStringLiteral("--tcp needs a host"));
    cli.addOption(rtu, QStringLiteral("--rtu needs a serial device"));
    cli.addOption(period, QStringLiteral("--period needs a number of milliseconds"));
    cli.addOption(count, QStringLiteral("--count needs a number of polls"));
    cli.addOption(csv, QStringLiteral("--csv needs a file"));
    if (const auto exit = cli.parse())
        return *exit;
    QString folder;
    if (const auto exit = readConfigFolderArgument(cli, folder))
        return *exit;
    const QCommandLineParser &p = cli.parser();
    if (p.isSet(tcp) == p.isSet(rtu))
        return cli.usageError(QStringLiteral("give either --tcp HOST[:PORT] or --rtu DEVICE"));
    const std::optional<int> periodMs = positiveNumber(p.value(period), 3600000);
    if (!periodMs)
        return cli.usageError(QStringLiteral("--period must be a number of milliseconds from 1 to 3600000, not \"%1\"")
                                  .arg(p.value(period)));
    std::optional<int> polls;
    if (p.isSet(count)) {
        polls = positiveNumber(p.value(count), std::numeric_limits<int>::max());
        if (!polls)
            return cli.usageError(
                QStringLiteral("--count must be a number of polls from 1, not \"%1\"").arg(p.value(count)));
    }

    ParGenSettings settings;
    try {
        settings = loadParGen(joinPath(folder, ConfigurationFiles::ParGen));
    } catch (const AppError &error) {
        return cli.failure(error.message());
    }
    LiveConnectionSetting connection;
    if (p.isSet(tcp)) {
        const std::optional<HostPort> hostPort
            = parseHostPort(p.value(tcp), HostPort { QString(), ModbusEndpoint::DefaultTcpPort });
        if (!hostPort)
            return cli.usageError(
                QStringLiteral("--tcp needs HOST or HOST:PORT with a port from 1 to 65535, not \"%1\"")
                    .arg(p.value(tcp)));
        connection.host = hostPort->host;
        connection.port = hostPort->port;
    } else {
        connection.kind = LiveConnectionSetting::Kind::Rtu;
        connection.serialDevice = p.value(rtu);
    }
    const ModbusEndpoint endpoint = modbusEndpointOf(settings, connection);

    StringTable strings;
    strings.Load_Default_Texts();
    const ConfigurationCheck check = checkConfiguration(folder, strings);
    const RegisterMap map = buildRegisterMap(check.tables, check.findings);
    const QList<LiveRegister> registers = liveRegisters(map);
    if (registers.isEmpty())
        return cli.failure(
            QStringLiteral("%1 has no register with a Modbus address to read").arg(QDir::toNativeSeparators(folder)));
    const PlanOptions options = planOptions(settings);
    if (readsClearReceiveData(settings, options)) {
        cli.err << "meldwerk-cli watch: note: the configuration sets Cancel_Data, so the device sets every receive "
                   "register it is read to 0: this watch takes the values away from your Modbus master\n";
    }

    CsvLog log;
    QString problem;
    if (p.isSet(csv) && !log.open(QDir::cleanPath(p.value(csv)), problem))
        return cli.failure(problem);

    QEventLoop loop;
    const StopSignals stopSignals([&loop] { loop.exit(ExitOk); });
    if (!stopSignals.isActive())
        return cli.failure(QStringLiteral("cannot set up the signal handling"));

    QtModbusLink link(endpoint);
    LivePoller poller(link, RequestPlan(registers, options));
    poller.setPeriod(*periodMs);
    const QString target = link.target();
    cli.err << "meldwerk-cli watch: " << registers.size() << " registers of " << QDir::toNativeSeparators(folder)
            << " from " << target << " (slave address " << endpoint.line.slaveAddress << "), every " << *periodMs
            << " ms\n";
    cli.err.flush();

    bool everPolled = false;
    bool anyValue = false;
    QHash<int, QString> shownFailure; // position -> failure last printed
    QObject::connect(&poller, &LivePoller::connectionChanged, &loop, [&](LiveConnection state) {
        if (state == LiveConnection::Polling) {
            if (everPolled)
                cli.err << "meldwerk-cli watch: connected to " << target << " again\n";
            everPolled = true;
        } else if (state == LiveConnection::Reconnecting) {
            const QString reason
                = link.problem().isEmpty() ? QStringLiteral("no connection") : link.problem().english();
            if (!everPolled) {
                problem = QStringLiteral("cannot connect to %1: %2").arg(target, reason);
                loop.exit(ExitFailure);
                return;
            }
            cli.err << "meldwerk-cli watch: lost the connection to " << target << " (" << reason
                    << "); connecting again every " << *periodMs << " ms\n";
        }
        cli.err.flush();
    });
    QObject::connect(&poller, &LivePoller::pollFinished, &loop, [&] {
        const LiveSnapshot snapshot = poller.snapshot();
        QByteArray rows;
        QSet<quint16> logged; // one row per address, also where both directions share it
        for (qsizetype i = 0; i < snapshot.registers.size(); ++i) {
            const LiveValue &v = snapshot.registers.at(i);
            anyValue = anyValue || v.value.has_value();
            if (v.changedInLastPoll && v.value) {
                const QString time = timeText(v.lastChange);
                if (p.isSet(csv)) {
                    if (!logged.contains(v.reg.address)) {
                        logged.insert(v.reg.address);
                        rows += QStringLiteral("%1,%2,%3\n").arg(time).arg(v.reg.address).arg(*v.value).toUtf8();
                    }
                } else {
                    cli.out << time << ' ' << directionName(v.reg.direction) << ' ' << v.reg.address << ' ' << *v.value
                            << ' ' << registerHex(*v.value) << '\n';
                }
            }
            // A failure is told once, when it starts; the connection's own
            // loss is told by the line about the connection.
            const QString failure = v.failure == resultPhrase({ ModbusResult::Status::ConnectionLost, 0, {}, {} })
                ? shownFailure.value(int(i))
                : v.failure.english();
            if (failure != shownFailure.value(int(i))) {
                if (!failure.isEmpty())
                    cli.err << "meldwerk-cli watch: " << directionName(v.reg.direction) << ' ' << v.reg.address << ": "
                            << failure << '\n';
                shownFailure.insert(int(i), failure);
            }
        }
        cli.out.flush();
        cli.err.flush();
        QString writeProblem;
        if (!log.write(rows, writeProblem)) {
            problem = writeProblem;
            loop.exit(ExitFailure);
            return;
        }
        if (polls && snapshot.polls >= quint64(*polls))
            loop.exit(ExitOk);
    });
    // From inside the loop, so that a failure at once can end it.
    QTimer::singleShot(0, &poller, &LivePoller::start);
    const int rc = loop.exec();
    poller.stop();

    const LiveSnapshot end = poller.snapshot();
    if (rc != ExitOk)
        return cli.failure(problem);
    cli.err << "meldwerk-cli watch: " << end.polls << " polls, " << end.timeOuts << " time-outs, " << end.exceptions
            << " exceptions, " << end.errors << " other failed requests\n";
    if (!anyValue && end.polls > 0)
        return cli.failure(QStringLiteral("no register could be read from %1").arg(target));
    return ExitOk;
}

} // namespace mw::cli
