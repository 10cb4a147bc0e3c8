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

// Where the bus monitor listens: a Qt CAN plugin and its interface, at the
// configuration's bit rate. One per configuration, in the program settings
// file. The default is the virtual bus on this machine (where meldwerk-sim
// can run), never a plant's bus by accident.
struct BusMonitorSetting {
    static constexpr const char *DefaultPlugin = "virtualcan";
    static constexpr const char *DefaultInterface = "can0";

    QString plugin = QString::fromLatin1(DefaultPlugin);
    QString interface = QString::fromLatin1(DefaultInterface);

    // "virtualcan:can0", as the command line's --can takes it.
    QString busName() const { return plugin + u':' + interface; }

    bool operator==(const BusMonitorSetting &) const = default;
};

} // namespace mw
