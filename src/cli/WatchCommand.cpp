/*
 * Implements the watch command. It checks the command line (the folder, exactly one of --tcp or
 * --rtu, the poll period, an optional poll count and an optional CSV file) and gathers the values
 * into WatchOptions. It then lets a WatchRun read the configuration's settings. After that it
 * builds the connection from the host and port, or from the serial device, and hands it to
 * WatchRun::run.
 */
#include "Command.h"

#include "WatchRun.h"
#include "live/ModbusEndpoint.h"
#include "text/HostPort.h"
#include "workspace/LiveConnectionSetting.h"

#include <limits>

namespace mw::cli {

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
    WatchOptions options;
    if (const auto exit = cli.configFolder(options.folder))
        return *exit;
    // Comparing the two isSet results refuses both "neither" and "both".
    if (cli.isSet(tcp) == cli.isSet(rtu))
        return cli.eitherOr(QStringLiteral("--tcp HOST[:PORT]"), QStringLiteral("--rtu DEVICE"));
    // The period is always checked because it has a default. It must lie between 1 and 3600000 ms.
    if (const auto exit = cli.wholeNumber(period, QStringLiteral("milliseconds"), 1, 3600000, options.periodMs))
        return *exit;
    if (cli.isSet(count)) {
        int polls = 0;
        if (const auto exit
            = cli.wholeNumber(count, QStringLiteral("polls"), 1, std::numeric_limits<int>::max(), polls))
            return *exit;
        options.polls = polls;
    }
    if (cli.isSet(csv))
        options.csvPath = cli.value(csv);

    WatchRun run(cli, options);
    // The settings are read before the connection is built, so a configuration that cannot be read
    // ends the command before --tcp is parsed.
    if (const auto exit = run.readSettings())
        return *exit;
    LiveConnectionSetting connection;
    if (cli.isSet(tcp)) {
        // The port falls back to the Modbus TCP default when none is given; "host:1502" gives port
        // 1502.
        const std::optional<HostPort> hostPort
            = parseHostPort(cli.value(tcp), HostPort { QString(), ModbusEndpoint::DefaultTcpPort });
        if (!hostPort)
            return cli.badValue(tcp, QStringLiteral("HOST or HOST:PORT with a port from 1 to 65535"));
        connection.host = hostPort->host;
        connection.port = hostPort->port;
    } else {
        // For RTU only the device is taken from the command line; run uses the configuration's
        // settings for the rest.
        connection.kind = LiveConnectionSetting::Kind::Rtu;
        connection.serialDevice = cli.value(rtu);
    }
    return run.run(connection);
}

} // namespace mw::cli
