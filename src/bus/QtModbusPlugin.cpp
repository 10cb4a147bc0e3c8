/*
 * Adapts the Qt Modbus link and the CAN port to the plug-in's callback interface, and publishes
 * them through one function table. Each wrapper owns its Qt object and connects that object's
 * signals to the matching function in its Events, so the plug-in's user receives calls instead of
 * signals. The table's four functions create a link, list serial ports, open a CAN port and list
 * Qt's CAN plug-ins. The objects returned by createLink and openCan are plain heap allocations
 * whose ownership passes to the caller.
 */
#include "QtModbusPlugin.h"

#include "CanPort.h"
#include "QtModbusLink.h"

#include <QCanBus>
#include <QSerialPortInfo>

namespace mw {

namespace {

// A QtModbusLink handed over the plug-in's edge: its signals become callbacks.
class QtPluginLink : public ModbusPluginLink {
public:
    QtPluginLink(const ModbusEndpoint &endpoint, Events events)
        : m_link(endpoint)
        , m_events(std::move(events))
    {
        // Each connection uses m_link as its context object, so it ends when m_link is destroyed,
        // and the captured this is never called through after that.
        QObject::connect(&m_link, &ModbusLink::stateChanged, &m_link,
            [this](ModbusLink::State state) { m_events.stateChanged(state); });
        QObject::connect(&m_link, &ModbusLink::readFinished, &m_link,
            [this](const ReadRequest &request, const ModbusResult &result) { m_events.readFinished(request, result); });
        QObject::connect(&m_link, &ModbusLink::writeFinished, &m_link,
            [this](quint16 address, quint16 value, const ModbusResult &result) {
                m_events.writeFinished(address, value, result);
            });
    }

    void connectDevice() override { m_link.connectDevice(); }
    void disconnectDevice() override { m_link.disconnectDevice(); }
    QString target() const override { return m_link.target(); }
    Phrase problem() const override { return m_link.problem(); }
    void read(const ReadRequest &request) override { m_link.read(request); }
    void writeRegister(quint16 address, quint16 value) override { m_link.writeRegister(address, value); }

private:
    QtModbusLink m_link;
    Events m_events;
};

ModbusPluginLink *createLink(const ModbusEndpoint &endpoint, ModbusPluginLink::Events events)
{
    return new QtPluginLink(endpoint, std::move(events));
}

QStringList serialPorts()
{
    QStringList ports;
    // systemLocation gives the full device path, such as /dev/ttyUSB0 rather than ttyUSB0.
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        ports.append(port.systemLocation());
    return ports;
}

// A CanPort handed over the plug-in's edge: its signals become callbacks.
class QtPluginCanPort : public CanPluginPort {
public:
    explicit QtPluginCanPort(Events events)
        : m_events(std::move(events))
    {
        QObject::connect(&m_port, &CanPort::frameReceived, &m_port, [this](const CanFrame &f) { m_events.frame(f); });
        QObject::connect(&m_port, &CanPort::problem, &m_port, [this](const QString &text) { m_events.problem(text); });
    }
    bool open(const QString &busName, std::uint32_t bitRate, QString &error)
    {
        return m_port.open(busName, bitRate, error);
    }
    std::optional<BusMonitor::BusState> busState() const override { return m_port.busState(); }

private:
    CanPort m_port;
    Events m_events;
};

CanPluginPort *openCan(const QString &busName, std::uint32_t bitRate, CanPluginPort::Events events, QString &error)
{
    // The port stays owned here until open succeeds. On failure it is destroyed, and nullptr is
    // returned with error as CanPort::open left it. On success, release hands the port to the
    // caller.
    auto port = std::make_unique<QtPluginCanPort>(std::move(events));
    if (!port->open(busName, bitRate, error))
        return nullptr;
    return port.release();
}

QStringList canPlugins()
{
    return QCanBus::instance()->plugins();
}

} // namespace

const ModbusPluginTable &qtModbusPluginTable()
{
    // The table is built once, on the first call. Its entries are positional, so their order must
    // match the fields of ModbusPluginTable.
    static const ModbusPluginTable table { &createLink, &serialPorts, &openCan, &canPlugins };
    return table;
}

} // namespace mw
