/*
 * Implements the build command. It parses CONFIG_DIR and --out, picks the clock that stamps the
 * build, then runs ImageBuilder in two steps with the output folder created between them, and
 * lists each written file with its size. Command-line errors return before the folder's existence
 * is checked. An AppError from the builder becomes a message on err and exit code 1.
 */
#include "Command.h"

#include "AppError.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"

#include <QDir>
#include <QRegularExpression>
#include <memory>

namespace mw::cli {

namespace {

// The build stamp: SOURCE_DATE_EPOCH (seconds since 1970, UTC) when set, so
// that the same folder always builds the same bytes; the local time otherwise.
std::unique_ptr<Clock> buildClock(QString &problem)
{
    const QString epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH");
    if (epoch.isEmpty())
        return std::make_unique<SystemClock>();
    // Accepts 1 to 12 ASCII digits only, so signs, spaces and fractions fail here. "1700000000"
    // passes; "999999999999" passes this test but fails the upper bound below.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}$"));
    bool ok = false;
    const qint64 seconds = epoch.toLongLong(&ok);
    // Up to the end of year 9999.
    if (!digits.match(epoch).hasMatch() || !ok || seconds > 253402300799ll) {
        problem = QStringLiteral("SOURCE_DATE_EPOCH is not a number of seconds since 1970: \"%1\"").arg(epoch);
        return nullptr;
    }
    return std::make_unique<FixedClock>(FixedClock::fromEpochSeconds(seconds));
}

} // namespace

int runBuild(CommandLine &cli)
{
    const QCommandLineOption outOption(QStringLiteral("out"),
        QStringLiteral("write the images into DIR instead of CONFIG_DIR/bin"), QStringLiteral("DIR"));
    cli.addPositional(QStringLiteral("CONFIG_DIR"), QStringLiteral("the configuration folder (PROJECTS/NAME)"));
    cli.addOption(outOption, QStringLiteral("--out needs a folder"));
    if (const auto exit = cli.parse())
        return *exit;

    QString configDir;
    if (const auto exit = cli.folderArgument(configDir))
        return *exit;
    const bool outGiven = cli.isSet(outOption);
    // When --out is absent, outDir stays empty and is passed to ImageBuilder as it is. When --out
    // is given, cleanPath turns "out/" into "out".
    QString outDir = cli.value(outOption);
    if (outGiven && outDir.isEmpty())
        return cli.usageError(QStringLiteral("--out needs a folder"));
    // Folders are held without a trailing separator.
    if (outGiven)
        outDir = QDir::cleanPath(outDir);
    if (const auto exit = cli.existingFolder(configDir))
        return *exit;

    QString clockProblem;
    const std::unique_ptr<Clock> clock = buildClock(clockProblem);
    // buildClock returns null only after filling clockProblem with a message that quotes the
    // variable.
    if (!clock)
        return cli.failure(clockProblem);

    ImageBuilder builder(configDir, *clock, outDir);
    try {
        builder.Create_Bin();
        // Only a complete build makes the output folder.
        if (!QDir().mkpath(builder.outputDir())) {
            return cli.failure(
                QStringLiteral("cannot create the folder \"%1\"").arg(QDir::toNativeSeparators(builder.outputDir())));
        }
        builder.Save_Bin();
    } catch (const AppError &e) {
        cli.err << e.message() << "\n";
        return ExitFailure;
    }

    for (const ImageOutput::File &file : builder.outputFiles())
        cli.out << QDir::toNativeSeparators(file.path) << " (" << file.data.size() << " bytes)\n";
    return ExitOk;
}

} // namespace mw::cli
