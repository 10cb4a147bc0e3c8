#include "update/FirmwareMerge.h"

#include "AppError.h"
#include "FeatureText.h"
#include "io/FileIO.h"
#include "update/Srec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace mw {

namespace {

constexpr size_t InputChunk = 64 * 1024;
constexpr size_t OutputChunk = 64 * 1024;
// Longer runs of unchanged lines go from the input buffer straight to the file.
constexpr size_t DirectWrite = 16 * 1024;
constexpr qint64 ProgressStep = 64 * 1024;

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

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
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

namespace {

// One selected bank while the stream passes through it.
struct StageState {
    FirmwareMerge::StageReport report;
    QByteArray records;
    QString input; // the file this stage reads, as the messages name it
    uint32_t first = 0;
    uint32_t last = 0;
    qint64 line = 0; // the stage's own input line number
    bool inserted = false;
    bool sawEnd = false;
    int result = -1;
};

// Writes short pieces through one buffer and long runs straight to the file;
// with no file it only discards (a merge that will stop at a later bank still
// checks the earlier ones). The buffers are not cleared first: only what is
// written into them is read.
class Sink {
public:
    explicit Sink(QFile *file)
        : m_file(file)
        , m_data(file ? new char[OutputChunk] : nullptr)
    {
    }
    void append(const char *data, size_t size)
    {
        if (!m_file || size == 0)
            return;
        if (m_used + size > OutputChunk || size >= DirectWrite) {
            flush();
            if (size >= DirectWrite) {
                write(data, size);
                return;
            }
        }
        std::memcpy(m_data.get() + m_used, data, size);
        m_used += size;
    }
    bool flush()
    {
        if (m_used > 0)
            write(m_data.get(), m_used);
        m_used = 0;
        return m_ok;
    }

private:
    void write(const char *data, size_t size)
    {
        if (!m_ok)
            return;
        m_ok = m_file->write(data, qint64(size)) == qint64(size);
        m_written += qint64(size);
#ifdef Q_OS_LINUX
        // Start writing each few MiB to the disk while the merge goes on, so
        // that the sync before the rename has little left to wait for.
        if (m_ok && m_written - m_started >= WritebackStep) {
            ::sync_file_range(m_file->handle(), m_started, m_written - m_started, SYNC_FILE_RANGE_WRITE);
            m_started = m_written;
        }
#endif
    }
    static constexpr qint64 WritebackStep = 2 << 20;
    QFile *m_file;
    std::unique_ptr<char[]> m_data;
    size_t m_used = 0;
    qint64 m_written = 0;
    qint64 m_started = 0;
    bool m_ok = true;
};

// A record says how long it is: its line end is looked for right there
// before the line is searched. A line end found so is the line's own only
// when the record then reads as well formed (no line end is a digit).
const char *foreseenLineEnd(const char *data, size_t pos, size_t filled)
{
    if (filled - pos < 4 || !srec::isRecord(std::string_view(data + pos, 2)))
        return nullptr;
    const int high = srec::hexValue(data[pos + 2]);
    const int low = srec::hexValue(data[pos + 3]);
    if ((high | low) < 0)
        return nullptr;
    const size_t end = pos + 4 + size_t(high << 4 | low) * 2;
    if (end + 1 < filled && data[end] == '\r' && data[end + 1] == '\n')
        return data + end + 1;
    if (end < filled && data[end] == '\n')
        return data + end;
    return nullptr;
}

bool syncToDisk(QFile &file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// The line that starts at `pos`: where its text ends (before CR LF or LF) and
// where the next one begins; nullopt while its end is not in the buffer yet.
// With `search`, the line end is searched for rather than foreseen.
struct Line {
    size_t end = 0;
    size_t next = 0;
    bool crlf = false;
    bool foreseen = false;
};

std::optional<Line> lineAt(const char *data, size_t pos, size_t filled, bool atEnd, bool search)
{
    Line line;
    const char *lf = search ? nullptr : foreseenLineEnd(data, pos, filled);
    line.foreseen = lf != nullptr;
    if (!lf)
        lf = static_cast<const char *>(std::memchr(data + pos, '\n', filled - pos));
    if (lf) {
        const size_t at = size_t(lf - data);
        line.next = at + 1;
        line.end = at;
        if (line.end > pos && data[line.end - 1] == '\r') {
            --line.end;
            line.crlf = true;
        }
    } else if (atEnd && pos < filled) {
        line.next = filled;
        line.end = filled;
        if (data[line.end - 1] == '\r')
            --line.end;
    } else {
        return std::nullopt;
    }
    return line;
}

// Progress: the pass is shown as the stages' shares of it, one after the other.
class PassProgress {
public:
    PassProgress(std::function<void(qint64, qint64)> report, qint64 inputSize, qint64 shares)
        : m_report(std::move(report))
    {
        m_report(0, 1);
        m_inputSize = std::max<qint64>(inputSize, 1);
        m_shares = shares;
    }

    qint64 inputSize() const { return m_inputSize; }

    void to(qint64 consumed)
    {
        while (m_share < m_shares) {
            const qint64 begin = m_inputSize * m_share / m_shares;
            const qint64 end = m_inputSize * (m_share + 1) / m_shares;
            const qint64 total = end - begin;
            if (consumed < end) {
                const qint64 done = consumed - begin;
                if (done > m_lastDone) {
                    m_report(done, total);
                    m_lastDone = done;
                }
                return;
            }
            m_report(total, total);
            m_lastDone = 0;
            if (++m_share < m_shares)
                m_report(0, 1);
        }
    }

private:
    std::function<void(qint64, qint64)> m_report;
    qint64 m_inputSize = 1;
    qint64 m_shares = 1;
    qint64 m_share = 0;
    qint64 m_lastDone = 0;
};

// The one pass over the firmware for every selected stage. Lines that end in
// CR LF are copied as they are, in runs; any other line end becomes CR LF, as
// the flashing tool expects.
class RecordPass {
public:
    RecordPass(std::vector<StageState> &stages, Sink &sink, PassProgress &progress)
        : m_stages(stages)
        , m_sink(sink)
        , m_progress(progress)
    {
    }

    // Reads `in` to its end or to the first problem.
    void run(QFile &in)
    {
        size_t capacity = InputChunk;
        std::unique_ptr<char[]> buffer(new char[capacity]);
        size_t filled = 0;
        bool atEnd = false;
        while (problem.isEmpty() && !(atEnd && filled == 0)) {
            if (!atEnd) {
                const qint64 got = in.read(buffer.get() + filled, qint64(capacity - filled));
                if (got < 0) {
                    readFailed = true;
                    return;
                }
                if (got == 0)
                    atEnd = true;
                filled += size_t(got);
            }
            const std::optional<size_t> taken = takeLines(buffer.get(), filled, atEnd);
            if (!taken)
                return;
            m_consumed += qint64(*taken);
            // The unfinished line moves to the front for the next read.
            std::memmove(buffer.get(), buffer.get() + *taken, filled - *taken);
            filled -= *taken;
            if (!atEnd && filled == capacity) {
                // A line longer than the whole buffer.
                std::unique_ptr<char[]> larger(new char[capacity * 2]);
                std::memcpy(larger.get(), buffer.get(), filled);
                buffer = std::move(larger);
                capacity *= 2;
            }
            if (atEnd && filled == 0)
                break;
        }
    }

    Phrase problem;
    StageState *problemStage = nullptr;
    bool readFailed = false;

private:
    // Passes the complete lines of data[0, filled) (at the end of the file the
    // last one too) and tells where the first unfinished line starts; nullopt
    // on a problem.
    std::optional<size_t> takeLines(const char *data, size_t filled, bool atEnd)
    {
        size_t pos = 0;
        size_t run = 0; // start of the pending run of lines copied unchanged
        bool search = false;
        while (const std::optional<Line> found = lineAt(data, pos, filled, atEnd, search)) {
            search = false;
            const Line &line = *found;
            const std::string_view text(data + pos, line.end - pos);
            bool keep = true;
            if (srec::isRecord(text)) {
                srec::RecordInfo info;
                if (!srec::parseRecord(text, info, &problem)) {
                    if (line.foreseen) {
                        // Perhaps the line ends earlier: the problem is the
                        // one of the line as it is.
                        problem = Phrase();
                        search = true;
                        continue;
                    }
                    malformed();
                    return std::nullopt;
                }
                keep = placeRecord(info, data + run, pos - run);
            } else {
                for (StageState &stage : m_stages)
                    ++stage.line;
            }
            if (!keep) {
                run = line.next;
            } else if (!line.crlf) {
                m_sink.append(data + run, pos - run);
                m_sink.append(text.data(), text.size());
                m_sink.append("\r\n", 2);
                run = line.next;
            }
            pos = line.next;
            if (m_consumed + qint64(pos) >= m_nextReport) {
                m_progress.to(m_consumed + qint64(pos));
                m_nextReport = m_consumed + qint64(pos) + ProgressStep;
            }
        }
        m_sink.append(data + run, pos - run);
        return pos;
    }

    // A record line that does not parse stops the first stage, which reads the firmware.
    void malformed()
    {
        StageState &checker = m_stages.front();
        ++checker.line;
        problem = Phrase::of(Txt::FirmwareBadLine, QDir::toNativeSeparators(checker.input), checker.line, problem);
        problemStage = &checker;
    }

    // Counts a record line for each stage it reaches; the first stage whose
    // bank holds it drops it, putting its own records in the place of the
    // first one (after `pending`, the lines copied so far). False when the
    // line is dropped.
    bool placeRecord(const srec::RecordInfo &info, const char *pending, size_t pendingSize)
    {
        const bool data12 = info.type == 1 || info.type == 2;
        for (size_t s = 0; s < m_stages.size(); ++s) {
            StageState &stage = m_stages[s];
            ++stage.line;
            // Only the start address counts: a record that begins below
            // the bank and runs into it is kept.
            if (data12 && info.address >= stage.first && info.address <= stage.last) {
                if (!stage.inserted) {
                    m_sink.append(pending, pendingSize);
                    m_sink.append(stage.records.constData(), size_t(stage.records.size()));
                    stage.inserted = true;
                    stage.report.insertedAtLine = stage.line;
                    // The bank's records reach the later stages as lines of their own.
                    for (size_t later = s + 1; later < m_stages.size(); ++later)
                        m_stages[later].line += FirmwareMerge::RecordsPerBank;
                }
                ++stage.report.droppedRecords;
                return false;
            }
            if (info.type == 9) {
                stage.result = stage.inserted ? 1 : 0;
                stage.sawEnd = true;
            }
        }
        return true;
    }

    std::vector<StageState> &m_stages;
    Sink &m_sink;
    PassProgress &m_progress;
    qint64 m_consumed = 0; // input bytes before the buffer's first
    qint64 m_nextReport = ProgressStep;
};

} // namespace

// The stages of one merge, in bank order.
struct FirmwareMerge::Plan {
    std::vector<StageReport> reports; // up to a stop found before the pass
    std::vector<StageState> stages; // the selected banks that can run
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
        StageState state;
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
    std::error_code error;
    std::filesystem::rename(fsPath(written), fsPath(resultPath()), error);
    cleanUp();
    if (error) {
        outcome.message = aborted(Phrase::of(Txt::FirmwareNotCreatedBecause, m_paths.resultName,
            QDir::toNativeSeparators(resultPath()), QString::fromLocal8Bit(error.message().c_str())));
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
    StageState &firstStage = plan.stages.front();
    const QString output = stagePath(firstStage.report.bank);
    const auto stop = [&](StageState &state, const Phrase &message) {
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
    Sink sink(plan.stopBefore ? nullptr : &out);
    PassProgress progress(
        [this](qint64 done, qint64 total) { report(done, total); }, in.size(), qint64(plan.stages.size()));
    RecordPass pass(plan.stages, sink, progress);
    pass.run(in);
    in.close();

    if (pass.readFailed) {
        pass.problem
            = Phrase::of(Txt::FirmwareUnreadable, QDir::toNativeSeparators(firstStage.input), in.errorString());
        pass.problemStage = &firstStage;
    }
    if (pass.problem.isEmpty() && !plan.stopBefore && (!sink.flush() || !out.flush() || !syncToDisk(out))) {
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
    for (StageState &stage : plan.stages) {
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
