#include "QtModbusLink.h"

#include "FeatureText.h"
#include "SerialConnection.h"

#include <QModbusReply>
#include <QModbusRtuSerialClient>
#include <QModbusTcpClient>
#include <QTimer>
#include <QVariant>

namespace mw {

namespace {

ModbusLink::State linkState(QModbusDevice::State state)
{
    switch (state) {
    case QModbusDevice::ConnectedState:
        return ModbusLink::State::Connected;
    case QModbusDevice::UnconnectedState:
        return ModbusLink::State::Disconnected;
    case QModbusDevice::ConnectingState:
    case QModbusDevice::ClosingState:
        break;
    }
    return ModbusLink::State::Connecting;
}

ModbusResult resultOf(const QModbusReply &reply)
{
    ModbusResult result;
    switch (reply.error()) {
    case QModbusDevice::NoError:
        result.status = ModbusResult::Status::Ok;
        break;
    case QModbusDevice::ProtocolError: {
        result.status = ModbusResult::Status::Exception;
        // An exception answer's one data byte is its code. Read from the bytes:
        // QModbusPdu::exceptionCode() reads the function code through an enum
        // that has no value for an exception's code (0x80 and up), which is
        // undefined behaviour in Qt's inline header.
        const QByteArray data = reply.rawResult().data();
        result.exceptionCode = data.isEmpty() ? 0 : int(quint8(data.at(0)));
        break;
    }
    case QModbusDevice::TimeoutError:
        result.status = ModbusResult::Status::TimeOut;
        break;
    case QModbusDevice::ConnectionError:
    case QModbusDevice::ReplyAbortedError:
        result.status = ModbusResult::Status::ConnectionLost;
        break;
    default:
        result.status = ModbusResult::Status::Error;
        result.error = reply.errorString();
        break;
    }
    return result;
}

} // namespace

QtModbusLink::QtModbusLink(const ModbusEndpoint &endpoint, QObject *parent)
    : ModbusLink(parent)
    , m_endpoint(endpoint)
{
    m_connectTimer = new QTimer(this);
    m_connectTimer->setSingleShot(true);
    connect(m_connectTimer, &QTimer::timeout, this, [this] {
        if (m_client->state() != QModbusDevice::ConnectingState)
            return;
        // Closing a socket that is still connecting only takes effect once
        // it is connected: the client would stay "closing" for the system's
        // minutes. A new client starts from scratch and the old socket goes.
        dropClient();
        makeClient();
        m_error = Phrase::of(Txt::LiveNoConnectionWithin, m_endpoint.connectTimeoutMs);
        reportState(State::Disconnected);
    });
    makeClient();
}

void QtModbusLink::makeClient()
{
    if (m_endpoint.kind == ModbusEndpoint::Kind::Tcp) {
        m_client = std::make_unique<QModbusTcpClient>();
        m_client->setConnectionParameter(QModbusDevice::NetworkAddressParameter, m_endpoint.tcp.host);
        m_client->setConnectionParameter(QModbusDevice::NetworkPortParameter, int(m_endpoint.tcp.port));
    } else {
        m_client = std::make_unique<QModbusRtuSerialClient>();
        setSerialConnection(*m_client, m_endpoint.device, m_endpoint.line);
    }
    m_client->setTimeout(std::max(10, m_endpoint.timeoutMs));
    m_client->setNumberOfRetries(0);
    connect(m_client.get(), &QModbusDevice::errorOccurred, this, [this](QModbusDevice::Error error) {
        if (error == QModbusDevice::ConnectionError || m_client->state() != QModbusDevice::ConnectedState)
            m_error = m_client->errorString();
    });
    connect(m_client.get(), &QModbusDevice::stateChanged, this, [this](QModbusDevice::State state) {
        const State mapped = linkState(state);
        if (mapped != State::Connecting)
            m_connectTimer->stop();
        if (mapped == State::Connected)
            m_error = Phrase();
        reportState(mapped);
    });
}

QtModbusLink::~QtModbusLink()
{
    dropClient();
}

void QtModbusLink::dropClient()
{
    // No signal of the client's last moments may reach the link.
    disconnect(m_client.get(), nullptr, this, nullptr);
    m_client->disconnectDevice();
    m_client.reset();
}

void QtModbusLink::openDevice()
{
    if (m_client->state() != QModbusDevice::UnconnectedState)
        return;
    m_connectTimer->start(std::max(1, m_endpoint.connectTimeoutMs));
    if (!m_client->connectDevice()) {
        // Refused at once (no such serial device): the client may not even
        // have left its unconnected state, so the link tells it here.
        m_error = m_client->errorString();
        reportState(State::Disconnected);
    }
}

void QtModbusLink::closeDevice()
{
    m_client->disconnectDevice();
}

void QtModbusLink::sendRead(const ReadRequest &request)
{
    const QModbusDataUnit unit(
        request.function == 4 ? QModbusDataUnit::InputRegisters : QModbusDataUnit::HoldingRegisters, int(request.start),
        quint16(request.count));
    QModbusReply *reply = m_client->sendReadRequest(unit, m_endpoint.line.slaveAddress);
    const auto finish = [this, request](QModbusReply *done) {
        ModbusResult result = resultOf(*done);
        if (result.ok()) {
            const QModbusDataUnit values = done->result();
            result.values.reserve(values.valueCount());
            for (qsizetype i = 0; i < values.valueCount(); ++i)
                result.values.append(values.value(i));
        }
        done->deleteLater();
        reportRead(request, result);
    };
    if (!reply) {
        reportRead(request, { ModbusResult::Status::ConnectionLost, 0, {}, m_client->errorString() });
        return;
    }
    if (reply->isFinished()) {
        finish(reply);
        return;
    }
    connect(reply, &QModbusReply::finished, this, [finish, reply] { finish(reply); });
}

void QtModbusLink::sendWrite(quint16 address, quint16 value)
{
    // Function 6 spelled out: the device reacts to single writes (Send on Write).
    const QModbusRequest request(QModbusRequest::WriteSingleRegister, address, value);
    QModbusReply *reply = m_client->sendRawRequest(request, m_endpoint.line.slaveAddress);
    const auto finish = [this, address, value](QModbusReply *done) {
        const ModbusResult result = resultOf(*done);
        done->deleteLater();
        reportWrite(address, value, result);
    };
    if (!reply) {
        reportWrite(address, value, { ModbusResult::Status::ConnectionLost, 0, {}, m_client->errorString() });
        return;
    }
    if (reply->isFinished()) {
        finish(reply);
        return;
    }
    connect(reply, &QModbusReply::finished, this, [finish, reply] { finish(reply); });
}

} // namespace mw
