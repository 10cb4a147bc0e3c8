/*
 * Implements the monitor command, which judges CAN traffic against the configuration in the
 * folder. It feeds frames into one BusMonitor, either from a candump log (replayInto) or from a
 * live port (watchBus), and can copy each frame to a CandumpRecorder. After that it prints the
 * monitor's table or JSON and a count line. The command fails when any configured frame was never
 * seen. The recorder must be started before the first frame and finished before the report is
 * printed, and the report is given the time in milliseconds at which the frames ended.
 */
#include "Command.h"

#include "AppError.h"
#include "CanPort.h"
#include "StopSignals.h"
#include "io/FileIO.h"
#include "monitor/BusMonitor.h"
#include "monitor/CandumpRecorder.h"
#include "monitor/MonitorReport.h"
#include "sim/Candump.h"
#include "sim/SimSource.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>
#include <chrono>

namespace mw::cli {

namespace {

// Filled by readMonitorOptions. When that returns nullopt, exactly one of can and replay holds a
// value.
struct MonitorOptions {
    QString folder;
    std::optional<QString> can; // PLUGIN:INTERFACE
    std::optional<QString> replay; // a candump log
    double seconds = 0; // 0: the whole log, or until Ctrl+C
    std::optional<QString> record;
    bool json = false;
    bool verbose = false;
};

// Returns the exit code that ends the command, or nullopt to go on. The checks run in this order:
// parsing (which also covers --help), the folder, the choice between --can and --replay, then
// --duration.
std::optional<int> readMonitorOptions(CommandLine &cli, MonitorOptions &options)
{
    const QCommandLineOption can(QStringLiteral("can"),
        QStringLiteral("watch the CAN bus PLUGIN:INTERFACE (socketcan:can0, virtualcan:can0, ...) at the "
                       "configuration's bit rate"),
        QStringLiteral("PLUGIN:INTERFACE"));
    const QCommandLineOption replay(QStringLiteral("replay"),
        QStringLiteral("judge a candump log (candump -l) instead of a live bus"), QStringLiteral("FILE.log"));
    const QCommandLineOption duration(QStringLiteral("duration"),
        QStringLiteral("stop after S seconds (of the log's time with --replay)"), QStringLiteral("S"));
    const QCommandLineOption record(QStringLiteral("record"),
        QStringLiteral("write every frame seen to FILE.log in candump -l format"), QStringLiteral("FILE.log"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("print the table and the findings as JSON"));
    const QCommandLineOption verbose(QStringList { QStringLiteral("v"), QStringLiteral("verbose") },
        QStringLiteral("print a line for every frame that is new or changed"));
    cli.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("the configuration folder (PROJECTS/NAME)"));
    cli.addOption(can, QStringLiteral("--can needs PLUGIN:INTERFACE"));
    cli.addOption(replay, QStringLiteral("--replay needs a candump log"));
    cli.addOption(duration, QStringLiteral("--duration needs a number of seconds"));
    cli.addOption(record, QStringLiteral("--record needs a file"));
    cli.addOption(json);
    cli.addOption(verbose);
    if (const auto exit = cli.parse())
        return *exit;
    if (const auto exit = cli.configFolder(options.folder))
        return *exit;
    // Comparing the two isSet results catches both mistakes at once: neither option given, or both
    // given.
    if (cli.isSet(can) == cli.isSet(replay))
        return cli.eitherOr(QStringLiteral("--can PLUGIN:INTERFACE"), QStringLiteral("--replay FILE.log"));
    if (cli.isSet(duration)) {
        // When --duration is given it must be greater than 0 and at most 1e6 seconds, so
        // options.seconds is only 0 when the option is absent.
        if (const auto exit = cli.positiveNumber(duration, QStringLiteral("a number of seconds"), 1e6, options.seconds))
            return *exit;
    }
    // Gives nullopt for an absent option, so the optional tells "not given" apart from a given but
    // empty value.
    const auto given = [&cli](const QCommandLineOption &option) {
        return cli.isSet(option) ? std::optional<QString>(cli.value(option)) : std::nullopt;
    };
    options.can = given(can);
    options.replay = given(replay);
    options.record = given(record);
    options.json = cli.isSet(json);
    options.verbose = cli.isSet(verbose);
    return std::nullopt;
}

// One line per new or changed frame: the time from the start, the frame and
// the registers it gives.
void monitorChangeLine(QTextStream &out, const BusMonitor &monitor, const CanFrame &frame, std::uint64_t sinceStartMs)
{
    // Shows the time with three decimals, so 1234 ms becomes "1.234", followed by the identifier
    // and the length in brackets.
    out << QString::number(double(sinceStartMs) / 1000.0, 'f', 3) << ' ' << monitorIdText(frame.id, frame.extended)
        << " [" << frame.length << ']';
    // A remote frame carries no data bytes, so its line ends after the length.
    if (frame.remote) {
        out << " remote\n";
        return;
    }
    // Each byte is printed as two upper-case hex digits, so 10 becomes "0A".
    for (int b = 0; b < frame.length; ++b)
        out << ' ' << QString::number(frame.data[std::size_t(b)], 16).toUpper().rightJustified(2, u'0');
    // Searches the rows linearly for the one with the same identifier and the same extended flag,
    // so a standard and an extended frame with equal numbers stay apart. Only that row's register
    // text is added.
    for (const BusMonitor::Row &row : monitor.rows()) {
        if (row.id == frame.id && row.extended == frame.extended) {
            const QString registers = monitorCells(row, [](const Phrase &p) { return p.english(); }).registers;
            if (!registers.isEmpty())
                out << "  " << registers;
            break;
        }
    }
    out << '\n';
}

// Microseconds since the epoch on the system clock, used as the recorded time stamp of each live
// frame.
std::int64_t monitorWallClockUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The log's frames through the monitor; the time at its end.
std::uint64_t replayInto(CommandLine &cli, const MonitorOptions &options, const CandumpLog &log, BusMonitor &monitor,
    CandumpRecorder &recorder, std::uint64_t startMs)
{
    std::uint64_t now = startMs;
    for (const CandumpEntry &entry : log.entries) {
        // A negative log time is clamped to 0 before it is turned into milliseconds; 1500999 µs
        // becomes 1500 ms.
        const std::uint64_t ms = std::uint64_t(std::max<std::int64_t>(entry.timeUs, 0) / 1000);
        // The duration counts from the first entry's time. With startMs 1000 and 2.5 seconds, the
        // first entry later than 3500 ms ends the replay.
        if (options.seconds > 0 && ms > startMs + std::uint64_t(options.seconds * 1000))
            break;
        // Keeps the largest time seen, so an entry stamped earlier does not move the end time
        // back.
        now = std::max(now, ms);
        const bool changed = monitor.take(entry.frame, ms);
        // Every entry is handed to the recorder with its own microsecond time stamp, whether it
        // changed anything or not.
        recorder.write(entry.timeUs, entry.frame);
        if (options.verbose && changed)
            monitorChangeLine(cli.out, monitor, entry.frame, ms - std::min(ms, startMs));
    }
    return now;
}

// Watches the bus until the duration is over or Ctrl+C; the time at the end.
std::optional<int> watchBus(CommandLine &cli, const MonitorOptions &options, const SimSource &source,
    BusMonitor &monitor, CandumpRecorder &recorder, std::uint64_t &now)
{
    // Without -v, Qt's canbus info and debug messages are filtered out.
    if (!options.verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("qt.canbus.*.info=false\nqt.canbus.*.debug=false"));
    CanPort port;
    QString problem;
    // The port runs at the bit rate taken from the configuration's ParGen record. If it cannot
    // open, its problem text becomes the failure.
    if (!port.open(*options.can, source.records.ParGen.Can_Bitrate, problem))
        return cli.failure(problem);
    if (options.record) {
        Phrase error;
        // The recording names the interface by the last '/'-separated part of the port's name, so
        // "a/can0" becomes "can0".
        if (!recorder.start(*options.record, port.interfaceName().section(u'/', -1), error))
            return cli.failure(error.english());
    }
    // Frame times are milliseconds since this clock started, which matches the start of 0 that the
    // monitor was built with.
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QObject::connect(&port, &CanPort::frameReceived, &loop, [&](const CanFrame &frame) {
        const std::uint64_t ms = std::uint64_t(clock.elapsed());
        const bool changed = monitor.take(frame, ms);
        // Live frames are recorded with wall-clock microseconds, unlike replayed frames, which
        // keep the log's times.
        recorder.write(monitorWallClockUs(), frame);
        if (options.verbose && changed) {
            monitorChangeLine(cli.out, monitor, frame, ms);
            // Flushed at once so each change line appears as its frame arrives.
            cli.out.flush();
        }
    });
    QObject::connect(&port, &CanPort::problem, &loop, [&](const QString &text) {
        // A port problem is kept by the monitor as a bus error and is echoed to stderr only with
        // -v.
        monitor.busError(text);
        if (options.verbose)
            cli.err << "meldwerk-cli monitor: CAN: " << text << Qt::endl;
    });
    QTimer state;
    // Reads the bus state every 500 ms while the loop runs.
    QObject::connect(&state, &QTimer::timeout, &loop, [&] {
        if (const auto s = port.busState())
            monitor.setBusState(*s);
    });
    state.start(500);
    // Ctrl+C ends the loop with ExitOk, so an interrupted watch still prints its report. The
    // handler stays active while stopSignals is in scope, which covers loop.exec().
    const StopSignals stopSignals([&loop] { loop.exit(ExitOk); });
    if (!stopSignals.isActive())
        return cli.failure(QStringLiteral("cannot set up the signal handling"));
    // The duration becomes milliseconds for the timer, so 2.5 s gives 2500. The upper bound of 1e6
    // s gives 1e9 ms, which still fits in an int.
    if (options.seconds > 0)
        QTimer::singleShot(int(options.seconds * 1000), &loop, [&loop] { loop.exit(ExitOk); });
    cli.err << "meldwerk-cli monitor: watching " << *options.can << " at " << source.records.ParGen.Can_Bitrate
            << " bit/s" << (options.seconds > 0 ? QString() : QStringLiteral(" until Ctrl+C")) << Qt::endl;
    loop.exec();
    // The bus state is read once more after the loop, so the report carries the latest state.
    if (const auto s = port.busState())
        monitor.setBusState(*s);
    now = std::uint64_t(clock.elapsed());
    return std::nullopt;
}

} // namespace

// The steps run in order: options, configuration and log, recorder, monitor, frames, recorder
// finish, report, then the check for frames never seen.
int runMonitor(CommandLine &cli)
{
    MonitorOptions options;
    if (const auto exit = readMonitorOptions(cli, options))
        return *exit;
    SimSource source;
    CandumpLog log;
    // A load or parse error arrives as an AppError and ends the command as a failure before any
    // frame is handled.
    try {
        source = SimSource::load(options.folder);
        if (options.replay)
            log = parseCandump(readWholeFile(*options.replay), *options.replay);
    } catch (const AppError &error) {
        return cli.failure(error.message());
    }
    // Each problem found in the log is printed, but the entries that were read are still judged.
    for (const QString &skipped : log.problems)
        cli.err << "meldwerk-cli monitor: " << skipped << Qt::endl;

    CandumpRecorder recorder;
    // For a replay, start is the first entry's time in ms. For a live bus it stays 0, matching the
    // elapsed clock in watchBus.
    std::uint64_t start = 0;
    std::uint64_t now = 0;
    if (options.replay) {
        if (!log.entries.empty())
            start = std::uint64_t(std::max<std::int64_t>(log.entries.front().timeUs, 0) / 1000);
        if (options.record) {
            Phrase error;
            // The recording takes its interface name from the first entry, or uses "can0" when the
            // log has no entries.
            const QString iface = log.entries.empty() ? QStringLiteral("can0") : log.entries.front().interface;
            if (!recorder.start(*options.record, iface, error))
                return cli.failure(error.english());
        }
    }
    BusMonitor monitor(source.records, source.switches, start);
    if (options.replay) {
        now = replayInto(cli, options, log, monitor, recorder, start);
    } else if (const auto exit = watchBus(cli, options, source, monitor, recorder, now)) {
        return *exit;
    }
    Phrase error;
    // The recording is completed before the report is printed, so the file is whole even when
    // frames never seen make the command fail.
    if (!recorder.finish(error))
        return cli.failure(error.english());

    if (options.json)
        cli.out << QString::fromUtf8(monitorJson(monitor, now));
    else
        cli.out << monitorTableText(monitor, now);
    cli.out.flush();
    // The configured frames that never appeared. When there are any, the command ends as a failure
    // after the report is printed.
    const std::vector<std::uint32_t> missing = monitor.neverSeen();
    cli.err << "meldwerk-cli monitor: " << monitor.framesSeen() << " frames, " << monitor.rows().size()
            << " identifiers" << Qt::endl;
    if (!missing.empty()) {
        // The findings above name each; the last line names the first few.
        constexpr std::size_t MonitorNamedMissing = 10;
        QStringList ids;
        // A missing entry holds the extended flag bit. It is masked off for the number and passed
        // separately as the flag.
        for (std::size_t i = 0; i < missing.size() && i < MonitorNamedMissing; ++i)
            ids.append(monitorIdText(missing[i] & ~TCob_Rec::ExtendedFlag, missing[i] & TCob_Rec::ExtendedFlag));
        // With 13 missing, 10 are named and "... (3 more)" follows.
        if (missing.size() > MonitorNamedMissing)
            ids.append(QStringLiteral("... (%1 more)").arg(missing.size() - MonitorNamedMissing));
        return cli.failure(QStringLiteral("%1 configured frame(s) never seen: %2")
                               .arg(missing.size())
                               .arg(ids.join(QStringLiteral(", "))));
    }
    return ExitOk;
}

} // namespace mw::cli
