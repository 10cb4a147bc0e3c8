/*
 * Carries out one watch run. readSettings must come first because run uses the loaded settings
 * both for the request plan and for the endpoint. run checks the registers, warns about reads that
 * clear data, opens the CSV log and installs Ctrl+C handling. It then creates the link and poller
 * and spins m_loop until the poll count is reached, Ctrl+C is pressed, the first connection fails
 * or the log cannot be written. The poller's signals drive connectionChanged and pollFinished,
 * which share m_problem, m_everPolled, m_anyValue and m_shownFailure with summary. The exit code
 * passed to m_loop.exit decides what summary reports.
 */
#include "WatchRun.h"

#include "AppError.h"
#include "QtModbusLink.h"
#include "StopSignals.h"
#include "config/ConfigurationFiles.h"
#include "io/FileIO.h"
#include "report/RegisterMap.h"
#include "workspace/LiveConnectionSetting.h"

#include <QDir>
#include <QTimer>

namespace mw::cli {

namespace {

QString timeText(const QDateTime &time)
{
    // The time is fixed at its own offset from UTC, so the ISO text states that offset instead of
    // being plain local time.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

} // namespace

WatchRun::WatchRun(CommandLine &cli, WatchOptions options)
    : m_cli(cli)
    , m_options(std::move(options))
{
}

WatchRun::~WatchRun() = default;

std::optional<int> WatchRun::readSettings()
{
    try {
        // Loads the ParGen file of the folder. A read error becomes a failure exit code; success
        // gives nullopt.
        m_settings = loadParGen(joinPath(m_options.folder, ConfigurationFiles::ParGen));
    } catch (const AppError &error) {
        return m_cli.failure(error.message());
    }
    return std::nullopt;
}

int WatchRun::run(const LiveConnectionSetting &connection)
{
    const QList<LiveRegister> registers = registerList();
    // A configuration with no register that has a Modbus address fails before any connection is
    // made.
    if (registers.isEmpty())
        return m_cli.failure(QStringLiteral("%1 has no register with a Modbus address to read")
                                 .arg(QDir::toNativeSeparators(m_options.folder)));
    const PlanOptions options = planOptions(m_settings);
    // This is only a note on stderr; the watch still goes ahead.
    if (readsClearReceiveData(m_settings, options)) {
        m_cli.err << "meldwerk-cli watch: note: the configuration sets Cancel_Data, so the device sets every receive "
                     "register it is read to 0: this watch takes the values away from your Modbus master\n";
    }
    QString problem;
    // The CSV log is opened only with --csv, using the normalised path; an open failure ends the
    // run.
    if (m_options.csvPath && !m_log.open(QDir::cleanPath(*m_options.csvPath), problem))
        return m_cli.failure(problem);

    // Ctrl+C ends the loop with ExitOk, so summary still prints the counts. The handler is in
    // place until run returns.
    const StopSignals stopSignals([this] { m_loop.exit(ExitOk); });
    if (!stopSignals.isActive())
        return m_cli.failure(QStringLiteral("cannot set up the signal handling"));
    start(connection, registers, options);
    // From inside the loop, so that a failure at once can end it.
    QTimer::singleShot(0, m_poller.get(), &LivePoller::start);
    const int rc = m_loop.exec();
    // The poller is stopped after the loop, whatever ended it.
    m_poller->stop();
    return summary(rc);
}

QList<LiveRegister> WatchRun::registerList() const
{
    // The registers only: no check, and no image built to find its faults.
    return liveRegisters(readRegisterMap(m_options.folder, MapFindings::Without));
}

void WatchRun::start(
    const LiveConnectionSetting &connection, const QList<LiveRegister> &registers, const PlanOptions &options)
{
    const ModbusEndpoint endpoint = modbusEndpointOf(m_settings, connection);
    // The poller is built on *m_link. m_poller is declared after m_link, so it is destroyed before
    // the link it refers to.
    m_link = std::make_unique<QtModbusLink>(endpoint);
    m_poller = std::make_unique<LivePoller>(*m_link, RequestPlan(registers, options));
    m_poller->setPeriod(m_options.periodMs);
    // The target text is kept for the messages about connecting and failing.
    m_target = m_link->target();
    m_cli.err << "meldwerk-cli watch: " << registers.size() << " registers of "
              << QDir::toNativeSeparators(m_options.folder) << " from " << m_target << " (slave address "
              << endpoint.line.slaveAddress << "), every " << m_options.periodMs << " ms\n";
    m_cli.err.flush();
    // Both handlers use m_loop as their context object.
    QObject::connect(m_poller.get(), &LivePoller::connectionChanged, &m_loop,
        [this](LiveConnection state) { connectionChanged(state); });
    QObject::connect(m_poller.get(), &LivePoller::pollFinished, &m_loop, [this] { pollFinished(); });
}

void WatchRun::connectionChanged(LiveConnection state)
{
    if (state == LiveConnection::Polling) {
        // Only a return to polling after an earlier success is reported; the first connection is
        // silent.
        if (m_everPolled)
            m_cli.err << "meldwerk-cli watch: connected to " << m_target << " again\n";
        m_everPolled = true;
    } else if (state == LiveConnection::Reconnecting) {
        const QString reason
            = m_link->problem().isEmpty() ? QStringLiteral("no connection") : m_link->problem().english();
        // A connection that never polled is fatal: the run ends with ExitFailure and the reason in
        // m_problem. After a first success, it is only reported and the poller keeps trying.
        if (!m_everPolled) {
            m_problem = QStringLiteral("cannot connect to %1: %2").arg(m_target, reason);
            m_loop.exit(ExitFailure);
            return;
        }
        m_cli.err << "meldwerk-cli watch: lost the connection to " << m_target << " (" << reason
                  << "); connecting again every " << m_options.periodMs << " ms\n";
    }
    m_cli.err.flush();
}

void WatchRun::pollFinished()
{
    const LiveSnapshot snapshot = m_poller->snapshot();
    QByteArray rows;
    QSet<quint16> logged; // one row per address, also where both directions share it
    for (qsizetype i = 0; i < snapshot.registers.size(); ++i) {
        const LiveValue &v = snapshot.registers.at(i);
        // Remembers whether any register ever had a value, for the check in summary.
        m_anyValue = m_anyValue || v.value.has_value();
        if (v.changedInLastPoll && v.value) {
            const QString time = timeText(v.lastChange);
            if (m_options.csvPath) {
                // In CSV mode a poll logs an address at most once, even when two registers share
                // it; the rows are "time,address,value".
                if (!logged.contains(v.reg.address)) {
                    logged.insert(v.reg.address);
                    rows += QStringLiteral("%1,%2,%3\n").arg(time).arg(v.reg.address).arg(*v.value).toUtf8();
                }
            } else {
                m_cli.out << time << ' ' << directionName(v.reg.direction) << ' ' << v.reg.address << ' ' << *v.value
                          << ' ' << registerHex(*v.value) << '\n';
            }
        }
        // A failure is told once, when it starts; the connection's own loss
        // is told by the line about the connection.
        const QString failure = v.failure == resultPhrase({ ModbusResult::Status::ConnectionLost, 0, {}, {} })
            ? m_shownFailure.value(int(i))
            : v.failure.english();
        // A ConnectionLost failure maps to the text already shown, so it never counts as a change.
        // For example, an exception is printed once. When the read recovers, the empty text is
        // stored silently, and a later failure is printed again.
        if (failure != m_shownFailure.value(int(i))) {
            if (!failure.isEmpty())
                m_cli.err << "meldwerk-cli watch: " << directionName(v.reg.direction) << ' ' << v.reg.address << ": "
                          << failure << '\n';
            m_shownFailure.insert(int(i), failure);
        }
    }
    m_cli.out.flush();
    m_cli.err.flush();
    // The rows are passed to the log after every poll, even when empty; the log is given m_problem
    // to report into. A failed write ends the run with ExitFailure.
    if (!m_log.write(rows, m_problem)) {
        m_loop.exit(ExitFailure);
        return;
    }
    // With --count 3, the loop ends once the snapshot shows 3 polls.
    if (m_options.polls && snapshot.polls >= quint64(*m_options.polls))
        m_loop.exit(ExitOk);
}

int WatchRun::summary(int rc)
{
    // Any exit code other than ExitOk prints m_problem, as set by connectionChanged or by the log.
    const LiveSnapshot end = m_poller->snapshot();
    if (rc != ExitOk)
        return m_cli.failure(m_problem);
    m_cli.err << "meldwerk-cli watch: " << end.polls << " polls, " << end.timeOuts << " time-outs, " << end.exceptions
              << " exceptions, " << end.errors << " other failed requests\n";
    // At least one poll with no value ever read is a failure. A run stopped before its first poll
    // still ends with ExitOk.
    if (!m_anyValue && end.polls > 0)
        return m_cli.failure(QStringLiteral("no register could be read from %1").arg(m_target));
    return ExitOk;
}

} // namespace mw::cli
