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
        m_state = State::Disconnected;
        emit stateChanged(State::Disconnected);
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
    // Queued: the client changes its state inside connectDevice() (a serial
    // device that is not there), and a link tells its changes only later.
    connect(
        m_client.get(), &QModbusDevice::stateChanged, this,
        [this](QModbusDevice::State state) {
            const State mapped = linkState(state);
            if (mapped == m_state)
                return;
            m_state = mapped;
            if (mapped != State::Connecting)
                m_connectTimer->stop();
            if (mapped == State::Connected)
                m_error = Phrase();
            emit stateChanged(mapped);
        },
        Qt::QueuedConnection);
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

ModbusLink::State QtModbusLink::state() const
{
    return m_state;
}

void QtModbusLink::connectDevice()
{
    if (m_client->state() != QModbusDevice::UnconnectedState)
        return;
    m_connectTimer->start(std::max(1, m_endpoint.connectTimeoutMs));
    if (!m_client->connectDevice()) {
        // Refused at once (no such serial device): the client may not even
        // have left its unconnected state, so the caller hears it here.
        m_error = m_client->errorString();
        QTimer::singleShot(0, this, [this] {
            if (m_state == State::Disconnected && m_client->state() == QModbusDevice::UnconnectedState)
                emit stateChanged(State::Disconnected);
        });
    }
}

void QtModbusLink::disconnectDevice()
{
    m_client->disconnectDevice();
}

void QtModbusLink::read(const ReadRequest &request)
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
        emit readFinished(request, result);
    };
    if (!reply) {
        ModbusResult result { ModbusResult::Status::ConnectionLost, 0, {}, m_client->errorString() };
        QTimer::singleShot(0, this, [this, request, result] { emit readFinished(request, result); });
        return;
    }
    if (reply->isFinished()) {
        QTimer::singleShot(0, this, [finish, reply] { finish(reply); });
        return;
    }
    connect(reply, &QModbusReply::finished, this, [finish, reply] { finish(reply); });
}

void QtModbusLink::writeRegister(quint16 address, quint16 value)
{
    // Function 6 spelled out: the device reacts to single writes (Send on Write).
    const QModbusRequest request(QModbusRequest::WriteSingleRegister, address, value);
    QModbusReply *reply = m_client->sendRawRequest(request, m_endpoint.line.slaveAddress);
    const auto finish = [this, address, value](QModbusReply *done) {
        const ModbusResult result = resultOf(*done);
        done->deleteLater();
        emit writeFinished(address, value, result);
    };
    if (!reply) {
        ModbusResult result { ModbusResult::Status::ConnectionLost, 0, {}, m_client->errorString() };
        QTimer::singleShot(0, this, [this, address, value, result] { emit writeFinished(address, value, result); });
        return;
    }
    if (reply->isFinished()) {
        QTimer::singleShot(0, this, [finish, reply] { finish(reply); });
        return;
    }
    connect(reply, &QModbusReply::finished, this, [finish, reply] { finish(reply); });
}

} // namespace mw
