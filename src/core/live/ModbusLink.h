#pragma once

#include "Phrase.h"
#include "live/RequestPlan.h"

#include <QList>
#include <QObject>
#include <QString>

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

// How the live view reaches a device: a Modbus client over TCP or RTU in the
// program (bus/QtModbusLink), a scripted device in the tests. All calls
// return at once; the answers come later as signals on the same thread,
// never from inside the call.
//
// A link does at most one request at a time: the poller sends the next one
// only after the answer (or time-out) of the last.
class ModbusLink : public QObject {
    Q_OBJECT
public:
    enum class State { Disconnected, Connecting, Connected };
    Q_ENUM(State)

    using QObject::QObject;

    virtual State state() const = 0;
    // Starts connecting (stateChanged follows). The last failure, if any, is
    // in problem().
    virtual void connectDevice() = 0;
    // Drops the connection; an outstanding request ends with ConnectionLost.
    virtual void disconnectDevice() = 0;
    // Where the link goes, for messages: "127.0.0.1:1502", "/dev/ttyUSB0".
    virtual QString target() const = 0;
    // The link's last connection problem (empty when none): the system's
    // message as it is, or a keyed text of ours.
    virtual Phrase problem() const = 0;

    // Reads request.count registers from request.start with request.function
    // (3 or 4). readFinished follows once, for this request.
    virtual void read(const ReadRequest &request) = 0;
    // Writes one register with function 6. writeFinished follows once.
    virtual void writeRegister(quint16 address, quint16 value) = 0;

signals:
    void stateChanged(mw::ModbusLink::State state);
    void readFinished(const mw::ReadRequest &request, const mw::ModbusResult &result);
    void writeFinished(quint16 address, quint16 value, const mw::ModbusResult &result);
};

// "exception 2 (illegal data address)", "time-out", "connection lost"; empty
// for a result that is Ok.
Phrase resultPhrase(const ModbusResult &result);

} // namespace mw
