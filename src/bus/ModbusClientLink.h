#pragma once

#include "live/ModbusLink.h"
#include "settings/SerialLine.h"

#include <QString>
#include <memory>

class QModbusClient;
class QTimer;

namespace mw {

struct ParGenSettings;

// Where a Modbus client connects: TCP host and port, or a serial device with
// the configuration's line settings.
struct ModbusEndpoint {
    enum class Kind { Tcp, Rtu };
    Kind kind = Kind::Tcp;
    QString host; // TCP
    quint16 port = 502; // TCP
    QString device; // RTU: "/dev/ttyUSB0", "COM3"
    // The configuration's line (RTU); its slave address is also the TCP unit id.
    SerialLine line;
    int timeoutMs = 1000; // per request
    // A TCP connection to a host that does not answer would otherwise wait
    // for the system's own time-out (minutes).
    int connectTimeoutMs = 5000;

    // "127.0.0.1:1502" or the serial device.
    QString target() const;
    // The configuration's slave address and serial line (baud rate, parity,
    // stop bits) from its communication settings.
    static ModbusEndpoint fromSettings(const ParGenSettings &settings);
};

// A ModbusLink over Qt Serial Bus: QModbusTcpClient or QModbusRtuSerialClient.
// Retries are the poller's business: the client sends each request once.
class ModbusClientLink : public ModbusLink {
    Q_OBJECT
public:
    explicit ModbusClientLink(const ModbusEndpoint &endpoint, QObject *parent = nullptr);
    ~ModbusClientLink() override;

    const ModbusEndpoint &endpoint() const { return m_endpoint; }

    State state() const override;
    void connectDevice() override;
    void disconnectDevice() override;
    QString target() const override { return m_endpoint.target(); }
    Phrase problem() const override { return m_error; }
    void read(const ReadRequest &request) override;
    void writeRegister(quint16 address, quint16 value) override;

private:
    void makeClient();
    void dropClient();

    ModbusEndpoint m_endpoint;
    std::unique_ptr<QModbusClient> m_client;
    QTimer *m_connectTimer = nullptr;
    State m_state = State::Disconnected;
    Phrase m_error;
};

} // namespace mw
