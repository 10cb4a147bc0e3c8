/*
 * Implements the report command. It reads the register map of a configuration folder with its
 * findings and writes it as HTML, CSV or JSON, either to standard output or, with -o, to a file
 * written through writeFileAtomic.
 */
#include "Command.h"

#include "AppError.h"
#include "io/FileIO.h"
#include "report/RegisterMapReport.h"

#include <QDir>

namespace mw::cli {

int runReport(CommandLine &cli)
{
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("html, csv or json (default html)"),
        QStringLiteral("FORMAT"), QStringLiteral("html"));
    const QCommandLineOption output(QStringList { QStringLiteral("o"), QStringLiteral("output") },
        QStringLiteral("write to FILE instead of the standard output"), QStringLiteral("FILE"));
    cli.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("the configuration folder (PROJECTS/NAME)"));
    cli.addOption(format, QStringLiteral("--format needs html, csv or json"));
    cli.addOption(output, QStringLiteral("-o needs a file"));
    if (const auto exit = cli.parse())
        return *exit;
    QString folder;
    if (const auto exit = cli.configFolder(folder))
        return *exit;
    // The format is lower-cased, so "CSV" is accepted. A name other than html, csv or json is a
    // usage error.
    const QString kind = cli.parser().value(format).toLower();
    if (kind != u"html" && kind != u"csv" && kind != u"json")
        return cli.usageError(QStringLiteral("unknown format \"%1\" (html, csv or json)").arg(kind));

    const RegisterMap map = readRegisterMap(folder, MapFindings::With);
    const QByteArray data
        = kind == u"csv" ? registerMapCsv(map) : (kind == u"json" ? registerMapJson(map) : registerMapHtml(map));
    if (!cli.parser().isSet(output)) {
        // Flushes the text stream first so its earlier output stays ahead of the raw bytes written
        // through stdio.
        cli.out.flush();
        std::fwrite(data.constData(), 1, size_t(data.size()), stdout);
        std::fflush(stdout);
        return ExitOk;
    }
    // The path is normalised before writing, and it is echoed with native separators together with
    // the byte count.
    const QString path = QDir::cleanPath(cli.parser().value(output));
    try {
        writeFileAtomic(path, data);
    } catch (const AppError &error) {
        return cli.failure(error.message());
    }
    cli.out << QDir::toNativeSeparators(path) << " (" << data.size() << " bytes)\n";
    return ExitOk;
}

} // namespace mw::cli
