#pragma once

#include "live/ModbusEndpoint.h"
#include "live/ModbusLink.h"

#include <QString>
#include <memory>

class QModbusClient;
class QTimer;

namespace mw {

// A ModbusLink over Qt Serial Bus: QModbusTcpClient or QModbusRtuSerialClient.
// Retries are the poller's business: the client sends each request once.
class QtModbusLink : public ModbusLink {
    Q_OBJECT
public:
    explicit QtModbusLink(const ModbusEndpoint &endpoint, QObject *parent = nullptr);
    ~QtModbusLink() override;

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
