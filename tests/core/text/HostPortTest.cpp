#include "text/HostPort.h"

#include <gtest/gtest.h>

using namespace mw;

namespace {

// The two callers' defaults: `watch` has no host of its own and reads port
// 502; the simulator serves 127.0.0.1:1502 unless told otherwise.
const HostPort WatchDefaults { QString(), 502 };
const HostPort SimDefaults { QStringLiteral("127.0.0.1"), 1502 };

TEST(HostPort, ParsesWhatIsTypedAndFillsInTheDefaults)
{
    const struct {
        const char *text;
        HostPort defaults;
        std::optional<HostPort> expected;
    } cases[] = {
        // Host and port.
        { "127.0.0.1:1502", WatchDefaults, HostPort { "127.0.0.1", 1502 } },
        { "plc.example:65535", WatchDefaults, HostPort { "plc.example", 65535 } },
        { "[::1]:1502", WatchDefaults, HostPort { "::1", 1502 } },
        { "[fe80::1%eth0]:1", SimDefaults, HostPort { "fe80::1%eth0", 1 } },
        // A host alone takes the default port.
        { "192.0.2.7", WatchDefaults, HostPort { "192.0.2.7", 502 } },
        { "localhost", SimDefaults, HostPort { "localhost", 1502 } },
        { "[::1]", WatchDefaults, HostPort { "::1", 502 } },
        // A bare IPv6 address is a host: its last group is no port.
        { "::1", WatchDefaults, HostPort { "::1", 502 } },
        { "::1:1502", SimDefaults, HostPort { "::1:1502", 1502 } },
        // Digits alone are a port on the default host; without one, an error.
        { "1502", SimDefaults, HostPort { "127.0.0.1", 1502 } },
        { "1502", WatchDefaults, std::nullopt },
        // Ports out of range or not numbers.
        { "127.0.0.1:0", WatchDefaults, std::nullopt },
        { "127.0.0.1:65536", WatchDefaults, std::nullopt },
        { "70000", SimDefaults, std::nullopt },
        { "127.0.0.1:x", WatchDefaults, std::nullopt },
        { "[::1]:x", WatchDefaults, std::nullopt },
        { "127.0.0.1:", SimDefaults, std::nullopt },
        { "[::1]:", SimDefaults, std::nullopt },
        // Hosts that are empty, hold a blank, or brackets that do not close.
        { ":1502", SimDefaults, std::nullopt },
        { "[]:1502", SimDefaults, std::nullopt },
        { "", SimDefaults, std::nullopt },
        { " ", WatchDefaults, std::nullopt },
        { "a b:1502", SimDefaults, std::nullopt },
        { "[::1", WatchDefaults, std::nullopt },
        { "[::1]1502", WatchDefaults, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<HostPort> parsed = parseHostPort(QString::fromLatin1(c.text), c.defaults);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->host, c.expected->host);
            EXPECT_EQ(parsed->port, c.expected->port);
        }
    }
}

TEST(HostPort, WritesIPv6InBrackets)
{
    EXPECT_EQ(hostPortText({ QStringLiteral("127.0.0.1"), 1502 }), QStringLiteral("127.0.0.1:1502"));
    EXPECT_EQ(hostPortText({ QStringLiteral("localhost"), 502 }), QStringLiteral("localhost:502"));
    EXPECT_EQ(hostPortText({ QStringLiteral("::1"), 1502 }), QStringLiteral("[::1]:1502"));
    // What is written reads back as it was.
    const HostPort v6 { QStringLiteral("fe80::1"), 7 };
    EXPECT_EQ(parseHostPort(hostPortText(v6), WatchDefaults), v6);
}

} // namespace
