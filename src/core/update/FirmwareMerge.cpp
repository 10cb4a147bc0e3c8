#include "update/FirmwareMerge.h"

#include "FeatureText.h"
#include "io/FileIO.h"
#include "io/FileSink.h"
#include "update/FirmwarePass.h"
#include "update/Srec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace mw {

namespace {

const QString Abort = QStringLiteral(",Abort Procedure");
const QString NotCreated = QStringLiteral("File New Sx Not Create");

// Our own reason, in the user's language, followed by the fixed English tail
// the flashing procedure has always ended its stops with.
Phrase aborted(const Phrase &reason)
{
    return Phrase::fixed(QStringLiteral("%1") + Abort, reason);
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

FirmwareMerge::FirmwareMerge(Paths paths)
    : m_paths(std::move(paths))
{
}

QString FirmwareMerge::resultPath() const
{
    return joinPath(m_paths.outputDir, m_paths.resultName);
}

QString FirmwareMerge::stagePath(int stage) const
{
    return joinPath(m_paths.outputDir, QStringLiteral("B%1.sx").arg(stage));
}

void FirmwareMerge::report(qint64 done, qint64 total) const
{
    if (progress)
        progress(done, total);
}

QByteArray FirmwareMerge::bankRecords(int bank, const QByteArray &data)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray records;
    records.reserve(RecordsPerBank * 78);
    char line[4 + 6 + RecordBytes * 2 + 2];
    for (int k = 0; k < RecordsPerBank; ++k) {
        const uint32_t address = bankFirst(bank) + uint32_t(RecordBytes * k);
        char *p = line;
        *p++ = 'S';
        *p++ = '2';
        *p++ = '2';
        *p++ = '4';
        for (int shift = 20; shift >= 0; shift -= 4)
            *p++ = digits[(address >> shift) & 0xF];
        for (int i = 0; i < RecordBytes; ++i) {
            const auto byte = uint8_t(k * RecordBytes + i < data.size() ? data[k * RecordBytes + i] : 0);
            *p++ = digits[byte >> 4];
            *p++ = digits[byte & 0xF];
        }
        *p++ = '0';
        *p++ = '0';
        const QByteArray checksum = srec::Sx_Checksum(std::string_view(line, sizeof(line)));
        line[sizeof(line) - 2] = checksum[0];
        line[sizeof(line) - 1] = checksum[1];
        records.append(line, sizeof(line));
        records.append("\r\n", 2);
    }
    return records;
}

FirmwareMerge::StageReport FirmwareMerge::Merge_Bank(int bank, const QString &input, const QString &output)
{
    const QFileInfo target(output);
    FirmwareMerge single({ input, m_paths.bankDir, target.absolutePath(), target.fileName() });
    single.selected = {};
    single.selected[size_t(bank - 1)] = true;
    single.progress = progress;
    const Outcome outcome = single.ExeModFileSx();
    for (const StageReport &stage : outcome.stages) {
        if (stage.bank == bank)
            return stage;
    }
    StageReport stopped;
    stopped.bank = bank;
    stopped.selected = true;
    stopped.message = outcome.message;
    return stopped;
}

FirmwareMerge::StageReport FirmwareMerge::prepareBank(int bank, const QString &input, QByteArray &records)
{
    StageReport stage;
    stage.bank = bank;
    stage.selected = true;
    const auto stop = [&stage](const Phrase &message) {
        stage.result = -1;
        stage.message = message;
        return stage;
    };
    if (!QFileInfo(input).isFile())
        return stop(QStringLiteral("File *.Sx Not Found") + Abort);
    if (m_paths.resultName.isEmpty())
        return stop(QStringLiteral("File New *.Sx Not Found") + Abort);
    if (m_paths.bankDir.isEmpty() || !QFileInfo(m_paths.bankDir).isDir())
        return stop(QStringLiteral("Directory Bin Not Found") + Abort);
    const QString bankPath = joinPath(m_paths.bankDir, bankFileName(bank));
    if (!QFileInfo(bankPath).isFile())
        return stop(QStringLiteral("File %1 Not Found").arg(bankFileName(bank)) + Abort);

    // A bank of another size is not what the image builder wrote; merging a
    // part of it would flash a broken configuration.
    QFile bankFile(bankPath);
    if (!bankFile.open(QIODevice::ReadOnly)) {
        return stop(aborted(Phrase::of(Txt::FirmwareBankUnreadable, bankFileName(bank),
            QDir::toNativeSeparators(bankPath), bankFile.errorString())));
    }
    if (bankFile.size() != BankSize) {
        return stop(aborted(Phrase::of(
            Txt::FirmwareBankSize, bankFileName(bank), QDir::toNativeSeparators(bankPath), bankFile.size(), BankSize)));
    }
    const QByteArray bankData = bankFile.read(BankSize);
    if (bankData.size() != BankSize) {
        return stop(aborted(Phrase::of(Txt::FirmwareBankUnreadable, bankFileName(bank),
            QDir::toNativeSeparators(bankPath), bankFile.errorString())));
    }
    bankFile.close();

    // The bank's records go through the work file, as the flashing procedure
    // has always left them for inspection while the merge runs.
    records = bankRecords(bank, bankData);
    const QString workPath = joinPath(m_paths.bankDir, QString::fromLatin1(WorkFileName));
    QFile work(workPath);
    if (!work.open(QIODevice::WriteOnly | QIODevice::Truncate) || work.write(records) != records.size()
        || !work.flush()) {
        const QString reason = work.errorString();
        work.close();
        QFile::remove(workPath);
        return stop(aborted(Phrase::of(Txt::FirmwareNotCreatedBecause, QString::fromLatin1(WorkFileName),
            QDir::toNativeSeparators(workPath), reason)));
    }
    m_workWritten = true;
    stage.result = 0;
    return stage;
}

// The stages of one merge, in bank order.
struct FirmwareMerge::Plan {
    std::vector<StageReport> reports; // up to a stop found before the pass
    std::vector<firmware::StageState> stages; // the selected banks that can run
    std::optional<StageReport> stopBefore; // a selected bank that cannot run
};

void FirmwareMerge::cleanUp()
{
    for (int stage = 1; stage <= BankCount; ++stage) {
        if (stagePath(stage) != resultPath())
            QFile::remove(stagePath(stage));
    }
    if (m_workWritten)
        QFile::remove(joinPath(m_paths.bankDir, QString::fromLatin1(WorkFileName)));
    m_workWritten = false;
}

FirmwareMerge::Outcome FirmwareMerge::ExeModFileSx()
{
    m_workWritten = false;
    Plan plan;
    if (std::optional<Outcome> ended = planStages(plan))
        return *ended;
    if (plan.stages.empty()) {
        if (plan.stopBefore)
            return stopAt(plan, *plan.stopBefore);
        return passUnchanged(plan);
    }
    return mergeStages(plan);
}

std::optional<FirmwareMerge::Outcome> FirmwareMerge::planStages(Plan &plan)
{
    // The stages are chained: each reads what the one before wrote, and a
    // bank that is not selected passes the content on unchanged. They all run
    // together in one pass over the firmware; what each stage would have read
    // is followed by its own line count. Its checks happen in bank order, so
    // that a stop names the same stage and reason as stage after stage would.
    for (int bank = 1; bank <= BankCount; ++bank) {
        const QString input = bank == 1 ? m_paths.firmwareSource : stagePath(bank - 1);
        if (!selected[size_t(bank - 1)]) {
            StageReport passed;
            passed.bank = bank;
            passed.result = 0;
            plan.reports.push_back(passed);
            // The firmware itself is never moved; without it there is no copy to pass on.
            if (bank == 1 && !QFileInfo(m_paths.firmwareSource).isFile()) {
                Outcome outcome;
                outcome.stages = plan.reports;
                outcome.message = aborted(Phrase::of(Txt::FirmwareNotCreated, fileName(stagePath(1))));
                cleanUp();
                return outcome;
            }
            continue;
        }
        firmware::StageState state;
        // Every stage reads the firmware's content, passed on by the earlier ones.
        state.report = prepareBank(bank, m_paths.firmwareSource, state.records);
        if (state.report.result == -1) {
            plan.stopBefore = state.report;
            break;
        }
        state.report.result = -1;
        state.input = input;
        state.first = bankFirst(bank);
        state.last = bankLast(bank);
        plan.reports.push_back(state.report);
        plan.stages.push_back(std::move(state));
    }
    return std::nullopt;
}

FirmwareMerge::Outcome FirmwareMerge::stopAt(const Plan &plan, const StageReport &stop)
{
    Outcome outcome;
    for (const StageReport &report : plan.reports) {
        if (report.bank >= stop.bank)
            break;
        outcome.stages.push_back(report);
    }
    outcome.stages.push_back(stop);
    outcome.message = stop.message;
    cleanUp();
    return outcome;
}

FirmwareMerge::Outcome FirmwareMerge::finish(Outcome outcome, const QString &written)
{
    // The result replaces the previous one in a single rename, so a merge
    // that stops anywhere leaves the old file whole.
    QString reason;
    const bool renamed = renameOver(written, resultPath(), reason);
    cleanUp();
    if (!renamed) {
        outcome.message = aborted(Phrase::of(
            Txt::FirmwareNotCreatedBecause, m_paths.resultName, QDir::toNativeSeparators(resultPath()), reason));
        return outcome;
    }
    outcome.completed = true;
    return outcome;
}

FirmwareMerge::Outcome FirmwareMerge::passUnchanged(const Plan &plan)
{
    // Nothing selected: the result is the firmware as it is.
    Outcome outcome;
    outcome.stages = plan.reports;
    QFile::remove(stagePath(1));
    if (!QFile::copy(m_paths.firmwareSource, stagePath(1))) {
        outcome.message = aborted(Phrase::of(Txt::FirmwareNotCreated, fileName(stagePath(1))));
        cleanUp();
        return outcome;
    }
    return finish(outcome, stagePath(1));
}

FirmwareMerge::Outcome FirmwareMerge::mergeStages(Plan &plan)
{
    firmware::StageState &firstStage = plan.stages.front();
    const QString output = stagePath(firstStage.report.bank);
    const auto stop = [&](firmware::StageState &state, const Phrase &message) {
        StageReport report = state.report;
        report.result = -1;
        report.message = message;
        return stopAt(plan, report);
    };

    QFile in(m_paths.firmwareSource);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return stop(firstStage,
            aborted(Phrase::of(Txt::FirmwareUnreadable, QDir::toNativeSeparators(firstStage.input), in.errorString())));
    }
    // When a later bank cannot run, the earlier ones are still read through
    // for their own stops, but nothing is written.
    QFile out(output);
    if (!plan.stopBefore) {
        QFile::remove(output);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            return stop(firstStage,
                NotCreated + Abort
                    + QStringLiteral(": %1: %2").arg(QDir::toNativeSeparators(output), out.errorString()));
        }
    }
    FileSink sink(plan.stopBefore ? nullptr : &out);
    firmware::PassProgress progress(
        [this](qint64 done, qint64 total) { report(done, total); }, in.size(), qint64(plan.stages.size()));
    firmware::RecordPass pass(plan.stages, sink, progress);
    pass.run(in);
    in.close();

    if (pass.readFailed) {
        pass.problem
            = Phrase::of(Txt::FirmwareUnreadable, QDir::toNativeSeparators(firstStage.input), in.errorString());
        pass.problemStage = &firstStage;
    }
    if (pass.problem.isEmpty() && !plan.stopBefore && !sink.finish()) {
        pass.problem = Phrase::of(Txt::FirmwareWriteFailed, QDir::toNativeSeparators(output), out.errorString());
        pass.problemStage = &firstStage;
    }
    out.close();
    progress.to(progress.inputSize());
    if (pass.problemStage)
        return stop(*pass.problemStage, Phrase::fixed(QStringLiteral("%1\n") + NotCreated + Abort, pass.problem));
    return endStages(plan, output);
}

FirmwareMerge::Outcome FirmwareMerge::endStages(Plan &plan, const QString &output)
{
    for (firmware::StageState &stage : plan.stages) {
        // Without an end record the flashing tool would not know where the file
        // ends; stopping silently left the user guessing.
        if (!stage.sawEnd) {
            StageReport report = stage.report;
            report.result = -1;
            report.message = aborted(Phrase::of(Txt::FirmwareNoEndRecord, fileName(stage.input)));
            return stopAt(plan, report);
        }
        stage.report.result = stage.result;
        for (StageReport &report : plan.reports) {
            if (report.bank == stage.report.bank)
                report = stage.report;
        }
    }
    if (plan.stopBefore)
        return stopAt(plan, *plan.stopBefore);
    Outcome outcome;
    outcome.stages = plan.reports;
    return finish(outcome, output);
}

} // namespace mw
