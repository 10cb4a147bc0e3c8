#pragma once

#include "Phrase.h"
#include "live/RequestPlan.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace mw {

// The outcome of one Modbus request.
struct ModbusResult {
    enum class Status {
        Ok, // values holds the registers read (empty for a write)
        TimeOut, // no answer in time
        Exception, // the device answered with exception `exceptionCode`
        ConnectionLost, // the link went down before an answer
        Error, // anything else (a malformed answer, a wrong count): `error` says what
    };
    Status status = Status::Ok;
    int exceptionCode = 0;
    QList<quint16> values;
    QString error; // the client library's own words, shown as they are

    bool ok() const { return status == Status::Ok; }
};

// How the live view (the register map's, and `watch`'s through LivePoller)
// reaches a Modbus device. The pieces that carry the name:
// - ModbusLink, this class: the contract the live view talks to.
// - QtModbusLink (bus/): the implementation, over Qt Serial Bus (TCP or RTU).
// - ModbusPluginTable and ModbusPluginLink (live/ModbusPlugin.h): the window
//   program loads the Qt-based client from a plug-in; the table is the
//   plug-in's C entry, the plug-in link a link as plain virtual calls and
//   callbacks (a QObject signal does not cross the plug-in's edge).
// - LoadedModbusLink (live/ModbusPlugin.h): the ModbusLink over a plug-in
//   link, which the window's live view talks to.
// Tests script devices as ModbusLinks or plug-in links of their own.
//
// Every link keeps two rules, held here once for all of them: one request at
// a time (the next only after the answer, time-out or failure of the last),
// and every answer and change of state comes later as a signal on the same
// thread, never from inside a call. The public calls below check the first
// and hand over to the implementation's protected ones; the implementation
// tells what happened through reportState, reportRead and reportWrite at any
// moment, also from inside those calls, and the signals follow later.
class ModbusLink : public QObject {
    Q_OBJECT
public:
    enum class State { Disconnected, Connecting, Connected };
    Q_ENUM(State)

    using QObject::QObject;

    // As the last stateChanged told it.
    State state() const { return m_state; }
    // Starts connecting: stateChanged follows, Connecting first when the link
    // was disconnected. The last failure, if any, is in problem().
    void connectDevice();
    // Drops the connection; an outstanding request ends with ConnectionLost
    // and the link takes the next one at once.
    void disconnectDevice();
    // Where the link goes, for messages: "127.0.0.1:1502", "/dev/ttyUSB0".
    virtual QString target() const = 0;
    // The link's last connection problem (empty when none): the system's
    // message as it is, or a keyed text of ours.
    virtual Phrase problem() const = 0;

    // Reads request.count registers from request.start with request.function
    // (3 or 4). readFinished follows once, for this request.
    void read(const ReadRequest &request);
    // Writes one register with function 6. writeFinished follows once.
    void writeRegister(quint16 address, quint16 value);

    // Whether a request waits for its answer.
    bool busy() const { return m_busy; }
    // Requests that came while another waited: not sent, but answered with
    // Status::Error. None unless the caller breaks the rule.
    int refusedRequests() const { return m_refused; }

signals:
    void stateChanged(mw::ModbusLink::State state);
    void readFinished(const mw::ReadRequest &request, const mw::ModbusResult &result);
    void writeFinished(quint16 address, quint16 value, const mw::ModbusResult &result);

protected:
    // The implementation's side of the calls above. The base calls sendRead
    // and sendWrite only while no other request waits.
    virtual void openDevice() = 0;
    virtual void closeDevice() = 0;
    virtual void sendRead(const ReadRequest &request) = 0;
    virtual void sendWrite(quint16 address, quint16 value) = 0;

    // What the implementation tells, whenever it happens; the signals follow
    // later, in the order told. A state equal to the last one told is not
    // told again.
    void reportState(State state);
    void reportRead(const ReadRequest &request, const ModbusResult &result);
    void reportWrite(quint16 address, quint16 value, const ModbusResult &result);

private:
    // Runs `what` from the event loop, after the call under way has returned.
    void later(std::function<void()> what);
    // Answers a request that came while another waited.
    static ModbusResult refusal();

    State m_state = State::Disconnected;
    bool m_busy = false;
    int m_refused = 0;
};

// "exception 2 (illegal data address)", "time-out", "connection lost"; empty
// for a result that is Ok.
Phrase resultPhrase(const ModbusResult &result);

} // namespace mw
