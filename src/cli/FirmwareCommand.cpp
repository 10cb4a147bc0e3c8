/*
 * Runs the firmware command. It checks where the merged file is to go, fills FirmwareMerge::Paths
 * and runs the merge. It then reports, for each selected bank stage, whether that bank's records
 * were inserted.
 */
#include "Command.h"

#include "update/FirmwareMerge.h"

#include <QDir>
#include <QFileInfo>

namespace mw::cli {

namespace {

QString hex(uint32_t value)
{
    // Six hex digits, zero-padded and upper case after the prefix: 0xabc gives "0x000ABC". toUpper
    // also raises the x, which replace lowers again; longer values are not cut.
    return QStringLiteral("0x%1")
        .arg(value, 6, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}

} // namespace

int runFirmware(CommandLine &cli)
{
    cli.addPositional(QStringLiteral("FIRMWARE_SX"), QStringLiteral("the S-record firmware file"));
    cli.addPositional(QStringLiteral("BANK_DIR"), QStringLiteral("the folder holding bank1.bin and bank2.bin"));
    cli.addPositional(QStringLiteral("OUT_SX"), QStringLiteral("the merged firmware file to write"));
    if (const auto exit = cli.parse())
        return *exit;
    const QStringList positional = cli.positional();
    if (positional.size() != 3)
        return cli.usageError(QStringLiteral("expected three arguments, got %1").arg(positional.size()));
    QTextStream &out = cli.out;

    const QString firmware = QDir::cleanPath(positional[0]);
    const QString bankDir = QDir::cleanPath(positional[1]);
    const QFileInfo result(QDir::cleanPath(positional[2]));
    // The output is checked before merging, so a folder name or a missing parent folder fails
    // before any work is done.
    if (result.isDir()) {
        return cli.failure(QStringLiteral("\"%1\" is a folder").arg(QDir::toNativeSeparators(result.filePath())));
    }
    if (!result.absoluteDir().exists()) {
        return cli.failure(
            QStringLiteral("the folder \"%1\" does not exist").arg(QDir::toNativeSeparators(result.absolutePath())));
    }

    FirmwareMerge::Paths paths;
    paths.firmwareSource = firmware;
    // A BANK_DIR that is no folder is passed on as an empty path.
    paths.bankDir = QFileInfo(bankDir).isDir() ? bankDir : QString();
    // The output path is split into its absolute folder and its file name.
    paths.outputDir = QDir::cleanPath(result.absolutePath());
    paths.resultName = result.fileName();
    FirmwareMerge merge(paths);
    const FirmwareMerge::Outcome outcome = merge.ExeModFileSx();
    if (!outcome.completed) {
        return cli.failure(outcome.message.english());
    }
    for (const FirmwareMerge::StageReport &stage : outcome.stages) {
        if (!stage.selected)
            continue;
        out << FirmwareMerge::bankFileName(stage.bank) << " (" << hex(FirmwareMerge::bankFirst(stage.bank)) << " to "
            << hex(FirmwareMerge::bankLast(stage.bank)) << "): ";
        // Only a result of 1 is reported as inserted; any other value prints the not-inserted
        // line.
        if (stage.result == 1) {
            out << FirmwareMerge::RecordsPerBank << " records in place of " << stage.droppedRecords << " at line "
                << stage.insertedAtLine << "\n";
        } else {
            out << "no record in the range, not inserted\n";
        }
    }
    // The size is read back from the file the merge wrote.
    out << QDir::toNativeSeparators(merge.resultPath()) << " (" << QFileInfo(merge.resultPath()).size() << " bytes)\n";
    return ExitOk;
}

} // namespace mw::cli
