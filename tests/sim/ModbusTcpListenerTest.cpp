#include "ModbusTcpListener.h"
#include "support/SimProcess.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

// The sanitizers check memory through a pipe of their own, so they cannot
// work in a process that has no descriptor left.
#if defined(__SANITIZE_ADDRESS__)
#define MW_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define MW_UNDER_SANITIZER 1
#endif
#endif

namespace mw {
namespace {

// Holds the process to the descriptors it has now, until it goes.
class NoNewDescriptors {
public:
    NoNewDescriptors()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit tight = m_saved;
        tight.rlim_cur = rlim_t(lowestFree);
        m_active = setrlimit(RLIMIT_NOFILE, &tight) == 0;
    }
    ~NoNewDescriptors() { lift(); }
    void lift()
    {
        if (m_active)
            setrlimit(RLIMIT_NOFILE, &m_saved);
        m_active = false;
    }
    bool active() const { return m_active; }

private:
    rlimit m_saved {};
    bool m_active = false;
};

void runEventsFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A master waiting in the queue while the process has no descriptor left
// keeps the listening socket readable. The listener must not try again and
// again in a busy loop, and must take the master once a descriptor is free.
TEST(ModbusTcpListener, OutOfDescriptorsPausesAcceptingAndTakesTheMasterLater)
{
#ifdef MW_UNDER_SANITIZER
    GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
    ModbusTcpListener listener([](std::span<const std::uint8_t>) { return std::vector<std::uint8_t> { 0x03, 0 }; });
    const quint16 port = test::freePort();
    QString error;
    ASSERT_TRUE(listener.listen(QStringLiteral("127.0.0.1"), port, 1, error)) << error.toStdString();
    const auto notifiers = listener.findChildren<QSocketNotifier *>();
    ASSERT_EQ(notifiers.size(), 1);
    int wakeUps = 0;
    QObject::connect(notifiers.front(), &QSocketNotifier::activated, [&wakeUps] { ++wakeUps; });

    // The master's side is made first: the process cannot make it after.
    const int master = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(master, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    NoNewDescriptors limit;
    ASSERT_TRUE(limit.active());
    ASSERT_EQ(::connect(master, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);

    runEventsFor(500);
    EXPECT_EQ(listener.connectionCount(), 0u);
    // One try per pause, not thousands.
    EXPECT_LE(wakeUps, 500 / ModbusTcpListener::AcceptPauseMs + 3);

    limit.lift();
    test::waitFor([&] { return listener.connectionCount() == 1; }, 5000);
    EXPECT_EQ(listener.connectionCount(), 1u);
    ::close(master);
}

} // namespace
} // namespace mw
