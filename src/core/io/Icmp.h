#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

namespace mw {

// Sends one ICMP echo request with `payload` to the dotted IPv4 address
// `host` and waits for the reply at most `timeout`. Returns the number of
// bytes received, 0 when nothing came back in time. Throws AppError when the
// request cannot be sent at all (an address that does not resolve, no way to
// send ICMP on this machine). On Linux: an ICMP datagram socket where
// net.ipv4.ping_group_range admits the user, else a raw socket (root or
// CAP_NET_RAW), else the system's ping program. On Windows: IcmpSendEcho.
int sendIcmpEcho(const QString &host, const QByteArray &payload, std::chrono::milliseconds timeout);

} // namespace mw
