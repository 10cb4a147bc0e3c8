#include "ModbusTcpListener.h"

#include <QHostAddress>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mw {

struct ModbusTcpListener::Connection {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> readable;
    std::unique_ptr<QSocketNotifier> writable; // only while answers wait to be sent
    std::vector<std::uint8_t> in; // bytes not yet a whole frame
    std::vector<std::uint8_t> out; // answers the socket did not take yet
};

ModbusTcpListener::ModbusTcpListener(modbustcp::PduHandler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
}

ModbusTcpListener::~ModbusTcpListener()
{
    for (const auto &connection : m_connections) {
        connection->readable.reset();
        connection->writable.reset();
        ::close(connection->fd);
    }
    delete m_acceptNotifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ModbusTcpListener::listen(const QString &host, quint16 port, std::uint8_t unit, QString &error)
{
    // Only an address: a name read as none would mean every interface.
    QHostAddress address;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        address = QHostAddress(QHostAddress::LocalHost);
    else if (!address.setAddress(host)) {
        error = QStringLiteral("\"%1\" is not an IP address").arg(host);
        return false;
    }
    sockaddr_storage storage {};
    socklen_t length = 0;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *a = reinterpret_cast<sockaddr_in6 *>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&a->sin6_addr, bytes.c, sizeof bytes.c);
        length = sizeof *a;
    } else {
        auto *a = reinterpret_cast<sockaddr_in *>(&storage);
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        a->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof *a;
    }
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int on = 1;
    // Reuse lets a restarted simulator listen at once, not after TIME_WAIT.
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
        || ::bind(fd, reinterpret_cast<const sockaddr *>(&storage), length) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_fd = fd;
    m_unit = unit;
    m_acceptNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &ModbusTcpListener::accept);
    return true;
}

void ModbusTcpListener::accept()
{
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors or memory, the master stays in the queue
            // and the socket stays readable: the notifier would come back at
            // once, for ever. Wait a little, as the masters wait for us.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                m_acceptNotifier->setEnabled(false);
                QTimer::singleShot(AcceptPauseMs, m_acceptNotifier, [n = m_acceptNotifier] { n->setEnabled(true); });
            }
            return; // none left (EAGAIN), or one that gave up before we took it
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->readable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        Connection *c = connection.get();
        connect(connection->readable.get(), &QSocketNotifier::activated, this, [this, c] { readFrom(*c); });
        m_connections.push_back(std::move(connection));
    }
}

void ModbusTcpListener::readFrom(Connection &connection)
{
    // One read of what is there; the notifier comes again for the rest.
    const ssize_t n = ::recv(connection.fd, m_readBuffer.data(), m_readBuffer.size(), 0);
    if (n <= 0) {
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        close(connection); // the master is gone, perhaps in the middle of a request
        return;
    }
    const std::span<const std::uint8_t> got(m_readBuffer.data(), std::size_t(n));
    // Most reads are whole requests: serve them where they were read.
    const bool joined = !connection.in.empty();
    if (joined)
        connection.in.insert(connection.in.end(), got.begin(), got.end());
    const std::span<const std::uint8_t> input = joined ? std::span<const std::uint8_t>(connection.in) : got;
    const modbustcp::ServeResult result = modbustcp::serve(input, m_unit, m_handler, connection.out);
    if (joined)
        connection.in.erase(connection.in.begin(), connection.in.begin() + std::ptrdiff_t(result.consumed));
    else
        connection.in.assign(got.begin() + std::ptrdiff_t(result.consumed), got.end());
    if (writeTo(connection) && result.refused)
        close(connection);
}

bool ModbusTcpListener::writeTo(Connection &connection)
{
    std::size_t sent = 0;
    while (sent < connection.out.size()) {
        const ssize_t n
            = ::send(connection.fd, connection.out.data() + sent, connection.out.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            close(connection);
            return false;
        }
        sent += std::size_t(n);
    }
    connection.out.erase(connection.out.begin(), connection.out.begin() + std::ptrdiff_t(sent));
    // A master that sends but does not read: stop reading its requests until
    // it has taken the answers, so they do not pile up here.
    const bool waiting = !connection.out.empty();
    connection.readable->setEnabled(!waiting);
    if (waiting && !connection.writable) {
        connection.writable = std::make_unique<QSocketNotifier>(connection.fd, QSocketNotifier::Write);
        Connection *c = &connection;
        connect(connection.writable.get(), &QSocketNotifier::activated, this, [this, c] { writeTo(*c); });
    }
    if (connection.writable)
        connection.writable->setEnabled(waiting);
    return true;
}

void ModbusTcpListener::close(Connection &connection)
{
    connection.readable->setEnabled(false);
    if (connection.writable)
        connection.writable->setEnabled(false);
    ::close(connection.fd);
    // The notifier that called us is still on the stack: delete later.
    const auto it = std::find_if(m_connections.begin(), m_connections.end(),
        [&connection](const std::unique_ptr<Connection> &c) { return c.get() == &connection; });
    if (it != m_connections.end()) {
        Connection *gone = it->release();
        m_connections.erase(it);
        gone->readable.release()->deleteLater();
        if (gone->writable)
            gone->writable.release()->deleteLater();
        delete gone;
    }
}

} // namespace mw
