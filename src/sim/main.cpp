#include "AppError.h"
#include "AppVersion.h"
#include "CanPort.h"
#include "SimRunner.h"
#include "StopSignals.h"
#include "io/FileIO.h"
#include "sim/Candump.h"
#include "sim/SimSource.h"
#include "text/HostPort.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>

namespace {

using namespace mw;

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// Where Modbus TCP is served when --tcp does not say.
const HostPort DefaultTcp { QStringLiteral("127.0.0.1"), 1502 };

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("meldwerk-sim"));
    QCoreApplication::setApplicationVersion(appVersion());
    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto fail = [&err](const QString &problem, int code = ExitFailure) {
        err << "meldwerk-sim: " << problem << Qt::endl;
        return code;
    };

    // Ctrl+C and SIGTERM end the loop and the summary follows, also when they
    // come while the simulator is still starting.
    const StopSignals stopSignals([] { QCoreApplication::exit(0); });
    if (!stopSignals.isActive())
        return fail(QStringLiteral("cannot set up the signal handling"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs a configuration as the converter would: a Modbus slave with the configuration's "
                       "registers, fed and read by CAN frames."));
    parser.addHelpOption();
    // -v is --verbose here, so --version has no short form.
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("print the version"));
    parser.addPositionalArgument(QStringLiteral("CONFIG_DIR|BIN_DIR"),
        QStringLiteral("a configuration folder (built in memory) or its bin folder with bank_K60.bin"));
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
    const QCommandLineOption recordOption(QStringLiteral("record"),
        QStringLiteral("write every frame seen and sent to FILE.log in candump -l format"), QStringLiteral("FILE.log"));
    parser.addOptions({ tcp, rtu, can, replay, speed, recordOption, verbose, duration, version });
    if (!parser.parse(app.arguments()))
        return fail(parser.errorText(), ExitUsage);
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return ExitOk;
    }
    if (parser.isSet(version)) {
        out << "meldwerk-sim " << appVersion() << Qt::endl;
        return ExitOk;
    }
    if (parser.positionalArguments().size() != 1)
        return fail(QStringLiteral("give one configuration folder or bin folder (see --help)"), ExitUsage);
    const std::optional<HostPort> endpoint
        = parser.isSet(tcp) ? parseHostPort(parser.value(tcp), DefaultTcp) : DefaultTcp;
    if (!endpoint)
        return fail(
            QStringLiteral("--tcp needs [HOST:]PORT with a port from 1 to 65535, not \"%1\"").arg(parser.value(tcp)),
            ExitUsage);
    double seconds = 0;
    if (parser.isSet(duration)) {
        bool ok = false;
        seconds = parser.value(duration).toDouble(&ok);
        if (!ok || seconds <= 0 || seconds > 1e6)
            return fail(QStringLiteral("--duration needs a number of seconds, not \"%1\"").arg(parser.value(duration)),
                ExitUsage);
    }

    double replaySpeed = 1;
    if (parser.isSet(speed)) {
        bool ok = false;
        replaySpeed = parser.value(speed).toDouble(&ok);
        if (!ok || replaySpeed <= 0 || replaySpeed > 1e6)
            return fail(
                QStringLiteral("--speed needs a positive number, not \"%1\"").arg(parser.value(speed)), ExitUsage);
    }

    SimSource source;
    try {
        source = SimSource::load(parser.positionalArguments().first());
    } catch (const AppError &error) {
        return fail(error.message());
    }
    CandumpLog log;
    if (parser.isSet(replay)) {
        try {
            log = parseCandump(readWholeFile(parser.value(replay)), parser.value(replay));
        } catch (const AppError &error) {
            return fail(error.message());
        }
    }

    // The CAN plugins' own chatter (server started, client connected) only with -v.
    if (!parser.isSet(verbose))
        QLoggingCategory::setFilterRules(QStringLiteral("qt.canbus.*.info=false\nqt.canbus.*.debug=false"));
    SimRunner runner(source, parser.isSet(verbose), out);
    const TParGen_Rec &p = source.records.ParGen;
    QString problem;
    // Modbus TCP unless only RTU was asked for.
    const bool serveTcp = parser.isSet(tcp) || !parser.isSet(rtu);
    if (serveTcp && !runner.modbus().listenTcp(endpoint->host, endpoint->port, int(p.Dev_Address), problem))
        return fail(QStringLiteral("cannot listen for Modbus TCP on %1:%2: %3")
                        .arg(endpoint->host)
                        .arg(endpoint->port)
                        .arg(problem));
    SerialLine line;
    line.baudRate = int(p.Ser_Bitrate);
    line.parity = parityOfCode(p.Ser_Parity);
    line.stopBits = source.stopBits;
    line.slaveAddress = int(p.Dev_Address);
    if (parser.isSet(rtu) && !runner.modbus().openRtu(parser.value(rtu), line, problem))
        return fail(
            QStringLiteral("cannot open the serial device \"%1\" for Modbus RTU: %2").arg(parser.value(rtu), problem));
    CanPort canPort;
    if (parser.isSet(can)) {
        if (!canPort.open(parser.value(can), p.Can_Bitrate, problem))
            return fail(problem);
        QObject::connect(&canPort, &CanPort::frameReceived, &runner, &SimRunner::frameIn);
        QObject::connect(&runner, &SimRunner::frameOut, &canPort, [&canPort](const CanFrame &f) { canPort.send(f); });
        QObject::connect(
            &canPort, &CanPort::problem, &app, [&err](const QString &text) { err << "CAN: " << text << Qt::endl; });
    }
    if (parser.isSet(recordOption)) {
        const QString iface = parser.isSet(can) ? canPort.interfaceName().section(u'/', -1) : QStringLiteral("sim");
        if (!runner.startRecording(parser.value(recordOption), iface, problem))
            return fail(problem);
    }

    out << "meldwerk-sim: running " << source.origin << ": " << p.RCob_Count << " receive and " << p.TCob_Count
        << " transmit frames, " << p.RInfo_Count << " receive and " << p.TInfo_Count << " transmit registers"
        << Qt::endl;
    if (serveTcp) {
        out << "Modbus TCP: listening on " << endpoint->host << ':' << endpoint->port << ", slave address "
            << p.Dev_Address << Qt::endl;
    }
    if (parser.isSet(rtu)) {
        out << "Modbus RTU: " << parser.value(rtu) << ", " << serialLineEnglish(line) << Qt::endl;
    }
    if (parser.isSet(can))
        out << "CAN: " << parser.value(can) << Qt::endl;
    for (const QString &skipped : log.problems)
        err << "meldwerk-sim: " << skipped << Qt::endl;

    if (seconds > 0)
        QTimer::singleShot(int(seconds * 1000), &app, [] { QCoreApplication::exit(0); });

    runner.poll();
    if (parser.isSet(replay)) {
        out << "Replaying " << log.entries.size() << " frames of " << parser.value(replay) << Qt::endl;
        runner.replay(std::move(log.entries), replaySpeed);
    }
    app.exec();
    out << "meldwerk-sim: " << runner.summary() << Qt::endl;
    if (!runner.finishRecording(problem))
        return fail(problem);
    return ExitOk;
}
