/*
 * Drives a LivePoller against a scripted ModbusLink that answers through the Qt event loop,
 * checking values, change marks, time-outs, refused addresses, reconnection, writes and stopping.
 * Each test fills the device's registers, builds a poller over a RequestPlan of the fixture's
 * register list with a fake clock, starts it, and spins the event loop with waitFor until the
 * poller's snapshot shows the expected state. The device records every read, write and connect it
 * receives, so tests can check what the poller sent, and it drops answers that were scheduled
 * before a close. A last test checks how register values are parsed from text and formatted as
 * hexadecimal.
 */
#include "live/LivePoller.h"

#include "support/CoreApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace mw;

namespace {

// Runs the event loop until `done` or the time is up.
bool waitFor(const std::function<bool()> &done, int ms = 5000)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // The 2 ms timer keeps WaitForMoreEvents from blocking past the deadline when no other event
    // arrives; without it a quiet loop could sleep indefinitely and the time check would never
    // run.
    QTimer tick;
    tick.start(2);
    while (!done()) {
        if (elapsed.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void runFor(int ms)
{
    // The condition never holds, so this spins the event loop for the whole of ms, giving pending
    // timers the chance to fire before a test checks that nothing more happened.
    waitFor([] { return false; }, ms);
}

// A device the test scripts: it answers through the event loop after
// `delayMs`, like a device on a line, and can be silent, down, or refuse
// addresses. A request that comes while another waits never reaches it
// (ModbusLink refuses it and counts it in refusedRequests()).
class ScriptedDevice : public ModbusLink {
public:
    QHash<int, quint16> holding; // function 3
    QSet<int> input; // addresses function 4 serves (from holding)
    QSet<int> bad; // answer exception 2
    bool silent = false; // no answers: time-outs
    bool reachable = true; // connecting works
    int delayMs = 1;
    // How long a silent device lets a read wait before it answers with a time-out; a silent write
    // still answers after delayMs.
    int timeoutMs = 30;

    // What reached the device, in the order it was sent, for tests to compare against the expected
    // sequence.
    QList<ReadRequest> reads;
    QList<std::pair<quint16, quint16>> writes;
    // Counts every openDevice call, including attempts refused while reachable is false.
    int connects = 0;

    // The device goes away (the cable pulled, the program ended).
    void drop()
    {
        // Cleared before disconnecting so that the poller's following connect attempts are
        // refused; m_error gives problem() the reason while the device is down.
        reachable = false;
        m_error = QStringLiteral("Remote host closed the connection");
        disconnectDevice();
    }
    QString target() const override { return QStringLiteral("scripted"); }
    Phrase problem() const override { return m_error; }

protected:
    void openDevice() override
    {
        ++connects;
        // The outcome is decided when the timer fires, not when the call is made, so setting
        // reachable in between changes it. A successful connect clears the error, which is why
        // connectionProblem is empty again after reconnecting.
        QTimer::singleShot(delayMs, this, [this] {
            m_error = reachable ? Phrase() : Phrase(QStringLiteral("Connection refused"));
            reportState(reachable ? State::Connected : State::Disconnected);
        });
    }
    void closeDevice() override
    {
        // Bumping the generation makes every answer already scheduled by sendRead or sendWrite
        // return without reporting, so nothing arrives later for a request sent before the close.
        m_generation++;
        // A request still outstanding is ended at once with ConnectionLost, reported against the
        // last read that was sent.
        if (busy() && !reads.isEmpty())
            reportRead(reads.last(), { ModbusResult::Status::ConnectionLost, 0, {}, {} });
        reportState(State::Disconnected);
    }
    void sendRead(const ReadRequest &request) override
    {
        expectConnected();
        reads.append(request);
        const int generation = m_generation;
        // Whether it is answered is settled when it is sent: a request already
        // on its way when the device falls silent is still answered.
        const bool unanswered = silent;
        // A silent request answers TimeOut after timeoutMs, any other answers with answer() after
        // delayMs; the captured generation discards the answer if the link was closed meanwhile.
        QTimer::singleShot(unanswered ? timeoutMs : delayMs, this, [this, request, generation, unanswered] {
            if (generation != m_generation)
                return;
            reportRead(
                request, unanswered ? ModbusResult { ModbusResult::Status::TimeOut, 0, {}, {} } : answer(request));
        });
    }
    void sendWrite(quint16 address, quint16 value) override
    {
        expectConnected();
        writes.append({ address, value });
        const int generation = m_generation;
        const bool unanswered = silent;
        QTimer::singleShot(delayMs, this, [this, address, value, generation, unanswered] {
            if (generation != m_generation)
                return;
            // Left default-constructed when the write succeeds; the write test expects an empty
            // failure text in that case.
            ModbusResult result;
            if (unanswered)
                result.status = ModbusResult::Status::TimeOut;
            else if (bad.contains(address) || !holding.contains(address))
                result = { ModbusResult::Status::Exception, 2, {}, {} };
            else
                holding[address] = value;
            reportWrite(address, value, result);
        });
    }

private:
    // The poller sends only over a link that is up.
    void expectConnected() const { EXPECT_EQ(state(), State::Connected); }
    // One bad, missing or (for function 4) non-input address fails the whole request with
    // exception 2; otherwise the values come from holding in address order, so a function 3 read
    // of 0-10 after serveDefault returns 0 to 10.
    ModbusResult answer(const ReadRequest &r) const
    {
        ModbusResult result;
        for (int a = r.start; a < r.end(); ++a) {
            if (bad.contains(a) || !holding.contains(a) || (r.function == 4 && !input.contains(a)))
                return { ModbusResult::Status::Exception, 2, {}, {} };
            result.values.append(holding.value(a));
        }
        return result;
    }
    Phrase m_error;
    int m_generation = 0;
};

class LivePollerTest : public ::testing::Test {
protected:
    void SetUp() override { mw::test::ensureCoreApplication(); }

    // Receive 0..2 and 10, transmit 20 and 21; every register holds its
    // address. The device also answers for 3 to 9, which no register maps.
    void serveDefault()
    {
        for (int a = 0; a <= 10; ++a)
            device.holding[a] = quint16(a);
        for (const int a : { 20, 21 })
            device.holding[a] = quint16(a);
        // With default options this gives one read of 0-10 through the unused addresses 3-9, and a
        // second read for 20-21, because 11-19 is a gap of nine.
        registers = { R(0), R(1), R(2), R(10), T(20), T(21) };
    }
    static LiveRegister R(int a) { return { Direction::Receive, quint16(a) }; }
    static LiveRegister T(int a) { return { Direction::Transmit, quint16(a) }; }

    std::unique_ptr<LivePoller> makePoller(int periodMs = 10)
    {
        // The clock advances 1 ms on each call, so every timestamp the poller takes is later than
        // the one before and lastChange comparisons never tie.
        auto poller = std::make_unique<LivePoller>(device, RequestPlan(registers, PlanOptions()), nullptr,
            [this] { return QDateTime::fromMSecsSinceEpoch(++clockMs); });
        poller->setPeriod(periodMs);
        // Counts pollFinished so a test can compare it with the snapshot's poll count.
        QObject::connect(poller.get(), &LivePoller::pollFinished, [this] { ++pollSignals; });
        return poller;
    }
    bool waitPolls(const LivePoller &poller, quint64 n)
    {
        // polls is a running total, so n is an absolute target; callers add to a count read
        // earlier.
        return waitFor([&] { return poller.snapshot().polls >= n; });
    }
    static std::optional<quint16> valueAt(const LivePoller &poller, const LiveRegister &reg)
    {
        const LiveValue *v = poller.snapshot().find(reg.direction, reg.address);
        // Empty both when the register is not in the snapshot and when it has no value yet.
        return v ? v->value : std::nullopt;
    }

    ScriptedDevice device;
    QList<LiveRegister> registers;
    qint64 clockMs = 1000;
    int pollSignals = 0;
};

TEST_F(LivePollerTest, ReadsValuesAndMarksWhatChanged)
{
    serveDefault();
    auto poller = makePoller();
    QList<LiveConnection> states;
    QObject::connect(poller.get(), &LivePoller::connectionChanged, [&](LiveConnection s) { states.append(s); });
    poller->start();
    ASSERT_TRUE(waitPolls(*poller, 1));
    EXPECT_EQ(states, QList<LiveConnection>({ LiveConnection::Connecting, LiveConnection::Polling }));
    const LiveSnapshot first = poller->snapshot();
    ASSERT_EQ(first.registers.size(), registers.size());
    for (const LiveValue &v : first.registers) {
        EXPECT_EQ(v.value, std::optional<quint16>(v.reg.address));
        EXPECT_TRUE(v.changedInLastPoll) << "the first reading counts as a change";
        EXPECT_TRUE(v.lastChange.isValid());
        EXPECT_TRUE(v.failure.isEmpty());
    }

    // One more full poll with nothing changed on the device must clear every change mark.
    const quint64 seen = poller->snapshot().polls;
    ASSERT_TRUE(waitPolls(*poller, seen + 1));
    for (const LiveValue &v : poller->snapshot().registers)
        EXPECT_FALSE(v.changedInLastPoll);

    // Changed on the device between polls, so the next poll that reads it marks register 10 alone
    // and gives it a newer lastChange.
    device.holding[10] = 0xBEEF;
    const QDateTime before = poller->snapshot().find(Direction::Receive, 10)->lastChange;
    ASSERT_TRUE(waitFor([&] { return poller->snapshot().find(Direction::Receive, 10)->changedInLastPoll; }));
    const LiveSnapshot changed = poller->snapshot();
    EXPECT_EQ(valueAt(*poller, R(10)), quint16(0xBEEF));
    for (const LiveValue &v : changed.registers) {
        EXPECT_EQ(v.changedInLastPoll, v.reg.address == 10) << v.reg.address;
        if (v.reg.address == 10)
            EXPECT_GT(v.lastChange, before);
        else
            EXPECT_EQ(v.lastChange, first.find(v.reg.direction, v.reg.address)->lastChange);
    }
    EXPECT_EQ(changed.timeOuts + changed.exceptions + changed.errors, 0u);
    // Exactly one pollFinished signal for each poll counted in the snapshot.
    EXPECT_EQ(quint64(pollSignals), changed.polls);
    poller->stop();
    // stop() updates the snapshot at once, while the link's own state change arrives only through
    // the event loop.
    EXPECT_EQ(poller->snapshot().connection, LiveConnection::Stopped);
    // A link tells its new state later, never inside the call.
    EXPECT_TRUE(waitFor([&] { return device.state() == ModbusLink::State::Disconnected; }));
}

TEST_F(LivePollerTest, NeverStartsAPollWhileOneIsOutstanding)
{
    // Three requests a poll, each answered after 15 ms, polled every 2 ms:
    // the polls follow each other, one request at a time.
    for (const int a : { 0, 100, 200 })
        device.holding[a] = 1;
    // Addresses 99 apart are far beyond the gap limit, so each register is a request of its own.
    registers = { R(0), R(100), R(200) };
    // Each poll needs at least 45 ms against a 2 ms period, so a new poll would be due long before
    // the last one ends.
    device.delayMs = 15;
    auto poller = makePoller(2);
    poller->start();
    ASSERT_TRUE(waitPolls(*poller, 4));
    poller->stop();
    // No refused request shows that the poller itself waited, since the link refuses anything sent
    // while another request is outstanding.
    EXPECT_EQ(device.refusedRequests(), 0);
    // Each poll sent its three reads in order, none twice.
    const qsizetype full = qsizetype(poller->snapshot().polls) * 3;
    // At least, not equal, because the poll that stop() cut short may already have sent some of
    // its reads.
    ASSERT_GE(device.reads.size(), full);
    for (qsizetype i = 0; i < full; ++i)
        EXPECT_EQ(device.reads.at(i).start, QList<int>({ 0, 100, 200 }).at(i % 3)) << i;
}

TEST_F(LivePollerTest, TimeOutsAreCountedAndTheValuesKept)
{
    serveDefault();
    auto poller = makePoller();
    poller->start();
    ASSERT_TRUE(waitPolls(*poller, 1));

    // From here each newly sent read answers TimeOut after timeoutMs; a read already sent still
    // answers with its value.
    device.silent = true;
    const qsizetype readsBefore = device.reads.size();
    const quint64 pollsBefore = poller->snapshot().polls;
    ASSERT_TRUE(waitFor([&] { return poller->snapshot().timeOuts >= 3; }));
    const LiveSnapshot silent = poller->snapshot();
    // A time-out ends the poll: one unanswered request per poll.
    EXPECT_EQ(device.reads.size() - readsBefore, qsizetype(silent.timeOuts) + (device.busy() ? 1 : 0));
    EXPECT_GE(silent.polls - pollsBefore, silent.timeOuts - 1);
    const LiveValue *first = silent.find(Direction::Receive, 0);
    EXPECT_EQ(first->failure.english(), QStringLiteral("time-out"));
    EXPECT_EQ(first->value, std::optional<quint16>(0)) << "the last value stays";
    // A time-out leaves the connection up, unlike a dropped link.
    EXPECT_EQ(silent.connection, LiveConnection::Polling);

    device.silent = false;
    ASSERT_TRUE(waitFor([&] { return poller->snapshot().find(Direction::Receive, 0)->failure.isEmpty(); }));
    // The first answered read can clear address 0 before the rest are read again, so one more
    // complete poll is awaited before every register is checked.
    ASSERT_TRUE(waitPolls(*poller, poller->snapshot().polls + 1));
    for (const LiveValue &v : poller->snapshot().registers)
        EXPECT_TRUE(v.failure.isEmpty()) << v.reg.address;
}

TEST_F(LivePollerTest, AnAddressTheDeviceRefusesIsMarkedAndNotAskedAgain)
{
    serveDefault();
    device.bad = { 1 };
    for (int a = 3; a <= 9; ++a)
        device.holding.remove(a); // like the converter: unmapped addresses answer exception 2
    auto poller = makePoller();
    poller->start();
    ASSERT_TRUE(waitPolls(*poller, 1));
    const LiveSnapshot first = poller->snapshot();
    const LiveValue *refused = first.find(Direction::Receive, 1);
    EXPECT_TRUE(refused->refused);
    EXPECT_EQ(refused->failure.english(), QStringLiteral("refused by the device: exception 2 (illegal data address)"));
    EXPECT_FALSE(refused->value.has_value());
    // The others were read in the same poll.
    for (const int a : { 0, 2, 10 })
        EXPECT_EQ(valueAt(*poller, R(a)), std::optional<quint16>(a)) << a;
    const quint64 exceptions = first.exceptions;
    // Three exceptions in all: 0-10 fails, the plan stops reading through the gap and 0-2 fails,
    // it reads one at a time and 1 alone fails and is refused.
    EXPECT_EQ(exceptions, 3u); // the run over the gap, the run 0-2, then 1 alone

    const qsizetype readsBefore = device.reads.size();
    // Three further polls with an unchanged exception count show that the plan keeps address 1 out
    // of every read.
    ASSERT_TRUE(waitPolls(*poller, first.polls + 3));
    EXPECT_EQ(poller->snapshot().exceptions, exceptions) << "no exception after the first poll";
    for (qsizetype i = readsBefore; i < device.reads.size(); ++i)
        EXPECT_FALSE(device.reads.at(i).contains(1)) << i;
}

TEST_F(LivePollerTest, ConnectsAgainWhenTheDeviceComesBack)
{
    serveDefault();
    auto poller = makePoller();
    QList<LiveConnection> states;
    QObject::connect(poller.get(), &LivePoller::connectionChanged, [&](LiveConnection s) { states.append(s); });
    poller->start();
    ASSERT_TRUE(waitPolls(*poller, 1));

    device.drop();
    ASSERT_TRUE(waitFor([&] { return poller->snapshot().connection == LiveConnection::Reconnecting; }));
    const int connectsWhileDown = device.connects;
    // Each count is one openDevice call refused because reachable is false.
    ASSERT_TRUE(waitFor([&] { return device.connects >= connectsWhileDown + 3; })) << "tries again every period";
    const LiveSnapshot down = poller->snapshot();
    // The reason given by openDevice for a refused connect, reported through problem().
    EXPECT_EQ(down.connectionProblem.english(), QStringLiteral("Connection refused"));
    for (const LiveValue &v : down.registers) {
        EXPECT_EQ(v.failure.english(), QStringLiteral("connection lost"));
        // Values read before the drop are kept while every register is marked as lost.
        EXPECT_TRUE(v.value.has_value());
    }

    // Changed while the device is down, so seeing 222 proves that a poll ran after reconnecting.
    device.holding[2] = 222;
    device.reachable = true;
    ASSERT_TRUE(waitFor([&] { return valueAt(*poller, R(2)) == quint16(222); }));
    EXPECT_EQ(poller->snapshot().connection, LiveConnection::Polling);
    EXPECT_TRUE(poller->snapshot().connectionProblem.isEmpty());
    // Reconnecting is reported once, not once per failed attempt.
    EXPECT_EQ(states,
        QList<LiveConnection>({ LiveConnection::Connecting, LiveConnection::Polling, LiveConnection::Reconnecting,
            LiveConnection::Polling }));
    EXPECT_EQ(device.refusedRequests(), 0);
}

TEST_F(LivePollerTest, WritesOneTransmitRegisterBetweenReads)
{
    serveDefault();
    device.delayMs = 5;
    auto poller = makePoller();
    QList<std::tuple<quint16, quint16, QString>> finished;
    QObject::connect(poller.get(), &LivePoller::writeFinished, [&](quint16 a, quint16 v, const Phrase &failure) {
        finished.append({ a, v, failure.english() });
    });

    // Refused without a running poller; once polling, only a transmit register of the
    // configuration may be written.
    EXPECT_FALSE(poller->writeRegister(20, 7)) << "not running";
    poller->start();
    ASSERT_TRUE(waitPolls(*poller, 1));
    EXPECT_FALSE(poller->writeRegister(0, 7)) << "a receive register";
    EXPECT_FALSE(poller->writeRegister(99, 7)) << "no register of the configuration";
    EXPECT_TRUE(poller->writeRegister(20, 0x1234));
    // Set before write 21 can reach the device, which must first wait for the earlier request to
    // be answered. It also makes reads covering 21 answer exception 2, so only register 20 is
    // checked at the end.
    device.bad = { 21 };
    EXPECT_TRUE(poller->writeRegister(21, 5));
    ASSERT_TRUE(waitFor([&] { return finished.size() == 2; }));
    // Both writes reached the device, in the order they were asked for.
    EXPECT_EQ(device.writes, (QList<std::pair<quint16, quint16>> { { 20, 0x1234 }, { 21, 5 } }));
    EXPECT_EQ(std::get<2>(finished.at(0)), QString());
    EXPECT_EQ(std::get<2>(finished.at(1)), QStringLiteral("exception 2 (illegal data address)"));
    EXPECT_EQ(device.refusedRequests(), 0);
    // The next poll reads the new value back, marked as changed.
    ASSERT_TRUE(waitFor([&] {
        const LiveValue *v = poller->snapshot().find(Direction::Transmit, 20);
        return v->value == quint16(0x1234) && v->changedInLastPoll;
    }));
}

TEST_F(LivePollerTest, StopEndsPollingAndDropsPendingWrites)
{
    serveDefault();
    // A 20 ms answer keeps the first read outstanding while the write is queued and stop() runs.
    device.delayMs = 20;
    auto poller = makePoller();
    QStringList failures;
    QObject::connect(poller.get(), &LivePoller::writeFinished,
        [&](quint16, quint16, const Phrase &failure) { failures.append(failure.english()); });
    poller->start();
    ASSERT_TRUE(waitFor([&] { return !device.reads.isEmpty(); }));
    EXPECT_TRUE(poller->writeRegister(20, 1)); // waits for the read in flight
    poller->stop();
    // Checked without running the event loop, so the queued write was failed inside stop() itself.
    EXPECT_EQ(failures, QStringList { QStringLiteral("not sent: disconnected") });
    const qsizetype reads = device.reads.size();
    // Long enough for the outstanding read's answer and any poll timer to fire; neither may lead
    // to another read or to the dropped write.
    runFor(100);
    EXPECT_EQ(device.reads.size(), reads);
    EXPECT_TRUE(device.writes.isEmpty());
    EXPECT_FALSE(poller->running());
}

TEST(LiveValueText, ParsesDecimalAndHexadecimal)
{
    // Only ASCII decimal or 0x/0X hexadecimal from 0 to 65535 is accepted, with surrounding spaces
    // trimmed; signs, missing digits, trailing or inner characters and digits of other scripts are
    // rejected.
    const QList<std::pair<QString, std::optional<quint16>>> cases {
        { "0", 0 }, { "65535", 65535 }, { " 1500 ", 1500 }, { "0x0", 0 }, { "0xffff", 0xFFFF }, { "0XBeEf", 0xBEEF },
        { "65536", std::nullopt }, { "0x10000", std::nullopt }, { "-1", std::nullopt }, { "+5", std::nullopt },
        { "0x", std::nullopt }, { "0x-1", std::nullopt }, { "", std::nullopt }, { "12a", std::nullopt },
        { "1 2", std::nullopt }, { QStringLiteral("\u0661\u0662"), std::nullopt }, // Arabic-Indic digits
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(parseRegisterValue(text), expected) << text.toStdString();
    // Padded to four upper-case hex digits after 0x, so 500 gives 0x01F4.
    EXPECT_EQ(registerHex(0x01F4), QStringLiteral("0x01F4"));
    EXPECT_EQ(registerHex(0xBEEF), QStringLiteral("0xBEEF"));
}

} // namespace
