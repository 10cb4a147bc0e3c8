/*
 * Runs inspect, which reads a K60 image, either from a file or from bank_K60.bin in a bin folder,
 * and prints its description as text or JSON.
 */
#include "Command.h"

#include "AppError.h"
#include "io/FileIO.h"
#include "sim/ImageDescription.h"
#include "sim/ImageReader.h"

#include <QDir>
#include <QFileInfo>

namespace mw::cli {

int runInspect(CommandLine &cli)
{
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("print it as JSON"));
    cli.addPositional(QStringLiteral("BIN_DIR|IMAGE"),
        QStringLiteral("a configuration's bin folder (its bank_K60.bin is read) or a K60 image file"));
    cli.addOption(json);
    if (const auto exit = cli.parse())
        return *exit;
    const QStringList args = cli.positional();
    if (args.size() != 1)
        return cli.usageError(QStringLiteral("give one bin folder or image file"));
    QString path = QDir::cleanPath(args.first());
    // A folder argument is taken as a bin folder, so its bank_K60.bin is read.
    if (QFileInfo(path).isDir())
        path = joinPath(path, QStringLiteral("bank_K60.bin"));
    try {
        const ImageModel model = ImageReader::readK60File(path);
        const QString source = QDir::toNativeSeparators(path);
        if (cli.parser().isSet(json))
            cli.out << describeImageJson(model, source);
        else
            cli.out << describeImage(model, source);
    } catch (const AppError &error) {
        // An AppError from reading the image becomes a failure exit carrying its message.
        return cli.failure(error.message());
    }
    return ExitOk;
}

} // namespace mw::cli
