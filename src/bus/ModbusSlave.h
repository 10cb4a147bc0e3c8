#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QModbusServer;

namespace mw {

class ConverterModel;
class ModbusTcpListener;

// The serial line of a Modbus RTU slave.
struct SerialLine {
    int baudRate = 9600;
    int parity = 0; // 0 none, 1 odd, 2 even (the settings' Par_Ser)
    int stopBits = 1;
};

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
    // Opens the serial device; requests for another slave address get no answer.
    bool openRtu(const QString &device, const SerialLine &line, int serverAddress, QString &error);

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
