/*
 * Drives ConverterModel from ImageModel tables filled by hand and checks what it does with CAN
 * frames, Modbus requests and time. Records appends receive and transmit frames with their Default
 * Values and maps registers onto frame bytes. Sim builds the model over those tables, a
 * ManualSimClock and DeviceSwitches. Time moves only when a test calls Sim::at, which sets the
 * clock and then lets the model advance, so timer sends, remote-request polls and time-outs fall
 * on exact milliseconds. Frames the model sends are collected with takeOutgoing, and its stats
 * counters are checked alongside.
 */
#include "sim/ConverterModel.h"

#include "sim/SimClock.h"

#include <gtest/gtest.h>

using namespace mw;

namespace {

// Records written by hand, as the image reader gives them.
class Records {
public:
    // Returns the frame's 0-based index.
    int receiveFrame(std::uint32_t id, int dimension, std::vector<std::uint8_t> defaults = {},
        std::uint32_t timeOut = 0, std::uint32_t rtrPeriod = 0)
    {
        // Each new frame takes the next free row; RCob_Count is the row used and, after the
        // increment below, the number of receive frames.
        TCob_Rec &f = m.RCob_Table[m.ParGen.RCob_Count];
        f.Cob_ID = id;
        f.Dimension = std::uint8_t(dimension);
        f.Time_Out = timeOut;
        // A nonzero period marks the frame to be polled with remote requests every rtrPeriod
        // milliseconds; zero leaves Time_Cycle and Flags as they were.
        if (rtrPeriod) {
            f.Time_Cycle = rtrPeriod;
            f.Flags = TCob_Rec::PollWithRemoteRequest;
        }
        // Defaults shorter than the row leave its remaining bytes as they were; defaults must not
        // be longer than the row.
        std::copy(defaults.begin(), defaults.end(), m.RDefault_Table[m.ParGen.RCob_Count].begin());
        return int(m.ParGen.RCob_Count++);
    }
    int transmitFrame(std::uint32_t id, int dimension, std::uint8_t flags, std::uint32_t timer = 0,
        std::vector<std::uint8_t> defaults = {})
    {
        // Same as receiveFrame for the transmit tables; flags and timer go into the record
        // unchanged.
        TCob_Rec &f = m.TCob_Table[m.ParGen.TCob_Count];
        f.Cob_ID = id;
        f.Dimension = std::uint8_t(dimension);
        f.Flags = flags;
        f.Time_Cycle = timer;
        std::copy(defaults.begin(), defaults.end(), m.TDefault_Table[m.ParGen.TCob_Count].begin());
        return int(m.ParGen.TCob_Count++);
    }
    // hi, lo: 1-based bytes of the frame, 0 for "None".
    void receiveRegister(int index, int frame, int hi, int lo)
    {
        m.RInfo_Table[m.ParGen.RInfo_Count++] = mapping(index, frame, hi, lo);
    }
    void transmitRegister(int index, int frame, int hi, int lo, bool sendOnWrite = false)
    {
        TInfoCob_Rec r = mapping(index, frame, hi, lo);
        // Send on Write travels as a bit OR'd into Frame_Index next to the frame number.
        if (sendOnWrite)
            r.Frame_Index |= TInfoCob_Rec::SendOnWrite;
        m.TInfo_Table[m.ParGen.TInfo_Count++] = r;
    }

