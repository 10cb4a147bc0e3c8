/*
 * Implements the textconv command. It reads one file and prints the text form that textConversion
 * gives for it, passing only the file name and not its path.
 */
#include "Command.h"

#include "AppError.h"
#include "diff/TextConversion.h"
#include "io/FileIO.h"

#include <QFileInfo>

namespace mw::cli {

int runTextconv(CommandLine &cli)
{
    cli.addPositional(QStringLiteral("FILE"), QStringLiteral("a configuration file or an image"));
    if (const auto exit = cli.parse())
        return *exit;
    QStringList positional;
    // Exactly one non-empty argument is required; an extra argument or a missing one is a usage
    // error.
    if (const auto exit = cli.arguments(1, QStringLiteral("a file is needed"), positional))
        return *exit;
    QByteArray data;
    try {
        data = readWholeFile(positional[0]);
    } catch (const AppError &error) {
        cli.failure(error.message());
        return ExitUsage;
    }
    cli.out << textConversion(data, QFileInfo(positional[0]).fileName());
    return ExitOk;
}

} // namespace mw::cli
