#include "live/ModbusLink.h"

#include "FeatureText.h"

namespace mw {

namespace {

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
        return result.error.isEmpty() ? Phrase(Txt::LiveError) : Phrase(result.error);
    }
    return Phrase();
}

} // namespace mw
