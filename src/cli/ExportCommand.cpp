/*
 * Runs export, which turns a configuration's registers into a file for a Modbus master. The
 * options are checked first. readRegisterExport then collects the registers under ExportOptions,
 * and exportBytes renders them in the chosen format. The bytes go to standard output or, with -o,
 * atomically to a file.
 */
#include "Command.h"

#include "AppError.h"
#include "exports/ExportFormats.h"
#include "io/FileIO.h"
#include "live/ModbusEndpoint.h"
#include "text/HostPort.h"

#include <QDir>

namespace mw::cli {

int runExport(CommandLine &cli)
{
    const QCommandLineOption format(
        QStringLiteral("format"), QStringLiteral("csv, nodered or json"), QStringLiteral("FORMAT"));
    const QCommandLineOption tcp(QStringLiteral("tcp"),
        QStringLiteral("the master reaches the converter over Modbus TCP at HOST (port 502 unless given)"),
        QStringLiteral("HOST[:PORT]"));
    const QCommandLineOption rtu(QStringLiteral("rtu"),
        QStringLiteral("the master reaches the converter over Modbus RTU on this serial device"),
        QStringLiteral("DEVICE"));
    const QCommandLineOption join32(QStringLiteral("join-32"),
        QStringLiteral("read each pair of registers filled from four consecutive bytes of one frame as one 32-bit "
                       "value"));
    const QCommandLineOption output(QStringList { QStringLiteral("o"), QStringLiteral("output") },
        QStringLiteral("write to FILE instead of the standard output"), QStringLiteral("FILE"));
    cli.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("the configuration folder (PROJECTS/NAME)"));
    cli.addOption(format, QStringLiteral("--format needs csv, nodered or json"));
    cli.addOption(tcp, QStringLiteral("--tcp needs a host"));
    cli.addOption(rtu, QStringLiteral("--rtu needs a serial device"));
    // An empty usage text, since --join-32 is a flag and takes no value.
    cli.addOption(join32, QString());
    cli.addOption(output, QStringLiteral("-o needs a file"));
    if (const auto exit = cli.parse())
        return *exit;
    QString folder;
    if (const auto exit = cli.configFolder(folder))
        return *exit;
    // --format has no default.
    if (!cli.isSet(format))
        return cli.usageError(QStringLiteral("--format is needed (csv, nodered or json)"));
    const std::optional<ExportFormat> kind = exportFormatNamed(cli.value(format));
    if (!kind)
        return cli.usageError(QStringLiteral("unknown format \"%1\" (csv, nodered or json)").arg(cli.value(format)));
    // The two endpoints exclude each other; giving neither is allowed.
    if (cli.isSet(tcp) && cli.isSet(rtu))
        return cli.eitherOr(QStringLiteral("--tcp HOST[:PORT]"), QStringLiteral("--rtu DEVICE"));
    ExportOptions options;
    options.join32 = cli.isSet(join32);
    if (cli.isSet(tcp)) {
        // A missing port falls back to ModbusEndpoint::DefaultTcpPort, so "plc" and "plc:1502"
        // both parse; an empty result means the text could not be read.
        options.tcp = parseHostPort(cli.value(tcp), HostPort { QString(), ModbusEndpoint::DefaultTcpPort });
        if (!options.tcp)
            return cli.badValue(tcp, QStringLiteral("HOST or HOST:PORT with a port from 1 to 65535"));
    }
    if (cli.isSet(rtu))
        options.rtuDevice = cli.value(rtu);

    QByteArray data;
    try {
        data = exportBytes(readRegisterExport(folder, options), *kind);
    } catch (const AppError &error) {
        return cli.failure(error.message());
    }
    if (!cli.isSet(output)) {
        // Text already buffered in cli.out is flushed before the raw bytes go to stdout with
        // fwrite, so it cannot land inside the data, and the bytes bypass text encoding.
        cli.out.flush();
        std::fwrite(data.constData(), 1, size_t(data.size()), stdout);
        std::fflush(stdout);
        return ExitOk;
    }
    const QString path = QDir::cleanPath(cli.value(output));
    try {
        // The file is written only after the export succeeded, so a failed export leaves an
        // earlier file in place.
        writeFileAtomic(path, data);
    } catch (const AppError &error) {
        return cli.failure(error.message());
    }
    cli.out << QDir::toNativeSeparators(path) << " (" << data.size() << " bytes)\n";
    return ExitOk;
}

} // namespace mw::cli
