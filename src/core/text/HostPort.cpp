/*
 * Parses a typed endpoint into a HostPort and formats one back. split only sorts the text into
 * host and port as typed, without checking them. parseHostPort fills the gaps from the defaults
 * and then checks that the host is not blank and the port lies in 1–65535. hostPortText brackets
 * any host that holds a colon, so its output parses again.
 */
#include "text/HostPort.h"

#include <algorithm>

namespace mw {

namespace {

bool onlyDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The parts as typed; nullopt when the text has no such shape.
struct Typed {
    std::optional<QString> host;
    std::optional<QString> port;
};

std::optional<Typed> split(const QString &text)
{
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        const QString rest = text.mid(close + 1);
        if (rest.isEmpty())
            return Typed { text.mid(1, close - 1), std::nullopt };
        if (!rest.startsWith(u':'))
            return std::nullopt;
        return Typed { text.mid(1, close - 1), rest.mid(1) };
    }
    const qsizetype colons = text.count(u':');
    if (colons == 1)
        return Typed { text.section(u':', 0, 0), text.section(u':', 1) };
    // "1502" is a port alone.
    if (colons == 0 && onlyDigits(text))
        return Typed { std::nullopt, text };
    // Two or more colons, as in "::1:1502", make the whole text the host.
    return Typed { text, std::nullopt }; // a name, an IPv4 address or a bare IPv6 one
}

} // namespace

std::optional<HostPort> parseHostPort(const QString &text, const HostPort &defaults)
{
    const std::optional<Typed> typed = split(text);
    if (!typed)
        return std::nullopt;
    HostPort result = defaults;
    if (typed->host)
        result.host = *typed->host;
    // The check runs after the defaults are applied, so an empty default host with no host typed
    // fails, and so does "[]".
    if (result.host.trimmed().isEmpty() || result.host.contains(u' '))
        return std::nullopt;
    if (typed->port) {
        bool ok = false;
        // An empty port, as in "plc:", does not convert and is refused.
        const uint value = typed->port->toUInt(&ok);
        if (!ok || value == 0 || value > 65535)
            return std::nullopt;
        result.port = quint16(value);
    }
    // Catches a default port of 0 when no port was typed.
    if (result.port == 0)
        return std::nullopt;
    return result;
}

QString hostPortText(const HostPort &endpoint)
{
    const QString host = endpoint.host.contains(u':') ? QStringLiteral("[%1]").arg(endpoint.host) : endpoint.host;
    return QStringLiteral("%1:%2").arg(host).arg(endpoint.port);
}

} // namespace mw
