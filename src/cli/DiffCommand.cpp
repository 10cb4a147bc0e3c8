/*
 * Runs the diff command: both sides are loaded by loadDiffSides, compared by compareFacts and
 * printed as text or JSON, and the exit code tells equal from different.
 */
#include "Command.h"

#include "AppError.h"
#include "diff/ConfigurationDiff.h"

#include <QDir>

namespace mw::cli {

int runDiff(CommandLine &cli)
{
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("print the differences as JSON"));
    const QCommandLineOption rows(
        QStringLiteral("rows"), QStringLiteral("also say which frames only moved to another row"));
    cli.addPositional(QStringLiteral("A"), QStringLiteral("a configuration folder, a bin folder or a K60 image"));
    cli.addPositional(QStringLiteral("B"), QStringLiteral("the same, to compare with A"));
    cli.addOption(json);
    cli.addOption(rows);
    if (const auto exit = cli.parse())
        return *exit;
    QStringList positional;
    if (const auto exit = cli.arguments(2, QStringLiteral("two configurations are needed"), positional))
        return *exit;

    QList<Difference> differences;
    try {
        const DiffSides sides = loadDiffSides(positional[0], positional[1]);
        // --rows travels in DiffOptions, so frames that only moved rows are reported just when
        // asked.
        differences = compareFacts(sides.a, sides.b, DiffOptions { cli.isSet(rows) });
    } catch (const AppError &error) {
        // As diff does: 2 for trouble, 1 only for "different".
        cli.failure(error.message());
        // A load or compare error returns ExitUsage, not ExitFailure, so a caller can tell trouble
        // from a real difference.
        return ExitUsage;
    }
    if (cli.isSet(json))
        cli.out << differencesJson(QDir::toNativeSeparators(QDir::cleanPath(positional[0])),
            QDir::toNativeSeparators(QDir::cleanPath(positional[1])), differences);
    else
        cli.out << differencesText(differences);
    // Any entry in the list gives ExitFailure; an empty list gives ExitOk.
    return differences.isEmpty() ? ExitOk : ExitFailure;
}

} // namespace mw::cli
