/*
 * Translates a SerialLine into a Qt Modbus device's serial connection parameters, always with 8
 * data bits.
 */
#include "SerialConnection.h"

#include <QModbusDevice>
#include <QSerialPort>

namespace mw {

namespace {

QSerialPort::Parity serialParity(SerialLine::Parity parity)
{
    switch (parity) {
    case SerialLine::Parity::Odd:
        return QSerialPort::OddParity;
    case SerialLine::Parity::Even:
        return QSerialPort::EvenParity;
    case SerialLine::Parity::None:
        break;
    }
    // Parity::None, and any value not matched above, gives no parity.
    return QSerialPort::NoParity;
}

} // namespace

void setSerialConnection(QModbusDevice &device, const QString &portName, const SerialLine &line)
{
    device.setConnectionParameter(QModbusDevice::SerialPortNameParameter, portName);
    device.setConnectionParameter(QModbusDevice::SerialBaudRateParameter, line.baudRate);
    device.setConnectionParameter(QModbusDevice::SerialDataBitsParameter, QSerialPort::Data8);
    device.setConnectionParameter(QModbusDevice::SerialParityParameter, serialParity(line.parity));
    // Only a stop-bit count of exactly 2 selects two stop bits; any other value gives one.
    device.setConnectionParameter(
        QModbusDevice::SerialStopBitsParameter, line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
}

} // namespace mw
