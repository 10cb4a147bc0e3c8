#pragma once

#include <QString>
#include <optional>

namespace mw {

// Where a TCP connection goes or a server listens: a host (an IPv4 or IPv6
// address, or a name) and a port.
struct HostPort {
    QString host;
    quint16 port = 0;

    bool operator==(const HostPort &) const = default;
};

// A host and port as typed on a command line: "HOST", "HOST:PORT", "PORT"
// (digits only), "[IPV6]" and "[IPV6]:PORT". An IPv6 address stands bare
// only without a port ("::1"): with one it needs its brackets, since
// "::1:1502" is itself an address. What the text leaves out comes from
// `defaults`; an empty default host or a port 0 means it must be typed.
// nullopt for anything else: a host that is empty or holds a blank, a port
// that is no number from 1 to 65535, text after the closing bracket.
std::optional<HostPort> parseHostPort(const QString &text, const HostPort &defaults);

// "127.0.0.1:1502", "[::1]:1502": an IPv6 address in brackets, so that the
// port stays readable.
QString hostPortText(const HostPort &endpoint);

} // namespace mw
