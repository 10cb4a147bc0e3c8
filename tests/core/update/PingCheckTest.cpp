/*
 * Tests Ping_Check against a scripted echo double, then once against the system's ICMP echo on the
 * loopback only, and finally tests Valid_IP's splitting of dotted addresses. The double hands out
 * its queued `outcomes` in order and then keeps returning `then`. In the table, a positive count
 * acts as an answer, 0 as silence and -1 as a failed request. Each case checks the verdict and the
 * number of requests, that the pump callback ran once per request, and that only the loopback
 * address was ever requested. The real-socket test skips itself where the platform refuses to send
 * ICMP.
 */
#include "update/PingCheck.h"
#include "AppError.h"
#include "ui/support/ScriptedIcmpEcho.h"
#include "update/IcmpEcho.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace mw;
using namespace mw::test;
using namespace std::chrono_literals;

namespace {

// Short bounds: 200 ms in all, 20 ms per reply, no pause.
const PingBounds Short { 200ms, 20ms, 0ms };
// Tests never address anything beyond the loopback, not even through the double.
const QString Loopback = QStringLiteral("127.0.0.1");

// The table shows the rule: Found once two requests in all have been answered, whether or not the
// answers are adjacent. Without two answers the requests go on until the 200 ms bound, and the
// verdict is NotFound. An error ends the check at the first request. For example, { 0, 0, 32 }
// followed by 32 answers requests 3 and 4, so the check stops at 4.
TEST(PingCheck, LastOutcomeDecidesWithinTheBound)
{
    // `outcomes` is what the double returns first, one entry per request, and `then` is what it
    // returns for every later request.
    const struct {
        const char *name;
        QList<int> outcomes;
        int then;
        PingOutcome::Verdict verdict;
        int attempts; // 0: as many as the bound allows (more than two)
    } cases[] = {
        { "every request answered: two requests", {}, 32, PingOutcome::Verdict::Found, 2 },
        { "no answer: until the bound", {}, 0, PingOutcome::Verdict::NotFound, 0 },
        { "one answer, then silence", { 32 }, 0, PingOutcome::Verdict::NotFound, 0 },
        { "silence, then two answers", { 0, 0, 32 }, 32, PingOutcome::Verdict::Found, 4 },
        { "answers apart still count as two", { 32, 0 }, 32, PingOutcome::Verdict::Found, 3 },
        { "address that does not resolve", {}, -1, PingOutcome::Verdict::Error, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedIcmpEcho echo;
        echo.outcomes = c.outcomes;
        echo.then = c.then;
        // Counts calls of the callback handed to Ping_Check; outside the error case it must equal
        // the number of requests.
        int pumps = 0;
        QElapsedTimer timer;
        timer.start();
        const PingOutcome outcome = Ping_Check(
            echo, Loopback, [&] { ++pumps; }, Short);
        EXPECT_EQ(outcome.verdict, c.verdict);
        // Cases that run to the bound must take at least the 200 ms total and end within 400 ms,
        // so the check neither stops early nor overruns.
        if (c.attempts > 0) {
            EXPECT_EQ(outcome.attempts, c.attempts);
        } else {
            EXPECT_GT(outcome.attempts, 2);
            EXPECT_GE(timer.elapsed(), 200) << "ran to the bound";
            EXPECT_LT(timer.elapsed(), 400) << "and stopped right after it";
        }
        // An error skips the repaint count and only requires a non-empty error text.
        if (c.verdict != PingOutcome::Verdict::Error)
            EXPECT_EQ(pumps, outcome.attempts) << "windows repainted after every request";
        else
            EXPECT_FALSE(outcome.error.isEmpty());
        // The double records every host it was asked to reach.
        for (const QString &host : echo.hosts)
            EXPECT_EQ(host, Loopback);
    }
}

// With `then` at 32 every request is answered, so at least one payload is recorded and the first
// must be these exact bytes.
TEST(PingCheck, SendsTheDevicePayload)
{
    ScriptedIcmpEcho echo;
    echo.then = 32;
    Ping_Check(echo, Loopback, {}, Short);
    ASSERT_FALSE(echo.payloads.isEmpty());
    EXPECT_EQ(echo.payloads.first(), QByteArray("abcdefghijklmnopqrstuvwa"));
}

// The one test that sends real packets: to the loopback only.
TEST(SystemIcmpEcho, LoopbackAnswers)
{
    SystemIcmpEcho echo;
    int bytes = 0;
    // echo() gives the number of bytes received, or throws AppError when this host cannot send
    // ICMP; the test then skips instead of failing.
    try {
        bytes = echo.echo(Loopback, QByteArray(PingPayload), 400ms);
    } catch (const AppError &error) {
        GTEST_SKIP() << "no way to send ICMP here: " << error.message().toStdString();
    }
    EXPECT_GT(bytes, 0);
    // A 2000 ms total with 400 ms per reply leaves room for the loopback to answer twice, giving
    // Found after exactly two requests.
    const PingOutcome outcome = Ping_Check(echo, Loopback, {}, PingBounds { 2000ms, 400ms, 0ms });
    EXPECT_EQ(outcome.verdict, PingOutcome::Verdict::Found);
    EXPECT_EQ(outcome.attempts, 2);
}

// Every host here is something other than a bare dotted four-part IPv4 literal: a part over 255, a
// letter, three parts, empty, a trailing blank, or a name. echo() must throw for each.
TEST(SystemIcmpEcho, AddressesThatAreNoIPv4AddressAreErrorsNotRequests)
{
    SystemIcmpEcho echo;
    for (const char *host : { "300.0.0.1", "127.0.0.x", "127.0.0", "", "127.0.0.1 ", "localhost" })
        EXPECT_THROW(echo.echo(QString::fromLatin1(host), QByteArray(PingPayload), 10ms), AppError) << host;
}

// Blanks around and between parts are accepted and dropped, as in "  10 . 0 .0. 255 ". A part over
// 255, a letter, a sign, a fifth or missing part, or empty text makes the address invalid. `parts`
// is only compared when the address is valid.
TEST(Valid_IP, SplitsAndChecksFourParts)
{
    const struct {
        const char *text;
        bool valid;
        const char *parts[4];
    } cases[] = {
        { "192.168.2.205", true, { "192", "168", "2", "205" } },
        { "  10 . 0 .0. 255 ", true, { "10", "0", "0", "255" } },
        { "0.0.0.0", true, { "0", "0", "0", "0" } },
        { "192.168.2", false, {} },
        { "192.168.2.256", false, {} },
        { "192.168.x.1", false, {} },
        { "1.2.3.4.5", false, {} },
        { "-1.2.3.4", false, {} },
        { "", false, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const IpParts ip = Valid_IP(QString::fromLatin1(c.text));
        EXPECT_EQ(ip.valid, c.valid);
        if (c.valid) {
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(ip.parts[i], QString::fromLatin1(c.parts[i]));
        }
    }
}

} // namespace
