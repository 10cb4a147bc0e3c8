#pragma once

#include "live/ModbusLink.h"
#include "live/RequestPlan.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

namespace mw {

// What the live view knows about one register.
struct LiveValue {
    LiveRegister reg;
    std::optional<quint16> value; // the last value read; kept when a later read fails
    QDateTime lastChange; // when the value last changed (its first reading counts); invalid before
    bool changedInLastPoll = false; // in the last finished poll
    // Why the last read of this register failed (empty when it was read):
    // "time-out", "exception 2 (illegal data address)", "connection lost",
    // "refused by the device: ..." (not read any more). Kept as a phrase, so
    // that a window says it in the user's language and a log in English.
    Phrase failure;
    bool refused = false;
};

enum class LiveConnection {
    Stopped, // not started, or stopped
    Connecting, // the first connection is being made
    Polling, // connected and polling
    Reconnecting, // the device went away; trying again every period
};

struct LiveSnapshot {
    LiveConnection connection = LiveConnection::Stopped;
    Phrase connectionProblem; // the link's last problem while not polling (empty when none)
    quint64 polls = 0; // polls finished
    quint64 timeOuts = 0; // requests without an answer in time
    quint64 exceptions = 0; // exception answers (reads and writes)
    quint64 errors = 0; // other failed requests (malformed answers, connection lost)
    // The poller's registers in the order it was given them.
    QList<LiveValue> registers;

    // nullptr when the register is not polled.
    const LiveValue *find(Direction direction, quint16 address) const;

private:
    friend class LivePoller;
    QHash<quint32, int> m_index; // direction and address -> position in registers
};

// Polls a device through a ModbusLink: every `period` ms it reads the plan's
// requests one after another and never starts a poll while one is
// outstanding (a slow device makes the polls follow each other without a
// pause, not overlap). A time-out ends the poll; the device is asked again in
// the next one. When the link goes down, the poller connects again every
// period until the device is back, then polls on. Writes wait for the read
// in flight and go before the next read.
class LivePoller : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultPeriodMs = 500;

    using Now = std::function<QDateTime()>;

    // `now` gives the time of a change (the PC's clock by default).
    LivePoller(ModbusLink &link, RequestPlan plan, QObject *parent = nullptr, Now now = {});
    ~LivePoller() override;

    void setPeriod(int ms); // at least 1
    int period() const { return m_periodMs; }

    // Connects the link when needed and polls until stop().
    void start();
    // Stops polling and disconnects the link. The snapshot keeps the last values.
    void stop();
    bool running() const { return m_running; }

    LiveSnapshot snapshot() const { return m_snapshot; }
    const RequestPlan &plan() const { return m_plan; }

    // Writes one transmit register with function 6. False (nothing sent) when
    // the address is no transmit register of the plan or the poller is not
    // running; the answer comes as writeFinished.
    bool writeRegister(quint16 address, quint16 value);

signals:
    // After every poll, also one that ended in a time-out: snapshot() holds
    // its values.
    void pollFinished();
    void connectionChanged(mw::LiveConnection state);
    // `failure` is empty when the device took the value.
    void writeFinished(quint16 address, quint16 value, const mw::Phrase &failure);

private:
    struct PendingWrite {
        quint16 address;
        quint16 value;
    };

    void onTimer();
    void onStateChanged(ModbusLink::State state);
    void onReadFinished(const ReadRequest &request, const ModbusResult &result);
    void onWriteFinished(quint16 address, quint16 value, const ModbusResult &result);
    void beginPoll();
    void sendNext();
    void finishPoll();
    void setConnection(LiveConnection state);
    void markFailed(const QList<LiveRegister> &registers, const Phrase &failure);
    void setValues(const ReadRequest &request, const QList<quint16> &values);
    void dropUnread(const QList<LiveRegister> &registers);
    LiveValue *valueOf(const LiveRegister &reg);

    ModbusLink &m_link;
    RequestPlan m_plan;
    Now m_now;
    QTimer m_timer;
    int m_periodMs = DefaultPeriodMs;
    bool m_running = false;
    bool m_busy = false; // a request is outstanding
    ReadRequest m_inFlight; // the read outstanding, when it is one
    bool m_inFlightRead = false;
    bool m_polling = false; // a poll is under way
    bool m_due = false; // the period ran out during a poll: the next starts when it ends
    QList<LiveRegister> m_unread; // what the poll under way has still to read
    QList<int> m_changed; // positions in the snapshot whose value this poll changed
    QList<ReadRequest> m_queue; // its requests still to send
    QQueue<PendingWrite> m_writes;
    LiveSnapshot m_snapshot;
};

// A register value typed by the user: decimal or 0x hexadecimal, 0 to 65535.
std::optional<quint16> parseRegisterValue(const QString &text);
// "0x01F4".
QString registerHex(quint16 value);

} // namespace mw