    // Public so Sim can hand the tables to the model.
    ImageModel m;

private:
    static TInfoCob_Rec mapping(int index, int frame, int hi, int lo)
    {
        TInfoCob_Rec r;
        r.Mod_Index = std::uint16_t(index);
        r.Frame_Index = std::uint16_t(frame);
        // Positions count bytes across all frames, eight per frame, with 0 kept for None: byte 2
        // of frame 1 is 1*8+2 = 10, and byte 1 of frame 0 is 1, which is still not None.
        r.Hi_Pos = hi ? std::uint16_t(frame * 8 + hi) : 0;
        r.Lo_Pos = lo ? std::uint16_t(frame * 8 + lo) : 0;
        return r;
    }
};

CanFrame frame(std::uint32_t id, std::vector<std::uint8_t> data, bool extended = false)
{
    CanFrame f;
    f.id = id;
    f.extended = extended;
    // The length is the number of bytes given, so a test can send frames shorter or longer than a
    // Dimension.
    f.length = std::uint8_t(data.size());
    std::copy(data.begin(), data.end(), f.data.begin());
    return f;
}

struct Sim {
    explicit Sim(const Records &r, DeviceSwitches s = {})
        : model(r.m, s, clock)
    {
    }
    // Function 3 unless given; any exception fails the test, so cases that expect one call
    // model.read directly.
    std::vector<std::uint16_t> read(int start, int count, int function = 3)
    {
        std::vector<std::uint16_t> out;
        const ModbusException e = model.read(function, std::uint16_t(start), count, out);
        EXPECT_EQ(e, ModbusException::None) << "read " << start;
        return out;
    }
    ModbusException write(int start, std::vector<std::uint16_t> values)
    {
        return model.write(std::uint16_t(start), values);
    }
    void at(std::uint64_t ms)
    {
        // The clock is set before advance so the model checks its deadlines against the new time.
        clock.set(ms);
        model.advance();
    }
    // Declared before model, so it exists when model is built with a reference to it.
    ManualSimClock clock;
    ConverterModel model;
};

TEST(ConverterModel, AReceivedFrameSetsItsRegistersFromTheMappedBytes)
{
    Records r;
    const int f = r.receiveFrame(0x181, 4, { 1, 2, 3, 4 });
    const int g = r.receiveFrame(0x12345 | TCob_Rec::ExtendedFlag, 2);
    // High half from byte 1 and low half from byte 2, so the Defaults 1,2,3,4 read 0x0102, while
    // 101 reads 0x0004 and 102 reads 0x0400.
    r.receiveRegister(100, f, 1, 2);
    r.receiveRegister(101, f, 0, 4); // high half "None"
    r.receiveRegister(102, f, 4, 0);
    r.receiveRegister(103, g, 2, 1);
    Sim sim(r);
    // Before any frame: the Default Values.
    EXPECT_EQ(sim.read(100, 3), (std::vector<std::uint16_t> { 0x0102, 0x0004, 0x0400 }));

    // The fifth byte lies past Dimension 4 and does not stop the frame being taken; afterwards 100
    // reads 0xA1B2, 101 reads 0x00D4 and 102 reads 0xD400.
    EXPECT_TRUE(sim.model.receive(frame(0x181, { 0xA1, 0xB2, 0xC3, 0xD4, 0xEE })));
    // Register 103 takes its high half from byte 2, so bytes 0x11,0x22 read 0x2211; the record's
    // extended flag matches only an extended frame.
    EXPECT_TRUE(sim.model.receive(frame(0x12345, { 0x11, 0x22 }, true)));
    EXPECT_EQ(sim.read(100, 4), (std::vector<std::uint16_t> { 0xA1B2, 0x00D4, 0xD400, 0x2211 }));
    EXPECT_EQ(sim.model.stats().framesTaken, 2u);
}

TEST(ConverterModel, FramesTooShortOfTheOtherTypeOrUnknownAreIgnoredAndCounted)
{
    Records r;
    const int f = r.receiveFrame(0x181, 4);
    r.receiveRegister(100, f, 1, 2);
    Sim sim(r);
    // Each has a known identifier but cannot be used, and is counted as ignored.
    const CanFrame ignored[] = {
        frame(0x181, { 1, 2, 3 }), // shorter than its Dimension
        frame(0x181, {}), // no data at all
        frame(0x181, { 1, 2, 3, 4 }, true), // 29-bit identifier 0x181
    };
    for (const CanFrame &c : ignored)
        EXPECT_FALSE(sim.model.receive(c));
    // An identifier with no record is counted apart as unknown; framesIn counts all four receives.
    EXPECT_FALSE(sim.model.receive(frame(0x182, { 1, 2, 3, 4 })));
    // Nothing was taken, so register 100 keeps its default, zero here since no Default Values were
    // given.
    EXPECT_EQ(sim.read(100, 1), std::vector<std::uint16_t> { 0 });
    EXPECT_EQ(sim.model.stats().framesIgnored, 3u);
    EXPECT_EQ(sim.model.stats().framesUnknown, 1u);
    EXPECT_EQ(sim.model.stats().framesIn, 4u);
}

TEST(ConverterModel, ModbusExceptionsForFunctionsAddressesAndQuantities)
{
    Records r;
    const int f = r.receiveFrame(0x181, 8);
    r.receiveRegister(100, f, 1, 2);
    r.receiveRegister(101, f, 3, 4);
    const int t = r.transmitFrame(0x201, 8, 0);
    r.transmitRegister(200, t, 1, 2);
    // 65535 is the last address, so reading two registers from 0xFFFF runs past it.
    r.transmitRegister(65535, t, 3, 4);
    Sim sim(r);
    using Pdu = std::vector<std::uint8_t>;
    // Requests and answers are bare PDUs; an exception answer is the function code with 0x80 set,
    // then 1 for a function not served, 2 for an address with no register or 3 for a bad quantity,
    // byte count or length.
    const struct {
        Pdu request;
        Pdu answer;
    } cases[] = {
        { { 3, 0, 100, 0, 2 }, { 3, 4, 0, 0, 0, 0 } },
        { { 3, 0, 100, 0, 3 }, { 0x83, 2 } }, // 102 is no register
        { { 3, 0, 99, 0, 1 }, { 0x83, 2 } },
        { { 3, 0, 100, 0, 0 }, { 0x83, 3 } },
        { { 3, 0, 100, 0, 126 }, { 0x83, 3 } },
        { { 3, 0, 100, 0 }, { 0x83, 3 } }, // cut short
        { { 3, 0xFF, 0xFF, 0, 2 }, { 0x83, 2 } }, // past the last address
        { { 4, 0, 100, 0, 1 }, { 0x84, 1 } }, // input registers not served
        { { 6, 0, 200, 0x12, 0x34 }, { 6, 0, 200, 0x12, 0x34 } },
        { { 6, 0, 100, 0, 1 }, { 0x86, 2 } }, // a receive register takes no write
        { { 6, 0, 200, 0 }, { 0x86, 3 } },
        { { 16, 0, 200, 0, 1, 2, 0xAB, 0xCD }, { 16, 0, 200, 0, 1 } },
        { { 16, 0, 200, 0, 1, 4, 0xAB, 0xCD }, { 0x90, 3 } }, // byte count does not match
        { { 16, 0, 200, 0, 2, 4, 0xAB, 0xCD, 0, 0 }, { 0x90, 2 } },
        { { 16, 0, 200, 0, 1, 2, 0xAB }, { 0x90, 3 } },
        { { 16, 0, 200, 0, 124, 248 }, { 0x90, 3 } },
        { { 5, 0, 200, 0xFF, 0 }, { 0x85, 1 } },
        { {}, { 0x80, 1 } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(sim.model.answerPdu(c.request), c.answer) << int(c.request.empty() ? -1 : c.request[0]);
    // The function 16 write of 0xABCD came after the function 6 write of 0x1234, so its value is
    // the one read.
    EXPECT_EQ(sim.read(200, 1), std::vector<std::uint16_t> { 0xABCD });
    // Only answerPdu calls are counted; the sim.read just before adds none.
    EXPECT_EQ(sim.model.stats().requests, std::size(cases));
    // Three rows succeed: the read of two registers, the function 6 write and the function 16
    // write of one register.
    EXPECT_EQ(sim.model.stats().exceptions, std::size(cases) - 3);
}

TEST(ConverterModel, TransmitOnTimerOnChangeAndSendOnWriteWithDefaultValues)
{
    Records r;
    // Sent every 250 ms, first with its Default Values AA 55 07 08.
    const int timer = r.transmitFrame(0x201, 4, TCob_Rec::SendOnTimer, 250, { 0xAA, 0x55, 7, 8 });
    const int change = r.transmitFrame(0x202, 2, TCob_Rec::SendOnChange);
    // No send flags: only the Send on Write bit on register 202 makes this frame go out.
    const int onWrite = r.transmitFrame(0x203 | TCob_Rec::ExtendedFlag, 3, 0, 0, { 9, 9, 9 });
    r.transmitRegister(200, timer, 1, 2);
    r.transmitRegister(201, change, 1, 2);
    // Register 202 maps only its low half, to byte 2, so bytes 1 and 3 keep their default 9.
    r.transmitRegister(202, onWrite, 0, 2, true);
    Sim sim(r);

    sim.at(249);
    EXPECT_TRUE(sim.model.takeOutgoing().empty());
    sim.at(250);
    EXPECT_EQ(sim.model.takeOutgoing(), std::vector<CanFrame> { frame(0x201, { 0xAA, 0x55, 7, 8 }) });
    // A write changes the frame's next timer send, not its timing; bytes no
    // register feeds keep the Default Values.
    EXPECT_EQ(sim.write(200, { 0x0102 }), ModbusException::None);
    EXPECT_TRUE(sim.model.takeOutgoing().empty());
    sim.at(1100); // four periods late: sent once, not four times
    EXPECT_EQ(sim.model.takeOutgoing(), std::vector<CanFrame> { frame(0x201, { 1, 2, 7, 8 }) });
    sim.at(1349);
    EXPECT_TRUE(sim.model.takeOutgoing().empty());
    // The next period counts from the late send: 1100 + 250 = 1350, not 1250.
    sim.at(1350);
    EXPECT_EQ(sim.model.takeOutgoing().size(), 1u);

    // On Change: only when a byte changes.
    EXPECT_EQ(sim.write(201, { 0x0304 }), ModbusException::None);
    EXPECT_EQ(sim.model.takeOutgoing(), std::vector<CanFrame> { frame(0x202, { 3, 4 }) });
    EXPECT_EQ(sim.write(201, { 0x0304 }), ModbusException::None);
    EXPECT_TRUE(sim.model.takeOutgoing().empty());

    // Send on Write: every write, changed or not; one frame per request.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sim.write(202, { 0x00EE }), ModbusException::None);
        EXPECT_EQ(sim.model.takeOutgoing(), std::vector<CanFrame> { frame(0x203, { 9, 0xEE, 9 }, true) });
    }
    // One request feeds two frames: 201 changes and sends 0x202, 202 is written and sends 0x203,
    // in that order.
    EXPECT_EQ(sim.write(201, { 0x0506, 0x0001 }), ModbusException::None);
    const std::vector<CanFrame> both = sim.model.takeOutgoing();
    EXPECT_EQ(both, (std::vector<CanFrame> { frame(0x202, { 5, 6 }), frame(0x203, { 9, 1, 9 }, true) }));
    // A register reads back what was written.
    EXPECT_EQ(sim.read(200, 3), (std::vector<std::uint16_t> { 0x0102, 0x0506, 0x0001 }));
}

TEST(ConverterModel, RemoteRequests)
{
    Records r;
    const int polled = r.receiveFrame(0x281, 4, {}, 0, 100);
    r.receiveRegister(100, polled, 1, 2);
    r.transmitFrame(0x301, 2, TCob_Rec::RemoteRequest, 0, { 1, 2 });
    r.transmitFrame(0x302, 2, 0);
    Sim sim(r);
    CanFrame request = frame(0x281, {});
    request.remote = true;
    // A remote request carries no data but states the expected length, the frame's Dimension of 4.
    request.length = 4;
    sim.at(99);
    EXPECT_TRUE(sim.model.takeOutgoing().empty());
    sim.at(100);
    EXPECT_EQ(sim.model.takeOutgoing(), std::vector<CanFrame> { request });
    sim.at(200);
    EXPECT_EQ(sim.model.takeOutgoing().size(), 1u);
    EXPECT_EQ(sim.model.stats().remoteRequestsOut, 2u);
    // Polls fell at 100 and 200, so the next one is due at 300.
    EXPECT_EQ(sim.model.nextDeadline(), 300u);

    // A transmit frame with RTR answers a remote request for it; one without does not.
    CanFrame asks = frame(0x301, {});
    asks.remote = true;
    // receive returns true when the model answers, and the answer carries the frame's Default
    // Values.
    EXPECT_TRUE(sim.model.receive(asks));
    EXPECT_EQ(sim.model.takeOutgoing(), std::vector<CanFrame> { frame(0x301, { 1, 2 }) });
    asks.id = 0x302;
    EXPECT_FALSE(sim.model.receive(asks));
    asks.id = 0x301;
    asks.extended = true;
    // 0x301 matches only as a standard identifier, so the extended request goes unanswered.
    EXPECT_FALSE(sim.model.receive(asks));
    EXPECT_TRUE(sim.model.takeOutgoing().empty());
}

// Each row of the README's table "what the simulator assumes".
TEST(ConverterModel, ReceiveTimeOutsRestoreTheDefaultValues)
{
    Records r;
    const int own = r.receiveFrame(0x181, 2, { 1, 2 }, 500);
    const int general = r.receiveFrame(0x182, 2, { 3, 4 });
    r.receiveRegister(100, own, 1, 2);
    r.receiveRegister(101, general, 1, 2);
    // TimeOut_Data covers frames whose own Time_Out is 0; frame 0x181 has 500 of its own.
    DeviceSwitches s;
    s.timeOutData = 200;
    Sim sim(r, s);
    sim.at(10000); // never received: no time-out
    EXPECT_EQ(sim.model.stats().timeOuts, 0u);
    // Both arrive at 10000, so the general frame expires at 10200 and the other at 10500.
    sim.model.receive(frame(0x181, { 0xA, 0xB }));
    sim.model.receive(frame(0x182, { 0xC, 0xD }));
    sim.at(10199);
    EXPECT_EQ(sim.read(100, 2), (std::vector<std::uint16_t> { 0x0A0B, 0x0C0D }));
    sim.at(10200); // TimeOut_Data for the frame without a time-out of its own
    EXPECT_EQ(sim.read(100, 2), (std::vector<std::uint16_t> { 0x0A0B, 0x0304 }));
    sim.at(10500);
    EXPECT_EQ(sim.read(100, 2), (std::vector<std::uint16_t> { 0x0102, 0x0304 }));
    EXPECT_EQ(sim.model.stats().timeOuts, 2u);
    sim.at(20000);
    // A time-out fires once per reception; with no new frames nothing more is counted.
    EXPECT_EQ(sim.model.stats().timeOuts, 2u);
}

TEST(ConverterModel, ToModRegRestoresTransmitDefaultsAfterTheLastWrite)
{
    Records r;
    const int t = r.transmitFrame(0x201, 2, TCob_Rec::SendOnChange, 0, { 7, 7 });
    r.transmitRegister(200, t, 1, 2);
    DeviceSwitches s;
    // 100 ms after the last write with no further write, the transmit Default Values come back.
    s.toModReg = 100;
    Sim sim(r, s);
    sim.write(200, { 0x0102 });
    // Discards the frame the first write sent on change.
    sim.model.takeOutgoing();
    sim.at(50);
    sim.write(200, { 0x0102 }); // the same value still counts as the master being there
    sim.at(149);
    EXPECT_TRUE(sim.model.takeOutgoing().empty());
    EXPECT_EQ(sim.read(200, 1), std::vector<std::uint16_t> { 0x0102 });
    // 50 + 100 = 150: the restore turns the bytes back into 7,7, which the On Change frame sends,
    // and the register reads the defaults as well.
    sim.at(150);
    EXPECT_EQ(sim.model.takeOutgoing(), std::vector<CanFrame> { frame(0x201, { 7, 7 }) });
    EXPECT_EQ(sim.read(200, 1), std::vector<std::uint16_t> { 0x0707 });
}

TEST(ConverterModel, InputFunctionsAndCancellingDataAfterARead)
{
    Records r;
    const int f = r.receiveFrame(0x181, 2);
    r.receiveRegister(100, f, 1, 2);
    const int t = r.transmitFrame(0x201, 2, 0);
    r.transmitRegister(101, t, 1, 2);
    // input, cancel and noCancelOnInput set readWithInputFunctions, cancelData and canDataInpReg;
    // the expected values are what a second read sees after a first read by function 3 or by
    // function 4.
    const struct {
        bool input, cancel, noCancelOnInput;
        bool function4Served;
        std::uint16_t afterFunction3, afterFunction4;
    } cases[] = {
        { false, false, false, false, 0x0102, 0 },
        { true, false, false, true, 0x0102, 0x0102 },
        { true, true, false, true, 0, 0 },
        { true, true, true, true, 0, 0x0102 },
    };
    for (const auto &c : cases) {
        DeviceSwitches s;
        s.readWithInputFunctions = c.input;
        s.cancelData = c.cancel;
        s.canDataInpReg = c.noCancelOnInput;
        // A fresh model for each row, since cancelling changes the registers.
        Sim sim(r, s);
        std::vector<std::uint16_t> out;
        sim.model.receive(frame(0x181, { 1, 2 }));
        EXPECT_EQ(sim.read(100, 1), std::vector<std::uint16_t> { 0x0102 });
        EXPECT_EQ(sim.read(100, 1), std::vector<std::uint16_t> { c.afterFunction3 });
        // Received again so the function 4 read starts from 0x0102 whatever function 3 cancelled.
        sim.model.receive(frame(0x181, { 1, 2 }));
        const ModbusException e = sim.model.read(4, 100, 1, out);
        if (!c.function4Served) {
            EXPECT_EQ(e, ModbusException::IllegalFunction);
            continue;
        }
        EXPECT_EQ(out, std::vector<std::uint16_t> { 0x0102 });
        // With canDataInpReg set, a function 4 read leaves the value in place while function 3
        // still cancels it.
        EXPECT_EQ(sim.read(100, 1, 4), std::vector<std::uint16_t> { c.afterFunction4 });
        // Function 4 reads only receive registers.
        EXPECT_EQ(sim.model.read(4, 100, 2, out), ModbusException::IllegalDataAddress);
    }
}

TEST(ConverterModel, BytesPastTheDimensionReadAsNone)
{
    Records r;
    const int f = r.receiveFrame(0x181, 2);
    r.receiveRegister(100, f, 1, 6); // the frame's Dimension was lowered to 2 afterwards
    const int t = r.transmitFrame(0x201, 2, TCob_Rec::SendOnChange);
    r.transmitRegister(200, t, 7, 2);
    Sim sim(r);
    sim.model.receive(frame(0x181, { 1, 2, 3, 4, 5, 6, 7, 8 }));
    // Byte 6 lies past Dimension 2, so the low half reads as None although the frame carried 8
    // bytes, giving 0x0100.
    EXPECT_EQ(sim.read(100, 1), std::vector<std::uint16_t> { 0x0100 });
    sim.write(200, { 0x0909 });
    // Byte 7 lies past the transmit Dimension too, so only the low half 0x09 lands, in byte 2;
    // byte 1 stays 0 since no Default Values were given.
    EXPECT_EQ(sim.model.takeOutgoing(), std::vector<CanFrame> { frame(0x201, { 0, 9 }) });
}

} // namespace
