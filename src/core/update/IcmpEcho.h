#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>

namespace mw {

// One ICMP echo request and its outcome. The Ethernet update's ping check
// sits on top of it; a test double scripts the outcomes.
class IcmpEcho {
public:
    static constexpr std::chrono::milliseconds DefaultTimeout { 400 };

    virtual ~IcmpEcho() = default;

    // Sends one echo request with `payload` to the dotted IPv4 address `host`
    // and waits for the reply at most `timeout`. Returns the number of bytes
    // received, 0 when nothing came back in time. Throws AppError when the
    // request cannot be sent at all (an address that does not resolve, no way
    // to send ICMP on this machine).
    virtual int echo(const QString &host, const QByteArray &payload, std::chrono::milliseconds timeout) = 0;
};

// The operating system's echo (sendIcmpEcho in io/Icmp.h).
class SystemIcmpEcho : public IcmpEcho {
public:
    int echo(const QString &host, const QByteArray &payload, std::chrono::milliseconds timeout) override;
};

} // namespace mw
