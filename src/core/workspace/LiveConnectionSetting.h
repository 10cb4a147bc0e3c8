#pragma once

#include <QString>

namespace mw {

// Where the register map's live view finds the running converter: Modbus TCP
// at a host and port, or Modbus RTU on a serial device (RTU takes baud rate,
// parity, stop bits and slave address from the configuration, so only the
// device is remembered). One per configuration, in the program settings
// file. The default is the simulator on this machine, never a device's
// factory address: connecting must not reach into a plant by accident.
struct LiveConnectionSetting {
    enum class Kind { Tcp, Rtu };
    static constexpr const char *DefaultHost = "127.0.0.1";
    static constexpr int DefaultPort = 1502;

    Kind kind = Kind::Tcp;
    QString host = QString::fromLatin1(DefaultHost);
    int port = DefaultPort;
    QString serialDevice;

    bool operator==(const LiveConnectionSetting &) const = default;
};

} // namespace mw
