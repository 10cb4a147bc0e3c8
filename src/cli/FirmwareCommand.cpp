#include "FirmwareCommand.h"

#include "CliCommands.h"
#include "update/FirmwareMerge.h"

#include <QDir>
#include <QFileInfo>

namespace mw::cli {

namespace {

constexpr const char *Usage = "usage: meldwerk-cli firmware FIRMWARE_SX BANK_DIR OUT_SX\n";

QString hex(uint32_t value)
{
    return QStringLiteral("0x%1")
        .arg(value, 6, 16, QLatin1Char('0'))
        .toUpper()
        .replace(QLatin1String("0X"), QLatin1String("0x"));
}

} // namespace

int runFirmware(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList positional;
    for (const QString &arg : args) {
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            out << Usage
                << "Merges bank1.bin and bank2.bin of BANK_DIR into the S-record firmware and writes OUT_SX.\n"
                   "The stage files B1.sx to B5.sx are made and removed beside OUT_SX, the work file Bin.sx\n"
                   "in BANK_DIR. OUT_SX is replaced only when the whole merge went through.\n";
            return ExitOk;
        }
        if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            err << "meldwerk-cli firmware: unknown option \"" << arg << "\"\n" << Usage;
            return ExitUsage;
        }
        positional << arg;
    }
    if (positional.size() != 3) {
        err << "meldwerk-cli firmware: expected three arguments, got " << positional.size() << "\n" << Usage;
        return ExitUsage;
    }

    const QString firmware = QDir::cleanPath(positional[0]);
    const QString bankDir = QDir::cleanPath(positional[1]);
    const QFileInfo result(QDir::cleanPath(positional[2]));
    if (result.isDir()) {
        err << "meldwerk-cli firmware: \"" << QDir::toNativeSeparators(result.filePath()) << "\" is a folder\n";
        return ExitFailure;
    }
    if (!result.absoluteDir().exists()) {
        err << "meldwerk-cli firmware: the folder \"" << QDir::toNativeSeparators(result.absolutePath())
            << "\" does not exist\n";
        return ExitFailure;
    }

    FirmwareMerge::Paths paths;
    paths.firmwareSource = firmware;
    paths.bankDir = QFileInfo(bankDir).isDir() ? bankDir : QString();
    paths.outputDir = QDir::cleanPath(result.absolutePath());
    paths.resultName = result.fileName();
    FirmwareMerge merge(paths);
    const FirmwareMerge::Outcome outcome = merge.ExeModFileSx();
    if (!outcome.completed) {
        err << "meldwerk-cli firmware: " << outcome.message << "\n";
        return ExitFailure;
    }
    for (const FirmwareMerge::StageReport &stage : outcome.stages) {
        if (!stage.selected)
            continue;
        out << FirmwareMerge::bankFileName(stage.bank) << " (" << hex(FirmwareMerge::bankFirst(stage.bank)) << " to "
            << hex(FirmwareMerge::bankLast(stage.bank)) << "): ";
        if (stage.result == 1) {
            out << FirmwareMerge::RecordsPerBank << " records in place of " << stage.droppedRecords << " at line "
                << stage.insertedAtLine << "\n";
        } else {
            out << "no record in the range, not inserted\n";
        }
    }
    out << QDir::toNativeSeparators(merge.resultPath()) << " (" << QFileInfo(merge.resultPath()).size() << " bytes)\n";
    return ExitOk;
}

} // namespace mw::cli
