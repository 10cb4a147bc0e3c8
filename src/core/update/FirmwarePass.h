#pragma once

#include "Phrase.h"
#include "update/FirmwareMerge.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QFile;

namespace mw {

class FileSink;

namespace srec {
struct RecordInfo;
}

// The streaming pass of FirmwareMerge: every selected stage at once, in one
// read of the firmware.
namespace firmware {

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

// Progress: the pass is shown as the stages' shares of it, one after the other.
class PassProgress {
public:
    PassProgress(std::function<void(qint64, qint64)> report, qint64 inputSize, qint64 shares);

    qint64 inputSize() const { return m_inputSize; }

    // The pass has read `consumed` bytes of the input.
    void to(qint64 consumed);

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
    RecordPass(std::vector<StageState> &stages, FileSink &sink, PassProgress &progress);

    // Reads `in` to its end or to the first problem.
    void run(QFile &in);

    Phrase problem;
    StageState *problemStage = nullptr;
    bool readFailed = false;

private:
    std::optional<size_t> takeLines(const char *data, size_t filled, bool atEnd);
    void malformed();
    bool placeRecord(const srec::RecordInfo &info, const char *pending, size_t pendingSize);

    std::vector<StageState> &m_stages;
    FileSink &m_sink;
    PassProgress &m_progress;
    qint64 m_consumed = 0; // input bytes before the buffer's first
    qint64 m_nextReport; // the input position of the next progress report
};

} // namespace firmware

} // namespace mw
