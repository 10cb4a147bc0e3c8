#pragma once

#include "settings/SerialLine.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QModbusServer;

namespace mw {

class ConverterModel;
class ModbusTcpListener;

// Serves the converter model's registers as a Modbus slave, over TCP (our own
// lean server: Qt's spent most of each request's time around the model) or
// RTU (Qt's serial server). Every request goes to the model whole
// (ConverterModel::answerPdu), so the answers, exceptions included, are the
// model's.
class ModbusSlave : public QObject {
    Q_OBJECT
public:
    explicit ModbusSlave(ConverterModel &model, QObject *parent = nullptr);
    ~ModbusSlave() override;

    // Listens on host:port (an IP address or "localhost"); answers requests for
    // `serverAddress` only. False with `error` set when it cannot (the port in use).
    bool listenTcp(const QString &host, quint16 port, int serverAddress, QString &error);
    // Opens the serial device on `line`; requests for another slave address
    // than the line's get no answer.
    bool openRtu(const QString &device, const SerialLine &line, QString &error);

signals:
    // After every request: the request and response PDUs (function code first).
    void requestServed(const QByteArray &request, const QByteArray &response);

private:
    bool start(std::unique_ptr<QModbusServer> server, int serverAddress, QString &error);

    ConverterModel &m_model;
    std::unique_ptr<QModbusServer> m_server;
    std::unique_ptr<ModbusTcpListener> m_tcp;
};

} // namespace mw
