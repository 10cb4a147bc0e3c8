/*
 * Command-line entry of the simulator: it reads the options into SimOptions, loads the
 * configuration and the optional candump log, opens the services asked for and runs the Qt event
 * loop until something calls exit. readOptions returns an exit code when the program has nothing
 * more to do; otherwise runSimulator builds the SimRunner and CanPort, wires them in serve, prints
 * what runs where, starts the replay and enters exec. After the loop it prints the runner's
 * statistics and commits the recording, and a failing commit becomes a failure exit.
 */
#include "AppError.h"
#include "AppVersion.h"
#include "CanPort.h"
#include "CommandLine.h"
#include "SimRunner.h"
#include "StopSignals.h"
#include "io/FileIO.h"
#include "sim/Candump.h"
#include "sim/SimSource.h"
#include "text/HostPort.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

namespace {

using namespace mw;

// Where Modbus TCP is served when --tcp does not say.
const HostPort DefaultTcp { QStringLiteral("127.0.0.1"), 1502 };

// What the simulator was asked to do.
struct SimOptions {
    QString source; // a configuration folder or its bin folder
    std::optional<HostPort> tcp; // Modbus TCP, unless only RTU was asked for
    std::optional<QString> rtu; // the serial device
    std::optional<QString> can; // PLUGIN:INTERFACE
    std::optional<QString> replay; // a candump log
    double speed = 1;
    std::optional<QString> record; // a candump log to write
    bool verbose = false;
    double seconds = 0; // 0: until Ctrl+C or SIGTERM
};

// An exit code means stop now, for example after --version or a bad value; nullopt means options
// is filled in and the simulator should run.
std::optional<int> readOptions(CommandLine &cli, SimOptions &options)
{
    // -v is --verbose here, so --version has no short form.
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("print the version"));
    const QCommandLineOption tcp(QStringLiteral("tcp"),
        QStringLiteral("serve Modbus TCP on [HOST:]PORT (default 127.0.0.1:1502)"), QStringLiteral("[HOST:]PORT"));
    const QCommandLineOption verbose(QStringList { QStringLiteral("v"), QStringLiteral("verbose") },
        QStringLiteral("print one line per frame and per Modbus request"));
    const QCommandLineOption duration(
        QStringLiteral("duration"), QStringLiteral("stop by itself after S seconds"), QStringLiteral("S"));
    const QCommandLineOption rtu(QStringLiteral("rtu"),
        QStringLiteral("serve Modbus RTU on the serial DEVICE with the configuration's address, baud rate, parity "
                       "and stop bits"),
        QStringLiteral("DEVICE"));
    const QCommandLineOption can(QStringLiteral("can"),
        QStringLiteral("the CAN bus: PLUGIN:INTERFACE, e.g. socketcan:can0 or virtualcan:can0"),
        QStringLiteral("PLUGIN:INTERFACE"));
    const QCommandLineOption replay(QStringLiteral("replay"),
        QStringLiteral("play a candump log (candump -l) into the converter with its timing"),
        QStringLiteral("FILE.log"));
    const QCommandLineOption speed(QStringLiteral("speed"), QStringLiteral("play the log N times as fast (default 1)"),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption record(QStringLiteral("record"),
        QStringLiteral("write every frame seen and sent to FILE.log in candump -l format"), QStringLiteral("FILE.log"));
    cli.addPositional(QStringLiteral("CONFIG_DIR|BIN_DIR"),
        QStringLiteral("a configuration folder (built in memory) or its bin folder with bank_K60.bin"));
    for (const QCommandLineOption &option : { tcp, rtu, can, replay, speed, record, verbose, duration, version })
        cli.addOption(option);
    if (const auto exit = cli.parse())
        return exit;
    if (cli.isSet(version)) {
        cli.out << "meldwerk-sim " << appVersion() << Qt::endl;
        return ExitOk;
    }
    if (cli.positional().size() != 1)
        return cli.usageError(QStringLiteral("give one configuration folder or bin folder (see --help)"));
    options.source = cli.positional().first();
    // Without --tcp the default endpoint is used as is; with it, a value parseHostPort cannot read
    // gives nullopt and a usage error below.
    const std::optional<HostPort> endpoint = cli.isSet(tcp) ? parseHostPort(cli.value(tcp), DefaultTcp) : DefaultTcp;
    if (!endpoint)
        return cli.badValue(tcp, QStringLiteral("[HOST:]PORT with a port from 1 to 65535"));
    if (cli.isSet(duration)) {
        // 1e6 is passed as the upper limit, so the seconds later converted to milliseconds stay
        // within an int.
        if (const auto exit = cli.positiveNumber(duration, QStringLiteral("a number of seconds"), 1e6, options.seconds))
            return exit;
    }
    if (cli.isSet(speed)) {
        if (const auto exit = cli.positiveNumber(speed, QStringLiteral("a positive number"), 1e6, options.speed))
            return exit;
    }
    // TCP is served when asked for or when RTU is not: --rtu alone turns TCP off, --rtu with --tcp
    // serves both, and neither serves TCP on the default endpoint.
    if (cli.isSet(tcp) || !cli.isSet(rtu))
        options.tcp = endpoint;
    // An unset option stays nullopt, so it differs from an option given with an empty value.
    const auto given = [&cli](const QCommandLineOption &option) {
        return cli.isSet(option) ? std::optional<QString>(cli.value(option)) : std::nullopt;
    };
    options.rtu = given(rtu);
    options.can = given(can);
    options.replay = given(replay);
    options.record = given(record);
    options.verbose = cli.isSet(verbose);
    return std::nullopt;
}

// The Modbus slave on TCP and RTU, the CAN bus and the recording, as asked.
std::optional<int> serve(
    CommandLine &cli, const SimOptions &options, const SimSource &source, SimRunner &runner, CanPort &canPort)
{
    // The slave address and the CAN bitrate come from the configuration's general parameters, not
    // from the command line.
    const TParGen_Rec &p = source.records.ParGen;
    QString problem;
    // The services open in the order TCP, RTU, CAN, recording; the first one that fails ends the
    // run with its message.
    if (options.tcp && !runner.modbus().listenTcp(options.tcp->host, options.tcp->port, int(p.Dev_Address), problem))
        return cli.failure(QStringLiteral("cannot listen for Modbus TCP on %1:%2: %3")
                               .arg(options.tcp->host)
                               .arg(options.tcp->port)
                               .arg(problem));
    if (options.rtu && !runner.modbus().openRtu(*options.rtu, source.serialLine(), problem))
        return cli.failure(
            QStringLiteral("cannot open the serial device \"%1\" for Modbus RTU: %2").arg(*options.rtu, problem));
    if (options.can) {
        if (!canPort.open(*options.can, p.Can_Bitrate, problem))
            return cli.failure(problem);
        // Bus frames reach the runner and the runner's frames go back through send; the send
        // lambda has canPort as its context object, so the connection ends when canPort is
        // destroyed.
        QObject::connect(&canPort, &CanPort::frameReceived, &runner, &SimRunner::frameIn);
        QObject::connect(&runner, &SimRunner::frameOut, &canPort, [&canPort](const CanFrame &f) { canPort.send(f); });
        // CAN problems are printed and the simulator keeps running.
        QObject::connect(&canPort, &CanPort::problem, QCoreApplication::instance(),
            [&cli](const QString &text) { cli.err << "CAN: " << text << Qt::endl; });
    }
    if (options.record) {
        // The log's interface is the last '/'-separated part of the port's interface name, for
        // example "can0" from "a/can0"; without CAN it is "sim".
        const QString iface = options.can ? canPort.interfaceName().section(u'/', -1) : QStringLiteral("sim");
        if (!runner.startRecording(*options.record, iface, problem))
            return cli.failure(problem);
    }
    return std::nullopt;
}

// What runs where: the source's frames and registers, and each service.
void printServices(QTextStream &out, const SimOptions &options, const SimSource &source)
{
    const TParGen_Rec &p = source.records.ParGen;
    out << "meldwerk-sim: running " << source.origin << ": " << p.RCob_Count << " receive and " << p.TCob_Count
        << " transmit frames, " << p.RInfo_Count << " receive and " << p.TInfo_Count << " transmit registers"
        << Qt::endl;
    if (options.tcp) {
        out << "Modbus TCP: listening on " << options.tcp->host << ':' << options.tcp->port << ", slave address "
            << p.Dev_Address << Qt::endl;
    }
    if (options.rtu)
        out << "Modbus RTU: " << *options.rtu << ", " << serialLineEnglish(source.serialLine()) << Qt::endl;
    if (options.can)
        out << "CAN: " << *options.can << Qt::endl;
}

int runSimulator(CommandLine &cli, const SimOptions &options)
{
    // Both loads throw AppError, which turns into a failure exit here before any service is
    // opened.
    SimSource source;
    CandumpLog log;
    try {
        source = SimSource::load(options.source);
        if (options.replay)
            log = parseCandump(readWholeFile(*options.replay), *options.replay);
    } catch (const AppError &error) {
        return cli.failure(error.message());
    }

    // The CAN plugins' own chatter (server started, client connected) only with -v.
    if (!options.verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("qt.canbus.*.info=false\nqt.canbus.*.debug=false"));
    // runner is declared before canPort, so canPort is destroyed first and its connections to the
    // runner go with it.
    SimRunner runner(source, options.verbose, cli.out);
    CanPort canPort;
    if (const auto exit = serve(cli, options, source, runner, canPort))
        return *exit;
    printServices(cli.out, options, source);
    // Lines the candump parser skipped are reported but do not stop the run.
    for (const QString &skipped : log.problems)
        cli.err << "meldwerk-sim: " << skipped << Qt::endl;

    // Seconds become whole milliseconds, for example 2.5 s gives 2500 ms; the limit of 1e6 s is
    // 1e9 ms and still fits an int.
    if (options.seconds > 0)
        QTimer::singleShot(
            int(options.seconds * 1000), QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    // Sends what the model has ready at the start and arms the timer for its first deadline before
    // the loop runs.
    runner.poll();
    if (options.replay) {
        cli.out << "Replaying " << log.entries.size() << " frames of " << *options.replay << Qt::endl;
        // replay() takes the entries due at once, the first one always among them, before exec
        // starts.
        runner.replay(std::move(log.entries), options.speed);
    }
    // Returns once QCoreApplication::exit is called, for example by a stop signal or the duration
    // timer.
    QCoreApplication::exec();
    // The summary is printed before the commit, so it also appears when writing the log fails.
    cli.out << "meldwerk-sim: " << runner.summary() << Qt::endl;
    QString problem;
    if (!runner.finishRecording(problem))
        return cli.failure(problem);
    return ExitOk;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("meldwerk-sim"));
    QCoreApplication::setApplicationVersion(appVersion());
    QTextStream out(stdout);
    QTextStream err(stderr);
    CommandLine cli({ QStringLiteral("meldwerk-sim"), QString(),
                        QStringLiteral("Runs a configuration as the converter would: a Modbus slave with the "
                                       "configuration's registers, fed and read by CAN frames."),
                        CommandLine::Style::Qt },
        app.arguments().mid(1), out, err);

    // Ctrl+C and SIGTERM end the loop and the summary follows, also when they
    // come while the simulator is still starting.
    const StopSignals stopSignals([] { QCoreApplication::exit(0); });
    // An inactive handler fails the run before the options are read or anything is opened.
    if (!stopSignals.isActive())
        return cli.failure(QStringLiteral("cannot set up the signal handling"));

    SimOptions options;
    if (const auto exit = readOptions(cli, options))
        return *exit;
    return runSimulator(cli, options);
}
