#include "update/FirmwarePass.h"

#include "FeatureText.h"
#include "io/FileSink.h"
#include "update/Srec.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>

namespace mw::firmware {

namespace {

constexpr size_t InputChunk = 64 * 1024;
constexpr qint64 ProgressStep = 64 * 1024;

} // namespace

PassProgress::PassProgress(std::function<void(qint64, qint64)> report, qint64 inputSize, qint64 shares)
    : m_report(std::move(report))
{
    m_report(0, 1);
    m_inputSize = std::max<qint64>(inputSize, 1);
    m_shares = shares;
}

void PassProgress::to(qint64 consumed)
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

RecordPass::RecordPass(std::vector<StageState> &stages, FileSink &sink, PassProgress &progress)
    : m_stages(stages)
    , m_sink(sink)
    , m_progress(progress)
    , m_nextReport(ProgressStep)
{
}

void RecordPass::run(QFile &in)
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

// Passes the complete lines of data[0, filled) (at the end of the file the
// last one too) and tells where the first unfinished line starts; nullopt on
// a problem.
std::optional<size_t> RecordPass::takeLines(const char *data, size_t filled, bool atEnd)
{
    size_t pos = 0;
    size_t run = 0; // start of the pending run of lines copied unchanged
    bool search = false;
    while (const std::optional<srec::BufferLine> found = srec::lineAt(data, pos, filled, atEnd, search)) {
        search = false;
        const srec::BufferLine &line = *found;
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
void RecordPass::malformed()
{
    StageState &checker = m_stages.front();
    ++checker.line;
    problem = Phrase::of(Txt::FirmwareBadLine, QDir::toNativeSeparators(checker.input), checker.line, problem);
    problemStage = &checker;
}

// Counts a record line for each stage it reaches; the first stage whose bank
// holds it drops it, putting its own records in the place of the first one
// (after `pending`, the lines copied so far). False when the line is dropped.
bool RecordPass::placeRecord(const srec::RecordInfo &info, const char *pending, size_t pendingSize)
{
    const bool data12 = info.type == 1 || info.type == 2;
    for (size_t s = 0; s < m_stages.size(); ++s) {
        StageState &stage = m_stages[s];
        ++stage.line;
        // Only the start address counts: a record that begins below the
        // bank and runs into it is kept.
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

} // namespace mw::firmware
