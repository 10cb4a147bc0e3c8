/*
 * Checks how RequestPlan groups registers into Modbus read requests, and how it changes them after
 * exception answers. Table-driven cases render each planned request as short text and compare it
 * with an expected list; the learning cases feed exception codes to exceptionAnswered in order,
 * then check the new requests and which addresses are refused. A randomized run then polls a
 * strict simulated device twice the way the poller does, planning anew after every failure, and
 * checks that every good register is read in the first poll and that no exception comes in the
 * second.
 */
#include "live/RequestPlan.h"

#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

using namespace mw;

namespace {

LiveRegister R(int address)
{
    return { Direction::Receive, quint16(address) };
}

LiveRegister T(int address)
{
    return { Direction::Transmit, quint16(address) };
}

// Both ends are included, so range(d, 0, 124) gives 125 registers.
QList<LiveRegister> range(Direction direction, int from, int to)
{
    QList<LiveRegister> out;
    for (int a = from; a <= to; ++a)
        out.append({ direction, quint16(a) });
    return out;
}

// "f3 10-20 gaps 8", "f4 7".
QString text(const ReadRequest &r)
{
    // end() is one past the last address, so a request at 10 with count 11 prints as 10-20.
    QString out = QStringLiteral("f%1 %2").arg(r.function).arg(r.start);
    if (r.count > 1)
        out += QStringLiteral("-%1").arg(r.end() - 1);
    // Only the number of unused addresses is shown, not which ones they are.
    if (!r.gaps.isEmpty())
        out += QStringLiteral(" gaps %1").arg(r.gaps.size());
    return out;
}

QStringList texts(const QList<ReadRequest> &requests)
{
    QStringList out;
    for (const ReadRequest &r : requests)
        out.append(text(r));
    return out;
}

struct PlanCase {
    const char *name;
    QList<LiveRegister> registers;
    bool inputFunctions;
    QStringList expected;
};

TEST(RequestPlan, MakesTheFewestRequestsTheProtocolAllows)
{
    const QList<LiveRegister> full125 = range(Direction::Receive, 0, 124);
    const QList<LiveRegister> full126 = range(Direction::Receive, 0, 125);
    // 0-119 plus 124 is exactly 125 addresses, with 120-123 read through as four gaps.
    const QList<LiveRegister> gapAtEnd = range(Direction::Receive, 0, 119) + QList { R(124) };
    // 0-120 plus 125 would need 126 addresses, so 125 is read alone and 121-124 are not read.
    const QList<LiveRegister> pastLimit = range(Direction::Receive, 0, 120) + QList { R(125) };
    // A gap is an unused address between registers: 10, 11 and 20 leave 12-19, eight, which are
    // read through, while 10 and 20 leave nine, which splits them. With input functions, receive
    // registers use function 4 and transmit ones function 3, so a transmit register breaks a
    // function 4 run.
    const QList<PlanCase> cases {
        { "empty configuration", {}, false, {} },
        { "one run", { R(2), R(0), R(1) }, false, { "f3 0-2" } },
        { "gap of eight read through", { R(10), R(11), R(20) }, false, { "f3 10-20 gaps 8" } },
        { "gap of nine is a second request", { R(10), R(20) }, false, { "f3 10", "f3 20" } },
        { "125 registers are one request", full125, false, { "f3 0-124" } },
        { "the 126th starts a second", full126, false, { "f3 0-124", "f3 125" } },
        { "a gap counts toward the 125", gapAtEnd, false, { "f3 0-124 gaps 4" } },
        { "a gap that would pass 125 is not read", pastLimit, false, { "f3 0-120", "f3 125" } },
        { "address 0 and 65535", { R(65535), R(0) }, false, { "f3 0", "f3 65535" } },
        { "a run that ends at 65535", { R(65533), T(65535) }, false, { "f3 65533-65535 gaps 1" } },
        { "receive and transmit share function 3", { R(0), T(1), R(2) }, false, { "f3 0-2" } },
        { "one address in both directions is read once", { R(5), T(5) }, false, { "f3 5" } },
        { "input functions: receive with 4, transmit with 3", { R(0), R(1), T(2), R(3) }, true,
            { "f4 0-1", "f4 3", "f3 2" } },
        { "input functions: a transmit register is no gap for function 4", { R(0), T(1), R(2) }, true,
            { "f4 0", "f4 2", "f3 1" } },
        { "the same address twice in the list", { R(7), R(7), R(8) }, false, { "f3 7-8" } },
    };
    for (const PlanCase &c : cases) {
        SCOPED_TRACE(c.name);
        PlanOptions options;
        options.inputFunctions = c.inputFunctions;
        const RequestPlan plan(c.registers, options);
        EXPECT_EQ(texts(plan.requests()), c.expected);
        // Every register is read by exactly one request of its function.
        for (const LiveRegister &reg : c.registers) {
            int readers = 0;
            for (const ReadRequest &r : plan.requests())
                readers += plan.registersOf(r).contains(reg) ? 1 : 0;
            EXPECT_EQ(readers, 1) << int(reg.direction) << " " << reg.address;
        }
    }
}

TEST(RequestPlan, GapLimitIsAnOption)
{
    PlanOptions options;
    // 0 allows no unused address inside a request; 1 lets 0 and 2 share one request through 1.
    options.gapLimit = 0;
    EXPECT_EQ(texts(RequestPlan({ R(0), R(2) }, options).requests()), QStringList({ "f3 0", "f3 2" }));
    options.gapLimit = 1;
    EXPECT_EQ(texts(RequestPlan({ R(0), R(2) }, options).requests()), QStringList({ "f3 0-2 gaps 1" }));
}

ReadRequest find(const RequestPlan &plan, const QString &wanted)
{
    for (const ReadRequest &r : plan.requests()) {
        if (text(r) == wanted)
            return r;
    }
    // The failure is recorded and a default request is returned, so the case goes on with its
    // remaining checks.
    ADD_FAILURE() << "no request " << wanted.toStdString() << " in " << texts(plan.requests()).join(", ").toStdString();
    return {};
}

struct Answer {
    const char *request; // as text() gives it
    int code;
};

struct LearnCase {
    const char *name;
    QList<LiveRegister> registers;
    bool inputFunctions;
    QList<Answer> answers; // in order
    QStringList expected;
    QList<int> refused; // function 3 addresses
};

TEST(RequestPlan, LearnsFromExceptionAnswers)
{
    // Codes 1 to 3 change the plan: exception 2 on a run with gaps drops the gaps, on a run
    // without gaps splits it into single reads, and on a single read refuses that address; code 3
    // also splits, and code 1 on function 4 moves everything to function 3. Codes 4 and 6 leave
    // the plan as it was.
    const QList<LearnCase> cases {
        { "a run over a gap is no longer read through it", { R(10), R(12) }, false, { { "f3 10-12 gaps 1", 2 } },
            { "f3 10", "f3 12" }, {} },
        { "a run without gaps is read one at a time", { R(0), R(1), R(2), R(3) }, false, { { "f3 0-3", 2 } },
            { "f3 0", "f3 1", "f3 2", "f3 3" }, {} },
        { "the refused address is found and the rest joins up again", { R(0), R(1), R(2), R(3) }, false,
            { { "f3 0-3", 2 }, { "f3 2", 2 } }, { "f3 0-1", "f3 3" }, { 2 } },
        { "a refused address is never read through", { R(0), R(1), R(2) }, false, { { "f3 0-2", 2 }, { "f3 1", 2 } },
            { "f3 0", "f3 2" }, { 1 } },
        { "illegal data value on a run: one at a time for good", { R(0), R(1) }, false, { { "f3 0-1", 3 } },
            { "f3 0", "f3 1" }, {} },
        { "function 4 refused: everything with 3", { R(0), R(1), T(2) }, true, { { "f4 0-1", 1 } }, { "f3 0-2" }, {} },
        { "busy is no answer about the request", { R(0), R(2) }, false, { { "f3 0-2 gaps 1", 6 } }, { "f3 0-2 gaps 1" },
            {} },
        { "device failure neither", { R(0) }, false, { { "f3 0", 4 } }, { "f3 0" }, {} },
        { "the last register refused: nothing left to read", { R(65535) }, false, { { "f3 65535", 2 } }, {},
            { 65535 } },
    };
    for (const LearnCase &c : cases) {
        SCOPED_TRACE(c.name);
        PlanOptions options;
        options.inputFunctions = c.inputFunctions;
        RequestPlan plan(c.registers, options);
        for (const Answer &answer : c.answers) {
            const ReadRequest request = find(plan, QString::fromLatin1(answer.request));
            // Codes 4 and above say something about the device, not the request, and
            // exceptionAnswered reports false for them.
            const bool transient = answer.code >= 4;
            EXPECT_EQ(plan.exceptionAnswered(request, answer.code), !transient);
        }
        EXPECT_EQ(texts(plan.requests()), c.expected);
        for (const LiveRegister &reg : c.registers) {
            // Refusal is asked under function 3 only, the one every case's refused address was
            // read with.
            EXPECT_EQ(plan.refused(3, reg.address), c.refused.contains(reg.address)) << reg.address;
        }
    }
}

// A device like the converter: a read answers exception 2 when any address of
// it is no register readable with that function, or one the device refuses.
struct StrictDevice {
    QSet<int> holding;
    QSet<int> input;
    QSet<int> bad;

