/*
 * Provides the Modbus module's table over ModbusClientLink. createDriver builds a ClientDriver
 * from the endpoint that modbusEndpointOf derives from the settings and the connection; the driver
 * forwards each ModbusDriver call to its link and turns the link's three signals into the Events
 * callbacks. serialPorts lists the system location of each available serial port. The table is a
 * function-local static, built on the first call and shared after that.
 */
#include "ModbusDriverApi.h"

#include "ModbusClientLink.h"

#include <QSerialPortInfo>

namespace mw {

namespace {

// A ModbusClientLink whose signals become the driver's callbacks.
class ClientDriver : public ModbusDriver {
public:
    ClientDriver(const ModbusEndpoint &endpoint, Events events)
        : m_link(endpoint)
        , m_events(std::move(events))
    {
        // m_link is both the sender and the context, so the connections end when the link is
        // destroyed together with the driver, and the lambdas' this is never used after that.
        QObject::connect(&m_link, &ModbusLink::stateChanged, &m_link,
            [this](ModbusLink::State state) { m_events.stateChanged(state); });
        QObject::connect(&m_link, &ModbusLink::readFinished, &m_link,
            [this](const ReadRequest &request, const ModbusResult &result) { m_events.readFinished(request, result); });
        QObject::connect(&m_link, &ModbusLink::writeFinished, &m_link,
            [this](quint16 address, quint16 value, const ModbusResult &result) {
                m_events.writeFinished(address, value, result);
            });
    }

    ModbusLink::State state() const override { return m_link.state(); }
    void connectDevice() override { m_link.connectDevice(); }
    void disconnectDevice() override { m_link.disconnectDevice(); }
    QString target() const override { return m_link.target(); }
    Phrase problem() const override { return m_link.problem(); }
    void read(const ReadRequest &request) override { m_link.read(request); }
    void writeRegister(quint16 address, quint16 value) override { m_link.writeRegister(address, value); }

private:
    ModbusClientLink m_link;
    Events m_events;
};

// Returns a driver made with new, which the caller owns.
ModbusDriver *createDriver(
    const ParGenSettings &settings, const LiveConnectionSetting &connection, ModbusDriver::Events events)
{
    return new ClientDriver(modbusEndpointOf(settings, connection), std::move(events));
}

QStringList serialPorts()
{
    QStringList ports;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        ports.append(port.systemLocation());
    return ports;
}

} // namespace

const ModbusModuleApi &clientModbusApi()
{
    static const ModbusModuleApi api { &createDriver, &serialPorts };
    return api;
}

} // namespace mw
