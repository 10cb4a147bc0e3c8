#include "CliCommands.h"
#include "FirmwareCommand.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void printUsage(QTextStream &err)
{
    err << "usage: meldwerk-cli strings [--language FILE | --template]\n"
           "       meldwerk-cli build CONFIG_DIR [--out DIR]\n"
           "       meldwerk-cli firmware FIRMWARE_SX BANK_DIR OUT_SX\n";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        printUsage(args.isEmpty() ? err : out);
        return args.isEmpty() ? mw::cli::ExitUsage : mw::cli::ExitOk;
    }
    const QString command = args.takeFirst();
    int rc = mw::cli::ExitUsage;
    if (command == QLatin1String("strings")) {
        rc = mw::cli::runStrings(args, out, err);
    } else if (command == QLatin1String("build")) {
        rc = mw::cli::runBuild(args, out, err);
    } else if (command == QLatin1String("firmware")) {
        rc = mw::cli::runFirmware(args, out, err);
    } else {
        err << "meldwerk-cli: unknown command \"" << command << "\"\n";
        printUsage(err);
    }
    out.flush();
    err.flush();
    return rc;
}
