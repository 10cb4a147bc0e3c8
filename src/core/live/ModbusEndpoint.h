#pragma once

#include "settings/SerialLine.h"
#include "text/HostPort.h"

#include <QString>

namespace mw {

struct LiveConnectionSetting;
struct ParGenSettings;

// Where a Modbus client connects: a TCP host and port, or a serial device
// with the configuration's line.
struct ModbusEndpoint {
    enum class Kind { Tcp, Rtu };
    static constexpr quint16 DefaultTcpPort = 502;

    Kind kind = Kind::Tcp;
    HostPort tcp { QString(), DefaultTcpPort };
    QString device; // RTU: "/dev/ttyUSB0", "COM3"
    // The configuration's line (RTU); its slave address is also the TCP unit id.
    SerialLine line;
    int timeoutMs = 1000; // per request
    // A TCP connection to a host that does not answer would otherwise wait
    // for the system's own time-out (minutes).
    int connectTimeoutMs = 5000;

    // "127.0.0.1:1502", "[::1]:502" or the serial device.
    QString target() const;
};

// The device `connection` names, reached with the configuration's slave
// address and serial line.
ModbusEndpoint modbusEndpointOf(const ParGenSettings &settings, const LiveConnectionSetting &connection);

} // namespace mw
