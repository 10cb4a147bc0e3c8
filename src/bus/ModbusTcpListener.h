#pragma once

#include "sim/ModbusTcp.h"

#include <QObject>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace mw {

// A Modbus TCP slave: any number of masters at once, each request answered
// as soon as its bytes are in, several in one read when a master sends them
// back to back. Plain sockets under QSocketNotifier: one poll, one read and
// one write per request, where QTcpSocket's buffering and queued flushes
// cost as much again as the whole request.
class ModbusTcpListener : public QObject {
    Q_OBJECT
public:
    explicit ModbusTcpListener(modbustcp::PduHandler handler, QObject *parent = nullptr);
    ~ModbusTcpListener() override;

    // False with `error` set when it cannot listen (no IP address, the port in use).
    bool listen(const QString &host, quint16 port, std::uint8_t unit, QString &error);
    // Masters connected now.
    std::size_t connectionCount() const { return m_connections.size(); }

    // How long accepting pauses when the process is out of descriptors.
    static constexpr int AcceptPauseMs = 100;

private:
    struct Connection;

    void accept();
    void readFrom(Connection &connection);
    // False when the connection is closed (and gone).
    bool writeTo(Connection &connection);
    // Closes and deletes the connection.
    void close(Connection &connection);

    modbustcp::PduHandler m_handler;
    std::uint8_t m_unit = 0;
    int m_fd = -1;
    QSocketNotifier *m_acceptNotifier = nullptr;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::array<std::uint8_t, 4096> m_readBuffer {};
};

} // namespace mw
