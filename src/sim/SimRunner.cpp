/*
 * Drives the converter model from the Qt event loop: frames come in through frameIn or a replay,
 * Modbus writes arrive through onRequest, and a single-shot precise timer calls poll when the
 * model's next deadline is due. take and poll both call advance() on the model first, then
 * sendOutgoing logs, records and emits each outgoing frame; the paths end in rearm so the timer
 * follows the newest deadline. A recording writes every frame in and out as a candump line into a
 * QSaveFile that replaces the target only when finishRecording commits it. Replay schedules the
 * logged frames relative to the first entry's time, divided by the speed.
 */
#include "SimRunner.h"

#include <QDir>
#include <chrono>

namespace mw {

// Example: a standard frame with id 0x81, length 2 and data 0x1a 0x0b gives "0x081 [2] 1A 0B"; at
// most 8 data bytes are printed even when length is larger, and a longer id is not cut to the
// width.
QString frameText(const CanFrame &frame)
{
    QString out = QStringLiteral("0x%1 [%2]")
                      .arg(QString::number(frame.id, 16).toUpper().rightJustified(frame.extended ? 8 : 3, u'0'))
                      .arg(frame.length);
    if (frame.remote)
        return out + QStringLiteral(" remote request");
    for (int i = 0; i < frame.length && i < 8; ++i)
        out += QStringLiteral(" %1").arg(frame.data[std::size_t(i)], 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

// m_clock is declared before m_model in the class, so it exists when the model receives it;
// m_modbus follows m_model the same way.
SimRunner::SimRunner(const SimSource &source, bool verbose, QTextStream &out, QObject *parent)
    : QObject(parent)
    , m_model(source.records, source.switches, m_clock)
    , m_modbus(m_model)
    , m_verbose(verbose)
    , m_out(out)
{
    m_timer.setSingleShot(true);
    // Single-shot because rearm sets each interval anew from the model's deadline.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SimRunner::poll);
    connect(&m_modbus, &ModbusSlave::requestServed, this, &SimRunner::onRequest);
}

void SimRunner::frameIn(const CanFrame &frame)
{
    take(frame);
    // The frame can move the model's next deadline, so the timer is set again after it.
    rearm();
}

void SimRunner::take(const CanFrame &frame)
{
    m_model.advance();
    // Recorded before receive, so in the log an incoming frame comes before any frames it makes
    // the model send.
    record(frame);
    const bool taken = m_model.receive(frame);
    if (m_verbose)
        m_out << "CAN in  " << frameText(frame) << (taken ? "" : "  (ignored)") << Qt::endl;
    sendOutgoing();
}

void SimRunner::onRequest(const QByteArray &request, const QByteArray &response)
{
    if (m_verbose) {
        m_out << "Modbus " << request.toHex(' ').toUpper() << " -> " << response.toHex(' ').toUpper() << Qt::endl;
    }
    // Only a write can send frames or move a time-out; a read leaves the
    // timers as they are, so a master polling in a loop costs no timer work.
    const bool write = !request.isEmpty() && (request[0] == 6 || request[0] == 16);
    // 6 and 16 are the Modbus function codes for writing one register and several registers,
    // checked in the request's first byte.
    if (write)
        poll();
}

void SimRunner::poll()
{
    m_model.advance();
    sendOutgoing();
    rearm();
}

void SimRunner::sendOutgoing()
{
    for (const CanFrame &frame : m_model.takeOutgoing()) {
        if (m_verbose)
            m_out << "CAN out " << frameText(frame) << Qt::endl;
        record(frame);
        emit frameOut(frame);
    }
}

void SimRunner::rearm()
{
    // No deadline stops the timer so an old interval cannot fire. A deadline already past gives 0
    // ms and fires on the next loop turn; the wait is capped at 24 hours to fit the int interval,
    // so a deadline 100 days away fires after a day and rearm runs again.
    const std::optional<std::uint64_t> next = m_model.nextDeadline();
    if (!next) {
        m_timer.stop();
        return;
    }
    const std::uint64_t now = m_clock.nowMs();
    m_timer.start(int(std::min<std::uint64_t>(*next > now ? *next - now : 0, 24 * 3600 * 1000)));
}

bool SimRunner::startRecording(const QString &path, const QString &interface, QString &error)
{
    // Any earlier recording still open is replaced here without a commit, which discards what it
    // had written.
    m_record = std::make_unique<QSaveFile>(path);
    m_recordInterface = interface;
    if (!m_record->open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write the log \"%1\": %2")
                    .arg(QDir::toNativeSeparators(path), m_record->errorString());
        // Dropped so record() writes nothing and finishRecording() reports success.
        m_record.reset();
        return false;
    }
    return true;
}

void SimRunner::record(const CanFrame &frame)
{
    if (!m_record)
        return;
    const auto now
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    m_record->write(candumpLine(now.count(), m_recordInterface, frame));
}

bool SimRunner::finishRecording(QString &error)
{
    if (!m_record)
        return true;
    const QString path = m_record->fileName();
    // On a failed commit the target file keeps its old content and the message names the path read
    // before the reset.
    const bool ok = m_record->commit();
    if (!ok)
        error = QStringLiteral("cannot write the log \"%1\": %2")
                    .arg(QDir::toNativeSeparators(path), m_record->errorString());
    m_record.reset();
    return ok;
}

void SimRunner::replay(std::vector<CandumpEntry> entries, double speed)
{
    m_replay = std::move(entries);
    m_replayNext = 0;
    m_replaySpeed = speed;
    // Each entry is due at this start time plus its offset from the first entry, so the first
    // entry is due at once.
    m_replayStart = m_clock.nowMs();
    m_replayTimer.setSingleShot(true);
    m_replayTimer.setTimerType(Qt::PreciseTimer);
    // UniqueConnection keeps a second replay() from connecting replayNext twice.
    connect(&m_replayTimer, &QTimer::timeout, this, &SimRunner::replayNext, Qt::UniqueConnection);
    replayNext();
}

void SimRunner::replayNext()
{
    // Offsets count from the front entry's timestamp, recomputed on each call.
    const std::int64_t first = m_replay.empty() ? 0 : m_replay.front().timeUs;
    while (m_replayNext < m_replay.size()) {
        const CandumpEntry &e = m_replay[m_replayNext];
        // A log whose clock goes backwards plays that line at once.
        const double offsetMs = double(std::max<std::int64_t>(e.timeUs - first, 0)) / 1000.0 / m_replaySpeed;
        // Example: an entry 2,500,000 µs after the first at speed 2 gives 2500 ms / 2 = 1250 ms,
        // truncated to whole milliseconds and added to the start.
        const std::uint64_t due = m_replayStart + std::uint64_t(offsetMs);
        const std::uint64_t now = m_clock.nowMs();
        if (due > now) {
            // The replay timer waits for the next entry; rearm still sets the model timer for
            // frames taken earlier in this call.
            m_replayTimer.start(int(std::min<std::uint64_t>(due - now, 24 * 3600 * 1000)));
            rearm();
            return;
        }
        ++m_replayNext;
        // The frames due now in one go; the timer is set once after them.
        take(e.frame);
    }
    rearm();
    // Emitted when the index reaches the end, at once for an empty list.
    emit replayFinished();
}

QString SimRunner::summary() const
{
    const ConverterStats &s = m_model.stats();
    return QStringLiteral("frames in %1 (taken %2, ignored %3, unknown %4), frames out %5, remote requests %6, "
                          "time-outs %7, Modbus requests %8, exceptions %9")
        .arg(s.framesIn)
        .arg(s.framesTaken)
        .arg(s.framesIgnored)
        .arg(s.framesUnknown)
        .arg(s.framesOut)
        .arg(s.remoteRequestsOut)
        .arg(s.timeOuts)
        .arg(s.requests)
        .arg(s.exceptions);
}

} // namespace mw
