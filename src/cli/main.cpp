/*
 * Entry point of the command-line tool. It sets both standard streams to UTF-8, then dispatches on
 * the first argument to program help, the version, or a named command, which gets a CommandLine
 * built from the remaining arguments. Both streams are flushed before the exit code is returned.
 */
#include "AppVersion.h"
#include "Command.h"

#include <QCoreApplication>

namespace {

using namespace mw;
using namespace mw::cli;

int programUsageError(QTextStream &err, const QString &problem)
{
    err << "meldwerk-cli: " << problem << "\n"
        << "Try \"meldwerk-cli --help\" for the list of commands.\n";
    return ExitUsage;
}

int dispatch(QStringList args, QTextStream &out, QTextStream &err)
{
    // The arguments exclude the program name. --help, -h and --version are recognised only as the
    // first argument.
    if (args.isEmpty())
        return programUsageError(err, QStringLiteral("no command given"));
    const QString first = args.takeFirst();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        out << programHelpText();
        return ExitOk;
    }
    if (first == QLatin1String("--version")) {
        out << "meldwerk-cli " << mw::appVersion() << '\n';
        return ExitOk;
    }
    // Any other leading dash is an unknown program option, checked before the command lookup so it
    // is never taken for a command name.
    if (first.startsWith(u'-'))
        return programUsageError(err, QStringLiteral("unknown option \"%1\"").arg(first));
    const Command *command = findCommand(first);
    if (!command)
        return programUsageError(err, QStringLiteral("unknown command \"%1\"").arg(first));
    // The command name is removed from the arguments, so the command sees only its own arguments.
    CommandLine cli(usageOf(*command), args, out, err);
    return command->run(cli);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    // mid(1) drops the program path before dispatching.
    const int rc = dispatch(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return rc;
}