    // One bad address, or one missing from the set for the read's function, fails the whole read.
    bool answers(const ReadRequest &r) const
    {
        for (int a = r.start; a < r.end(); ++a) {
            if (bad.contains(a) || !(r.function == 4 ? input : holding).contains(a))
                return false;
        }
        return true;
    }
};

// One poll as the poller runs it: after every change of the plan, the rest
// is planned anew. Returns the addresses each failed request covered.
QList<ReadRequest> pollOnce(RequestPlan &plan, const StrictDevice &device, QSet<quint32> &read)
{
    QList<ReadRequest> failed;
    // Every register starts unread and is planned together with the others.
    QList<LiveRegister> unread = plan.registers();
    QList<ReadRequest> queue = plan.requestsFor(unread);
    while (!queue.isEmpty()) {
        const ReadRequest r = queue.takeFirst();
        const QList<LiveRegister> regs = plan.registersOf(r);
        // A successful read removes its registers from unread without planning anew, so the queued
        // requests stand.
        if (device.answers(r)) {
            for (const LiveRegister &reg : regs) {
                // The direction goes into bit 16, so one address read in both directions gives two
                // distinct keys.
                read.insert((quint32(reg.direction == Direction::Transmit) << 16) | reg.address);
                unread.removeAll(reg);
            }
            continue;
        }
        failed.append(r);
        EXPECT_TRUE(plan.exceptionAnswered(r, 2));
        // Only registers the plan now refuses leave unread; the others of the failed request are
        // planned again with what the plan has learned.
        for (const LiveRegister &reg : regs) {
            if (plan.refused(r.function, reg.address))
                unread.removeAll(reg);
        }
        queue = plan.requestsFor(unread);
    }
    return failed;
}

TEST(RequestPlan, AgainstAStrictDeviceEveryGoodRegisterIsReadAndNoExceptionComesTwice)
{
    // The fixed seed makes every round the same on each run, so a failing round can be found
    // again.
    QRandomGenerator random(27);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const bool inputFunctions = random.bounded(2) == 1;
        StrictDevice device;
        QList<LiveRegister> registers;
        // A third of the rounds start at address 0 to cover the low edge.
        int address = random.bounded(3) == 0 ? 0 : int(random.bounded(65000));
        const int count = int(random.bounded(1, 300));
        // The loop stops once the address passes 0xFFFF, so a run may end at 65535 but never
        // wraps.
        for (int i = 0; i < count && address <= 0xFFFF; ++i) {
            const LiveRegister reg { random.bounded(3) == 0 ? Direction::Transmit : Direction::Receive,
                quint16(address) };
            registers.append(reg);
            // Every register is a holding register, but only receive ones are input registers, so
            // a function 4 read covering a transmit address fails.
            device.holding.insert(address);
            if (reg.direction == Direction::Receive)
                device.input.insert(address);
            // About one address in 40 is refused by the device.
            if (random.bounded(40) == 0)
                device.bad.insert(address);
            // A quarter of the steps skip 1 to 13 addresses, some within and some beyond the gap
            // limit of 8; skipped addresses are not served, so reading through them fails.
            address += random.bounded(4) == 0 ? int(random.bounded(2, 15)) : 1;
        }
        // Aggregate order: input functions first, then the gap limit of 8.
        RequestPlan plan(registers, PlanOptions { inputFunctions, 8 });

        QSet<quint32> read;
        const QList<ReadRequest> firstFailures = pollOnce(plan, device, read);
        // Every register the device serves was read in the first poll already.
        for (const LiveRegister &reg : registers) {
            const bool good = !device.bad.contains(reg.address);
            EXPECT_EQ(read.contains((quint32(reg.direction == Direction::Transmit) << 16) | reg.address), good)
                << reg.address;
            // Refusal is recorded under the function that register's direction is read with.
            EXPECT_EQ(plan.refused(plan.functionFor(reg.direction), reg.address), !good) << reg.address;
        }
        // An address answered alone with an exception at most once, and only a
        // bad one.
        QHash<int, int> aloneFailures;
        // Only failed single-address reads are counted, since a failed run says nothing about
        // which address was bad.
        for (const ReadRequest &r : firstFailures) {
            if (r.count == 1)
                ++aloneFailures[r.start];
        }
        for (auto it = aloneFailures.cbegin(); it != aloneFailures.cend(); ++it) {
            EXPECT_TRUE(device.bad.contains(it.key())) << it.key();
            EXPECT_EQ(it.value(), 1) << it.key();
        }
        // From the second poll on the device never answers with an exception.
        read.clear();
        // With everything learned in the first poll, a second poll must see no failure at all.
        EXPECT_TRUE(pollOnce(plan, device, read).isEmpty());
        // No request, even after replanning, may exceed the protocol's register count.
        for (const ReadRequest &r : plan.requests())
            EXPECT_LE(r.count, RequestPlan::MaxCount);
    }
}

} // namespace
