#pragma once

#include "monitor/BusMonitor.h"
#include "sim/ConverterModel.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QCanBusDevice;

namespace mw {

// A CAN interface through one of Qt's CAN bus plugins ("socketcan:can0",
// "virtualcan:can0", "virtualcan:tcp://127.0.0.1:35501/can0").
class CanPort : public QObject {
    Q_OBJECT
public:
    explicit CanPort(QObject *parent = nullptr);
    ~CanPort() override;

    // `busName` is PLUGIN:INTERFACE. `bitRate` is set where the plugin takes one
    // (not on the virtual bus). False with `error` set when the plugin or the
    // interface is not there or does not connect.
    bool open(const QString &busName, std::uint32_t bitRate, QString &error);
    bool send(const CanFrame &frame);
    QString interfaceName() const { return m_interface; }
    // The bus state where the plugin tells it (socketcan does, the virtual
    // bus does not); nullopt otherwise.
    std::optional<BusMonitor::BusState> busState() const;

signals:
    void frameReceived(const CanFrame &frame);
    // A bus error after the port was opened, in the plugin's words.
    void problem(const QString &text);

private:
    void readFrames();

    std::unique_ptr<QCanBusDevice> m_device;
    QString m_interface;
};

} // namespace mw
