#pragma once

#include "live/ModbusEndpoint.h"
#include "live/ModbusLink.h"

#include <QString>
#include <memory>

class QModbusClient;
class QTimer;

namespace mw {

// The ModbusLink over Qt Serial Bus: QModbusTcpClient or
// QModbusRtuSerialClient. Retries are the poller's business: the client sends
// each request once.
class QtModbusLink : public ModbusLink {
    Q_OBJECT
public:
    explicit QtModbusLink(const ModbusEndpoint &endpoint, QObject *parent = nullptr);
    ~QtModbusLink() override;

    const ModbusEndpoint &endpoint() const { return m_endpoint; }

    QString target() const override { return m_endpoint.target(); }
    Phrase problem() const override { return m_error; }

protected:
    void openDevice() override;
    void closeDevice() override;
    void sendRead(const ReadRequest &request) override;
    void sendWrite(quint16 address, quint16 value) override;

private:
    void makeClient();
    void dropClient();

    ModbusEndpoint m_endpoint;
    std::unique_ptr<QModbusClient> m_client;
    QTimer *m_connectTimer = nullptr;
    Phrase m_error;
};

} // namespace mw
