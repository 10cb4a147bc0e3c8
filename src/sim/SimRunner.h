#pragma once

#include "ModbusSlave.h"
#include "sim/Candump.h"
#include "sim/ConverterModel.h"
#include "sim/SimClock.h"
#include "sim/SimSource.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSaveFile>
#include <QTextStream>
#include <QTimer>
#include <memory>

namespace mw {

// The time since the simulator started.
class SteadySimClock : public SimClock {
public:
    SteadySimClock() { m_timer.start(); }
    std::uint64_t nowMs() const override { return std::uint64_t(m_timer.elapsed()); }

private:
    QElapsedTimer m_timer;
};

// The simulator's event loop side: the model, its Modbus slave, and a timer
// that wakes the model when its next timed event is due.
class SimRunner : public QObject {
    Q_OBJECT
public:
    SimRunner(const SimSource &source, bool verbose, QTextStream &out, QObject *parent = nullptr);

    ModbusSlave &modbus() { return m_modbus; }
    ConverterModel &model() { return m_model; }

    // Hands a frame from the bus to the model.
    void frameIn(const CanFrame &frame);
    // Runs what is due and re-arms the timer; call after anything that changes the model.
    void poll();
    QString summary() const;

    // Writes every frame seen and sent to `path` in candump -l format; the
    // file replaces the old one when finishRecording() commits it.
    bool startRecording(const QString &path, const QString &interface, QString &error);
    bool finishRecording(QString &error);

    // Plays the entries into the model with their timing, `speed` times as fast.
    void replay(std::vector<CandumpEntry> entries, double speed);

signals:
    void frameOut(const CanFrame &frame);
    void replayFinished();

private:
    void onRequest(const QByteArray &request, const QByteArray &response);
    void record(const CanFrame &frame);
    // A frame into the model and its answers out, without setting the timer.
    void take(const CanFrame &frame);
    void sendOutgoing();
    // Sets the timer for the model's next timed event.
    void rearm();

    SteadySimClock m_clock;
    ConverterModel m_model;
    ModbusSlave m_modbus;
    QTimer m_timer;
    bool m_verbose;
    QTextStream &m_out;
    void replayNext();

    std::unique_ptr<QSaveFile> m_record;
    std::vector<CandumpEntry> m_replay;
    std::size_t m_replayNext = 0;
    double m_replaySpeed = 1;
    std::uint64_t m_replayStart = 0;
    QTimer m_replayTimer;
    QString m_recordInterface;
};

// "0x181 [3] 01 02 03", "0x181 [4] remote request"; 29-bit identifiers with 8 digits.
QString frameText(const CanFrame &frame);

} // namespace mw
