#pragma once

#include "settings/SerialLine.h"

#include <QString>

class QModbusDevice;

namespace mw {

// Sets a Qt Modbus client's or server's serial connection: the device
// ("/dev/ttyUSB0", "COM3") and the line's baud rate, parity and stop bits,
// with 8 data bits. The slave address is the caller's: a server sets it as
// its own, a client sends it with each request.
void setSerialConnection(QModbusDevice &device, const QString &portName, const SerialLine &line);

} // namespace mw
