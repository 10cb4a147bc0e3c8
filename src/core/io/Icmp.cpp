#include "io/Icmp.h"

#include "AppError.h"
#include "FeatureText.h"

#include <QProcess>
#include <QStandardPaths>

#ifdef Q_OS_WIN
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <icmpapi.h>
// clang-format on
#include <vector>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace mw {

namespace {

// Echo replies are read into a buffer of this size, as the device tools do.
constexpr int PacketBufferSize = 1024;

AppError badAddress(const QString &host)
{
    return AppError(Phrase::of(Txt::UpdateBadAddress, host));
}

#ifndef Q_OS_WIN

in_addr parseHost(const QString &host)
{
    // Only dotted addresses: the fields of the dialog hold numbers, and there
    // is no name service on a device network to resolve anything else.
    in_addr address {};
    const QByteArray text = host.toLatin1();
    if (text.isEmpty() || QString::fromLatin1(text) != host || inet_pton(AF_INET, text.constData(), &address) != 1)
        throw badAddress(host);
    return address;
}

uint16_t internetChecksum(const unsigned char *data, size_t size)
{
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2)
        sum += uint32_t(data[i]) << 8 | data[i + 1];
    if (size % 2)
        sum += uint32_t(data[size - 1]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

class Socket {
public:
    explicit Socket(int fd)
        : m_fd(fd)
    {
    }
    ~Socket()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Sends one request on an open ICMP socket and waits for the matching reply.
// A datagram socket delivers the ICMP message alone (the kernel picks the
// identifier and filters replies by it); a raw socket delivers the IP header
// in front and every ICMP message of the host, our own request included on
// the loopback.
int exchange(int fd, bool raw, const in_addr &address, const QByteArray &payload, std::chrono::milliseconds timeout)
{
    static uint16_t sequence = 0;
    const uint16_t id = uint16_t(getpid());
    const uint16_t seq = ++sequence;
    std::vector<unsigned char> packet(8 + size_t(payload.size()));
    packet[0] = 8; // echo request
    packet[1] = 0;
    packet[4] = uint8_t(id >> 8);
    packet[5] = uint8_t(id);
    packet[6] = uint8_t(seq >> 8);
    packet[7] = uint8_t(seq);
    std::memcpy(packet.data() + 8, payload.constData(), size_t(payload.size()));
    const uint16_t sum = internetChecksum(packet.data(), packet.size());
    packet[2] = uint8_t(sum >> 8);
    packet[3] = uint8_t(sum);

    sockaddr_in target {};
    target.sin_family = AF_INET;
    target.sin_addr = address;
    if (sendto(fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr *>(&target), sizeof(target)) < 0) {
        throw AppError(Phrase::of(
            Txt::UpdateEchoNotSent, QString::fromLatin1(inet_ntoa(address)), QString::fromLocal8Bit(strerror(errno))));
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    unsigned char buffer[PacketBufferSize];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return 0;
        pollfd waiting { fd, POLLIN, 0 };
        const int ready = poll(&waiting, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return 0;
        sockaddr_in from {};
        socklen_t fromSize = sizeof(from);
        const ssize_t got = recvfrom(fd, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr *>(&from), &fromSize);
        if (got <= 0)
            continue;
        size_t offset = 0;
        if (raw) {
            offset = size_t(buffer[0] & 0x0F) * 4;
            if (size_t(got) < offset + 8 || from.sin_addr.s_addr != address.s_addr)
                continue;
        } else if (got < 8) {
            continue;
        }
        const unsigned char *icmp = buffer + offset;
        const bool isReply = icmp[0] == 0 && icmp[1] == 0;
        const bool ours = (icmp[6] << 8 | icmp[7]) == seq && (!raw || (icmp[4] << 8 | icmp[5]) == id);
        if (isReply && ours)
            return int(got);
    }
}

// The last resort where no ICMP socket may be opened: the system's ping, with
// the address as its own argument, one request and the same wait.
int echoThroughPingProgram(const QString &host, const QByteArray &payload, std::chrono::milliseconds timeout)
{
    const QString ping = QStandardPaths::findExecutable(QStringLiteral("ping"));
    if (ping.isEmpty()) {
        throw AppError(Phrase::of(Txt::UpdateNoIcmpSocket, host));
    }
    QProcess process;
    process.start(ping,
        { QStringLiteral("-n"), QStringLiteral("-q"), QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-s"),
            QString::number(payload.size()), QStringLiteral("-W"), QString::number(timeout.count() / 1000.0, 'f', 3),
            host });
    if (!process.waitForStarted(2000))
        throw AppError(Phrase::of(Txt::UpdatePingNotStarted, ping));
    if (!process.waitForFinished(int(timeout.count()) + 3000)) {
        process.kill();
        process.waitForFinished(1000);
        return 0;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return 0;
    if (process.exitCode() == 0)
        return 20 + 8 + int(payload.size()); // IP header, ICMP header, payload
    if (process.exitCode() == 1)
        return 0;
    throw AppError(
        Phrase::of(Txt::UpdatePingNotSent, host, QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
}

#endif

} // namespace

int sendIcmpEcho(const QString &host, const QByteArray &payload, std::chrono::milliseconds timeout)
{
#ifdef Q_OS_WIN
    IN_ADDR address {};
    if (host.isEmpty() || InetPtonW(AF_INET, reinterpret_cast<const wchar_t *>(host.utf16()), &address) != 1)
        throw badAddress(host);
    HANDLE icmp = IcmpCreateFile();
    if (icmp == INVALID_HANDLE_VALUE)
        throw AppError(Phrase::of(Txt::UpdateNoIcmpService, host));
    std::vector<char> reply(sizeof(ICMP_ECHO_REPLY) + size_t(payload.size()) + 8 + PacketBufferSize);
    QByteArray data = payload;
    const DWORD replies = IcmpSendEcho(icmp, address.S_un.S_addr, data.data(), WORD(data.size()), nullptr, reply.data(),
        DWORD(reply.size()), DWORD(timeout.count()));
    IcmpCloseHandle(icmp);
    if (replies == 0)
        return 0;
    const auto *first = reinterpret_cast<const ICMP_ECHO_REPLY *>(reply.data());
    return first->Status == IP_SUCCESS ? int(first->DataSize) : 0;
#else
    const in_addr address = parseHost(host);
    {
        Socket datagram(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
        if (datagram.fd() >= 0)
            return exchange(datagram.fd(), false, address, payload, timeout);
    }
    {
        Socket raw(socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
        if (raw.fd() >= 0)
            return exchange(raw.fd(), true, address, payload, timeout);
    }
    return echoThroughPingProgram(host, payload, timeout);
#endif
}

} // namespace mw
