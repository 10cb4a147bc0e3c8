// A Modbus TCP connection that no one answers is given up after the
// endpoint's connect time-out, not after the system's minutes. On 127.0.0.1:
// a listening socket whose accept queue is full drops further connection
// requests without a word, as a host that is switched off would.
#include "QtModbusLink.h"
#include "support/SimProcess.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mw {
namespace {

// A listener that takes no one: a backlog of 0 and one master already
// waiting, never accepted.
class FullListener {
public:
    FullListener()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<const sockaddr *>(&address), length) != 0
            || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_waiting = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(m_waiting, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
            m_ready = true;
    }
    ~FullListener()
    {
        ::close(m_waiting);
        ::close(m_listener);
    }
    bool ready() const { return m_ready; }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_waiting = -1;
    quint16 m_port = 0;
    bool m_ready = false;
};

TEST(ConnectGiveUp, AHostThatDoesNotAnswerIsGivenUpAfterTheConnectTimeOut)
{
    FullListener silent;
    ASSERT_TRUE(silent.ready());
    ModbusEndpoint endpoint;
    endpoint.tcp = { QStringLiteral("127.0.0.1"), silent.port() };
    endpoint.connectTimeoutMs = 400;
    QtModbusLink link(endpoint);

    QElapsedTimer timer;
    timer.start();
    link.connectDevice();
    test::waitFor([&] { return link.state() == ModbusLink::State::Connecting; }, 2000);
    ASSERT_EQ(link.state(), ModbusLink::State::Connecting);
    test::waitFor([&] { return link.state() == ModbusLink::State::Disconnected; }, 10000);
    const qint64 elapsed = timer.elapsed();

    EXPECT_EQ(link.state(), ModbusLink::State::Disconnected);
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(elapsed, 370);
    // Well before the system would give up (the first SYN retries alone take 3 s).
    EXPECT_LT(elapsed, 2900);
    EXPECT_EQ(link.problem().english(), QStringLiteral("no connection within 400 ms"));

    // And the link can try again.
    link.connectDevice();
    test::waitFor([&] { return link.state() == ModbusLink::State::Connecting; }, 2000);
    EXPECT_EQ(link.state(), ModbusLink::State::Connecting);
    test::waitFor([&] { return link.state() == ModbusLink::State::Disconnected; }, 10000);
    EXPECT_EQ(link.state(), ModbusLink::State::Disconnected);
}

} // namespace
} // namespace mw
