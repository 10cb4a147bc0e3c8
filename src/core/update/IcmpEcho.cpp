/*
 * Forwards each echo request to sendIcmpEcho and returns its result as it is.
 */
#include "update/IcmpEcho.h"

#include "io/Icmp.h"

namespace mw {

int SystemIcmpEcho::echo(const QString &host, const QByteArray &payload, std::chrono::milliseconds timeout)
{
    return sendIcmpEcho(host, payload, timeout);
}

} // namespace mw
