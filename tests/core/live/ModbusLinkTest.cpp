#include "live/ModbusLink.h"

#include "support/CoreApplication.h"

#include <gtest/gtest.h>

using namespace mw;

namespace {

// The worst an implementation may do: it connects and answers at once,
// inside the call, and takes whatever reaches it. It records what that was.
class HastyLink : public ModbusLink {
public:
    bool answers = true; // false: requests wait until answerRead()
    QList<ReadRequest> reads;
    QList<quint16> writes;

    QString target() const override { return QStringLiteral("hasty"); }
    Phrase problem() const override { return Phrase(); }
    void answerRead() { reportRead(reads.last(), { ModbusResult::Status::Ok, 0, { 7 }, {} }); }

protected:
    void openDevice() override { reportState(State::Connected); }
    void closeDevice() override { reportState(State::Disconnected); }
    void sendRead(const ReadRequest &request) override
    {
        reads.append(request);
        if (answers)
            answerRead();
    }
    void sendWrite(quint16 address, quint16 value) override
    {
        writes.append(address);
        if (answers)
            reportWrite(address, value, {});
    }
};

ReadRequest readAt(quint16 start)
{
    return { 3, start, 1, {} };
}

// One request at a time, and every signal later than the call that caused
// it: whatever the implementation does, the link's users see these rules.
TEST(ModbusLinkRules, TheBaseHoldsThemForAnyImplementation)
{
    mw::test::ensureCoreApplication();
    HastyLink link;
    QStringList told; // the signals, in order
    bool inCall = false;
    QObject::connect(&link, &ModbusLink::stateChanged, [&](ModbusLink::State state) {
        EXPECT_FALSE(inCall) << "a signal from inside a call";
        told << QStringLiteral("state %1").arg(int(state));
    });
    QObject::connect(&link, &ModbusLink::readFinished, [&](const ReadRequest &request, const ModbusResult &result) {
        EXPECT_FALSE(inCall) << "a signal from inside a call";
        told << QStringLiteral("read %1: %2").arg(request.start).arg(result.ok() ? QStringLiteral("ok") : result.error);
    });
    QObject::connect(&link, &ModbusLink::writeFinished, [&](quint16 address, quint16, const ModbusResult &result) {
        EXPECT_FALSE(inCall) << "a signal from inside a call";
        told << QStringLiteral("write %1: %2").arg(address).arg(result.ok() ? QStringLiteral("ok") : result.error);
    });
    const auto call = [&](const std::function<void()> &what) {
        inCall = true;
        what();
        inCall = false;
        EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
        QCoreApplication::processEvents();
        return std::exchange(told, {});
    };
    const QString refused = QStringLiteral("not sent: another request is outstanding");

    // Connecting tells Connecting first, and the state follows the signals.
    EXPECT_EQ(call([&] { link.connectDevice(); }), (QStringList { "state 1", "state 2" }));
    EXPECT_EQ(link.state(), ModbusLink::State::Connected);

    // Answers given inside the call come after it; the next request goes
    // out once the last one's answer is told.
    EXPECT_EQ(call([&] {
        link.read(readAt(1));
        link.writeRegister(2, 5);
    }),
        (QStringList { "read 1: ok", "write 2: " + refused }));
    EXPECT_EQ(call([&] { link.writeRegister(2, 5); }), QStringList { "write 2: ok" });

    // While a request waits, another is not sent but answered with an error.
    link.answers = false;
    EXPECT_EQ(call([&] {
        link.read(readAt(3));
        link.read(readAt(4));
        link.writeRegister(5, 1);
    }),
        (QStringList { "read 4: " + refused, "write 5: " + refused }));
    EXPECT_TRUE(link.busy());
    EXPECT_EQ(call([&] { link.answerRead(); }), QStringList { "read 3: ok" });
    EXPECT_FALSE(link.busy());
    EXPECT_EQ(link.refusedRequests(), 3);
    EXPECT_EQ(link.reads.size(), 2) << "the refused reads never reached the implementation";
    EXPECT_EQ(link.writes, QList<quint16> { 2 });

    // Disconnecting ends the wait at once: the next request goes out.
    EXPECT_EQ(call([&] {
        link.read(readAt(6));
        link.disconnectDevice();
        link.read(readAt(7));
    }),
        QStringList { "state 0" });
    EXPECT_EQ(link.reads.last().start, 7);
    EXPECT_EQ(link.refusedRequests(), 3);
}

} // namespace
