#include "live/ModbusLink.h"

namespace mw {

namespace {

QString exceptionName(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("illegal function");
    case 2:
        return QStringLiteral("illegal data address");
    case 3:
        return QStringLiteral("illegal data value");
    case 4:
        return QStringLiteral("server device failure");
    case 5:
        return QStringLiteral("acknowledge");
    case 6:
        return QStringLiteral("server device busy");
    case 8:
        return QStringLiteral("memory parity error");
    case 10:
        return QStringLiteral("gateway path unavailable");
    case 11:
        return QStringLiteral("gateway target device failed to respond");
    default:
        return QStringLiteral("unknown");
    }
}

} // namespace

QString resultText(const ModbusResult &result)
{
    switch (result.status) {
    case ModbusResult::Status::Ok:
        return QString();
    case ModbusResult::Status::TimeOut:
        return QStringLiteral("time-out");
    case ModbusResult::Status::Exception:
        return QStringLiteral("exception %1 (%2)").arg(result.exceptionCode).arg(exceptionName(result.exceptionCode));
    case ModbusResult::Status::ConnectionLost:
        return QStringLiteral("connection lost");
    case ModbusResult::Status::Error:
        return result.error.isEmpty() ? QStringLiteral("error") : result.error;
    }
    return QString();
}

} // namespace mw
