#include "CliCommands.h"

#include "AppError.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

namespace mw::cli {

namespace {

constexpr const char *Usage = "usage: meldwerk-cli build CONFIG_DIR [--out DIR]\n";

int usageError(QTextStream &err, const QString &problem)
{
    err << "meldwerk-cli build: " << problem << "\n" << Usage;
    return ExitUsage;
}

// The build stamp: SOURCE_DATE_EPOCH (seconds since 1970, UTC) when set, so
// that the same folder always builds the same bytes; the local time otherwise.
std::unique_ptr<Clock> buildClock(QString &problem)
{
    const QString epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH");
    if (epoch.isEmpty())
        return std::make_unique<SystemClock>();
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

int runBuild(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QString configDir;
    QString outDir;
    bool outGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            out << Usage;
            return ExitOk;
        }
        if (arg == QLatin1String("--out")) {
            if (i + 1 >= args.size())
                return usageError(err, QStringLiteral("--out needs a folder"));
            outDir = args[++i];
            outGiven = true;
        } else if (arg.startsWith(QLatin1String("--out="))) {
            outDir = arg.mid(6);
            outGiven = true;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return usageError(err, QStringLiteral("unknown option \"%1\"").arg(arg));
        } else if (configDir.isEmpty()) {
            configDir = arg;
        } else {
            return usageError(err, QStringLiteral("unexpected argument \"%1\"").arg(arg));
        }
    }
    if (configDir.isEmpty())
        return usageError(err, QStringLiteral("no configuration folder given"));
    if (outGiven && outDir.isEmpty())
        return usageError(err, QStringLiteral("--out needs a folder"));

    // Folders are held without a trailing separator.
    configDir = QDir::cleanPath(configDir);
    if (outGiven)
        outDir = QDir::cleanPath(outDir);
    if (!QFileInfo(configDir).isDir()) {
        err << "meldwerk-cli build: the configuration folder \"" << QDir::toNativeSeparators(configDir)
            << "\" does not exist\n";
        return ExitFailure;
    }

    QString clockProblem;
    const std::unique_ptr<Clock> clock = buildClock(clockProblem);
    if (!clock) {
        err << "meldwerk-cli build: " << clockProblem << "\n";
        return ExitFailure;
    }

    ImageBuilder builder(configDir, *clock, outDir);
    try {
        builder.Create_Bin();
        // Only a complete build makes the output folder.
        if (!QDir().mkpath(builder.outputDir())) {
            err << "meldwerk-cli build: cannot create the folder \"" << QDir::toNativeSeparators(builder.outputDir())
                << "\"\n";
            return ExitFailure;
        }
        builder.Save_Bin();
    } catch (const AppError &e) {
        err << e.message() << "\n";
        return ExitFailure;
    }

    for (const ImageOutput::File &file : builder.outputFiles())
        out << QDir::toNativeSeparators(file.path) << " (" << file.data.size() << " bytes)\n";
    return ExitOk;
}

} // namespace mw::cli
