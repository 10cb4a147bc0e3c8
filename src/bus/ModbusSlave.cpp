/*
 * Serves the converter model as a Modbus slave, either through ModbusTcpListener or through Qt's
 * RTU server with its request handling replaced. Both paths hand the whole PDU, function code
 * first, to answerPdu and emit requestServed with the request and the answer bytes. A listener or
 * server is kept, in m_tcp or m_server, only after it has started.
 */
#include "ModbusSlave.h"

#include "ModbusTcpListener.h"
#include "SerialConnection.h"
#include "sim/ConverterModel.h"

#include <QModbusRtuSerialServer>

namespace mw {

namespace {

using Answer = std::function<QModbusResponse(const QModbusPdu &)>;

// Qt's RTU server with the request handling replaced by the model's.
template <typename Base> class ModelServer : public Base {
public:
    explicit ModelServer(Answer answer)
        : m_answer(std::move(answer))
    {
    }

protected:
    // Every request goes to m_answer, so Qt's own register handling never runs.
    QModbusResponse processRequest(const QModbusPdu &request) override { return m_answer(request); }

private:
    Answer m_answer;
};

} // namespace

ModbusSlave::ModbusSlave(ConverterModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
}

ModbusSlave::~ModbusSlave()
{
    // The server is disconnected before the unique_ptr destroys it.
    if (m_server)
        m_server->disconnectDevice();
}

bool ModbusSlave::start(std::unique_ptr<QModbusServer> server, int serverAddress, QString &error)
{
    // The address is set before connecting. On failure the server is destroyed here and m_server
    // is left as it was.
    server->setServerAddress(serverAddress);
    if (!server->connectDevice() || server->state() != QModbusDevice::ConnectedState) {
        error = server->errorString();
        return false;
    }
    m_server = std::move(server);
    return true;
}

namespace {

Answer modelAnswer(ConverterModel &model, ModbusSlave *slave)
{
    // QModbusPdu keeps the function code apart from the data, so they are joined for the model:
    // code 3 with data 00 10 00 02 becomes 03 00 10 00 02. The answer is split back the same way,
    // byte 0 as the code and the rest as the data.
    return [&model, slave](const QModbusPdu &request) {
        QByteArray pdu;
        pdu.append(char(request.functionCode()));
        pdu.append(request.data());
        const std::vector<std::uint8_t> answer = model.answerPdu(
            std::span(reinterpret_cast<const std::uint8_t *>(pdu.constData()), std::size_t(pdu.size())));
        const QByteArray response(reinterpret_cast<const char *>(answer.data()), qsizetype(answer.size()));
        emit slave->requestServed(pdu, response);
        QModbusResponse out;
        out.setFunctionCode(QModbusPdu::FunctionCode(std::uint8_t(response.at(0))));
        out.setData(response.mid(1));
        return out;
    };
}

} // namespace

bool ModbusSlave::listenTcp(const QString &host, quint16 port, int serverAddress, QString &error)
{
    // The listener already passes the PDU as a span; the request and answer are copied into
    // QByteArrays only for the signal.
    auto listener = std::make_unique<ModbusTcpListener>([this](std::span<const std::uint8_t> request) {
        std::vector<std::uint8_t> answer = m_model.answerPdu(request);
        emit requestServed(QByteArray(reinterpret_cast<const char *>(request.data()), qsizetype(request.size())),
            QByteArray(reinterpret_cast<const char *>(answer.data()), qsizetype(answer.size())));
        return answer;
    });
    // The unit is narrowed to one byte. The listener is kept only when listen succeeds.
    if (!listener->listen(host, port, std::uint8_t(serverAddress), error))
        return false;
    m_tcp = std::move(listener);
    return true;
}

bool ModbusSlave::openRtu(const QString &device, const SerialLine &line, QString &error)
{
    auto server = std::make_unique<ModelServer<QModbusRtuSerialServer>>(modelAnswer(m_model, this));
    // The serial settings are applied before start connects the device.
    setSerialConnection(*server, device, line);
    return start(std::move(server), line.slaveAddress, error);
}

} // namespace mw
