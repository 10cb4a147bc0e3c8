/*
 * Connects a Qt CAN bus device named as PLUGIN:INTERFACE and converts frames between CanFrame and
 * QCanBusFrame in both directions. A successful open keeps the device in m_device, which send and
 * busState need; until then they return false or nullopt. After open, the device's framesReceived
 * signal drives readFrames, which re-emits each usable frame as frameReceived, and device errors
 * are passed on as problem. A step of open that fails after the device is created drops the device
 * again.
 */
#include "CanPort.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#include <QEventLoop>
#include <QTimer>
#include <QVariant>

namespace mw {

CanPort::CanPort(QObject *parent)
    : QObject(parent)
{
}

// The device is disconnected before the unique_ptr destroys it.
CanPort::~CanPort()
{
    if (m_device)
        m_device->disconnectDevice();
}

bool CanPort::open(const QString &busName, std::uint32_t bitRate, QString &error)
{
    const qsizetype colon = busName.indexOf(u':');
    if (colon <= 0 || colon == busName.size() - 1) {
        error = QStringLiteral("--can needs PLUGIN:INTERFACE, for example virtualcan:can0, not \"%1\"").arg(busName);
        return false;
    }
    const QString plugin = busName.left(colon);
    // m_interface is set before any check, so interfaceName gives the name asked for even after a
    // failed open.
    m_interface = busName.mid(colon + 1);
    if (!QCanBus::instance()->plugins().contains(plugin)) {
        error = QStringLiteral("no CAN plugin \"%1\" (installed: %2)")
                    .arg(plugin, QCanBus::instance()->plugins().join(QStringLiteral(", ")));
        return false;
    }
    QString why;
    m_device.reset(QCanBus::instance()->createDevice(plugin, m_interface, &why));
    if (!m_device) {
        error = QStringLiteral("CAN interface \"%1\" of plugin %2: %3").arg(m_interface, plugin, why);
        return false;
    }
    // The bit rate is set for every plugin except virtualcan.
    if (plugin != QLatin1String("virtualcan"))
        m_device->setConfigurationParameter(QCanBusDevice::BitRateKey, QVariant::fromValue(bitRate));
    if (!m_device->connectDevice()) {
        error
            = QStringLiteral("CAN interface \"%1\" of plugin %2: %3").arg(m_interface, plugin, m_device->errorString());
        m_device.reset();
        return false;
    }
    // The virtual bus connects asynchronously; wait a moment for it.
    if (m_device->state() == QCanBusDevice::ConnectingState) {
        // The wait lasts at most 5000 ms and ends early on any state other than Connecting.
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        connect(m_device.get(), &QCanBusDevice::stateChanged, &loop, [&loop](QCanBusDevice::CanBusDeviceState s) {
            if (s != QCanBusDevice::ConnectingState)
                loop.quit();
        });
        loop.exec();
    }
    // A device still connecting when the wait ends counts as not connected.
    if (m_device->state() != QCanBusDevice::ConnectedState) {
        error = QStringLiteral("CAN interface \"%1\" of plugin %2 does not connect: %3")
                    .arg(m_interface, plugin, m_device->errorString());
        m_device.reset();
        return false;
    }
    // The signals are connected only once the device is connected, so a failed open forwards
    // nothing.
    connect(m_device.get(), &QCanBusDevice::framesReceived, this, &CanPort::readFrames);
    connect(m_device.get(), &QCanBusDevice::errorOccurred, this,
        [this](QCanBusDevice::CanBusError) { emit problem(m_device->errorString()); });
    return true;
}

bool CanPort::send(const CanFrame &frame)
{
    if (!m_device)
        return false;
    QCanBusFrame out(frame.remote ? QCanBusFrame::RemoteRequestFrame : QCanBusFrame::DataFrame);
    out.setFrameId(frame.id);
    out.setExtendedFrameFormat(frame.extended);
    if (frame.remote) {
        // A remote request carries its length without data.
        out.setPayload(QByteArray(frame.length, '\0'));
    } else {
        out.setPayload(QByteArray(reinterpret_cast<const char *>(frame.data.data()), frame.length));
    }
    return m_device->writeFrame(out);
}

// Qt's Error status is reported as ErrorPassive; Unknown, no device, or a device without bus
// status all give nullopt.
std::optional<BusMonitor::BusState> CanPort::busState() const
{
    if (!m_device || !m_device->hasBusStatus())
        return std::nullopt;
    switch (m_device->busStatus()) {
    case QCanBusDevice::CanBusStatus::Good:
        return BusMonitor::BusState::Good;
    case QCanBusDevice::CanBusStatus::Warning:
        return BusMonitor::BusState::Warning;
    case QCanBusDevice::CanBusStatus::Error:
        return BusMonitor::BusState::ErrorPassive;
    case QCanBusDevice::CanBusStatus::BusOff:
        return BusMonitor::BusState::BusOff;
    case QCanBusDevice::CanBusStatus::Unknown:
        break;
    }
    return std::nullopt;
}

void CanPort::readFrames()
{
    // Every waiting frame is drained in one call, and m_device is checked again before each frame.
    while (m_device && m_device->framesAvailable()) {
        const QCanBusFrame in = m_device->readFrame();
        if (in.frameType() != QCanBusFrame::DataFrame && in.frameType() != QCanBusFrame::RemoteRequestFrame)
            continue; // error and invalid frames set no register
        // Flexible data rate frames are skipped like error frames.
        if (in.hasFlexibleDataRateFormat())
            continue;
        CanFrame frame;
        frame.id = in.frameId();
        frame.extended = in.hasExtendedFrameFormat();
        frame.remote = in.frameType() == QCanBusFrame::RemoteRequestFrame;
        const QByteArray payload = in.payload();
        // At most 8 payload bytes are taken: a 12-byte payload gives length 8 and its first 8
        // bytes. A remote frame keeps the length but copies no data.
        frame.length = std::uint8_t(std::min<qsizetype>(payload.size(), 8));
        if (!frame.remote)
            std::copy_n(payload.constData(), frame.length, reinterpret_cast<char *>(frame.data.data()));
        emit frameReceived(frame);
    }
}

} // namespace mw
