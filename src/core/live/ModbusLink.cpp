/*
 * Keeps one request outstanding at a time through m_busy and hands the real work to openDevice,
 * closeDevice, sendRead and sendWrite. Every result and state change is posted through later, so a
 * caller never receives a signal during its own call. A second request while one is outstanding is
 * refused with an Error result and counted in m_refused. The file also maps each result to the
 * phrase that is shown for it.
 */
#include "live/ModbusLink.h"

#include "FeatureText.h"

namespace mw {

namespace {

// Codes 7, 9, 0 and any code above 11 fall to the unknown text.
Txt exceptionName(int code)
{
    switch (code) {
    case 1:
        return Txt::LiveExceptionIllegalFunction;
    case 2:
        return Txt::LiveExceptionIllegalAddress;
    case 3:
        return Txt::LiveExceptionIllegalValue;
    case 4:
        return Txt::LiveExceptionDeviceFailure;
    case 5:
        return Txt::LiveExceptionAcknowledge;
    case 6:
        return Txt::LiveExceptionDeviceBusy;
    case 8:
        return Txt::LiveExceptionMemoryParity;
    case 10:
        return Txt::LiveExceptionGatewayPath;
    case 11:
        return Txt::LiveExceptionGatewayTarget;
    default:
        return Txt::LiveExceptionUnknown;
    }
}

} // namespace

void ModbusLink::connectDevice()
{
    // So that a link that fails at once still tells a change: Disconnected
    // again after Connecting.
    if (m_state == State::Disconnected)
        reportState(State::Connecting);
    // openDevice is called in every state; only the Connecting report depends on the link being
    // Disconnected.
    openDevice();
}

void ModbusLink::disconnectDevice()
{
    closeDevice();
    // The outstanding request ends with the connection; its ConnectionLost
    // may still come, and passes as it is.
    m_busy = false;
}

void ModbusLink::read(const ReadRequest &request)
{
    // The refusal is posted, so it arrives after this call returns, as a real answer would; m_busy
    // stays set for the request already outstanding.
    if (m_busy) {
        ++m_refused;
        later([this, request] { emit readFinished(request, refusal()); });
        return;
    }
    m_busy = true;
    sendRead(request);
}

void ModbusLink::writeRegister(quint16 address, quint16 value)
{
    if (m_busy) {
        ++m_refused;
        later([this, address, value] { emit writeFinished(address, value, refusal()); });
        return;
    }
    m_busy = true;
    sendWrite(address, value);
}

// m_state is compared and changed only when the posted call runs, so state() still shows the old
// state until the event loop turns. Two queued reports of the same state emit once. A Connecting
// followed by an immediate Disconnected emits both, in that order.
void ModbusLink::reportState(State state)
{
    later([this, state] {
        if (state == m_state)
            return;
        m_state = state;
        // A link that went down takes no more answers, so the next request may be sent.
        if (state == State::Disconnected)
            m_busy = false;
        emit stateChanged(state);
    });
}

void ModbusLink::reportRead(const ReadRequest &request, const ModbusResult &result)
{
    later([this, request, result] {
        // Busy is cleared before the signal, so a slot may send the next request from inside it,
        // as the poller's sendNext does.
        m_busy = false;
        emit readFinished(request, result);
    });
}

void ModbusLink::reportWrite(quint16 address, quint16 value, const ModbusResult &result)
{
    later([this, address, value, result] {
        m_busy = false;
        emit writeFinished(address, value, result);
    });
}

void ModbusLink::later(std::function<void()> what)
{
    // Posted to this object: dropped with it when it goes first.
    QMetaObject::invokeMethod(this, std::move(what), Qt::QueuedConnection);
}

// Status Error, exception code 0, no values; resultPhrase shows its text.
ModbusResult ModbusLink::refusal()
{
    return { ModbusResult::Status::Error, 0, {}, QStringLiteral("not sent: another request is outstanding") };
}

Phrase resultPhrase(const ModbusResult &result)
{
    switch (result.status) {
    case ModbusResult::Status::Ok:
        return Phrase();
    case ModbusResult::Status::TimeOut:
        return Phrase(Txt::LiveTimeOut);
    case ModbusResult::Status::Exception:
        return Phrase::of(Txt::LiveException, result.exceptionCode, Phrase(exceptionName(result.exceptionCode)));
    case ModbusResult::Status::ConnectionLost:
        return Phrase(Txt::LiveConnectionLost);
    case ModbusResult::Status::Error:
        // An Error that carries text is shown with that text; without text it gets the general
        // error phrase.
        return result.error.isEmpty() ? Phrase(Txt::LiveError) : Phrase(result.error);
    }
    // Reached only for a status value that none of the cases names.
    return Phrase();
}

} // namespace mw
