/*
 * Tests BusMonitor, which is built from an ImageModel of frame and register records plus switches
 * and takes CAN frames with a time in milliseconds. It reports each identifier through rows() and
 * what looks wrong at a given time through findings(). MonitorRecords fills a small model record
 * by record; monFrame builds a frame from its bytes, monRow finds the row of an identifier and
 * type, and monSaid joins the English phrases of the findings for failure output. Most tests feed
 * frames at chosen times and check counts, periods, decoded registers or findings. The last test
 * feeds the same random frames to the simulator's converter and requires both to show the same
 * register values.
 */
#include "monitor/BusMonitor.h"

#include "sim/SimClock.h"
#include "sim/SimSource.h"
#include "support/LargestConfiguration.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

using namespace mw;

namespace {

// A configuration by its records: two receive frames (one 29-bit), a
// transmit frame on a 100 ms timer and one sent on change.
struct MonitorRecords {
    // A receive frame with a time-out is expected within it. The 29-bit frame has time-out 0, and
    // the findings cases report it missing only at 2000 ms.
    MonitorRecords()
    {
        receive(0x181, 4, 100); // registers 10 (bytes 1, 2) and 11 (byte 4 low)
        // OR-ing ExtendedFlag into the code marks the identifier as 29-bit. Findings carry the
        // flag in their code, while rows carry the bare id plus an extended flag.
        receive(0x18FEF1FE | TCob_Rec::ExtendedFlag, 8, 0);
        transmit(0x201, 2, TCob_Rec::SendOnTimer, 100);
        transmit(0x202, 8, TCob_Rec::SendOnChange, 0);
        // Register 12 sits on frame 1, the 29-bit receive frame, with high byte 8 and low byte 7;
        // register 20 sits on transmit frame 0.
        mapping(m.RInfo_Table, m.ParGen.RInfo_Count, 10, 0, 1, 2);
        mapping(m.RInfo_Table, m.ParGen.RInfo_Count, 11, 0, 0, 4);
        mapping(m.RInfo_Table, m.ParGen.RInfo_Count, 12, 1, 8, 7);
        mapping(m.TInfo_Table, m.ParGen.TInfo_Count, 20, 0, 2, 1);
    }
    void receive(std::uint32_t code, int dimension, std::uint32_t timeOut)
    {
        // Records go at the running count, which ends as the number of frames filled, so the table
        // must already be large enough.
        TCob_Rec &f = m.RCob_Table[m.ParGen.RCob_Count++];
        f.Cob_ID = code;
        f.Dimension = std::uint8_t(dimension);
        f.Time_Out = timeOut;
    }
    void transmit(std::uint32_t code, int dimension, std::uint8_t flags, std::uint32_t cycle)
    {
        TCob_Rec &f = m.TCob_Table[m.ParGen.TCob_Count++];
        f.Cob_ID = code;
        f.Dimension = std::uint8_t(dimension);
        f.Flags = flags;
        f.Time_Cycle = cycle;
    }
    // frame is the 0-based frame index, and hi and lo are 1-based bytes in that frame, with 0
    // meaning no byte. Positions count across all frames at 8 bytes each, so register 12 on frame
    // 1 with bytes 8 and 7 gets Hi_Pos 16 and Lo_Pos 15.
    static void mapping(std::vector<TInfoCob_Rec> &table, std::uint32_t &count, int index, int frame, int hi, int lo)
    {
        TInfoCob_Rec &r = table[count++];
        r.Mod_Index = std::uint16_t(index);
        r.Frame_Index = std::uint16_t(frame);
        r.Hi_Pos = hi ? std::uint16_t(frame * 8 + hi) : 0;
        r.Lo_Pos = lo ? std::uint16_t(frame * 8 + lo) : 0;
    }

    ImageModel m;
};

// The length is the number of bytes given, so an empty list makes a 0-byte frame. The id is bare,
// and the type comes from extended.
CanFrame monFrame(std::uint32_t id, std::vector<std::uint8_t> data, bool extended = false)
{
    CanFrame f;
    f.id = id;
    f.extended = extended;
    f.length = std::uint8_t(data.size());
    std::copy(data.begin(), data.end(), f.data.begin());
    return f;
}

// An identifier matches only with the same type, so 0x181 as 11-bit and as 29-bit are different
// rows; the result is null when no such row exists.
const BusMonitor::Row *monRow(const std::vector<BusMonitor::Row> &rows, std::uint32_t id, bool extended = false)
{
    for (const BusMonitor::Row &r : rows) {
        if (r.id == id && r.extended == extended)
            return &r;
    }
    return nullptr;
}

// The findings at `now` in English, one a line.
QString monSaid(const BusMonitor &monitor, std::uint64_t now)
{
    QStringList lines;
    for (const BusMonitor::Finding &f : monitor.findings(now))
        lines.append(f.phrase.english());
    return lines.join(u'\n');
}

TEST(BusMonitor, KeepsCountBytesPeriodAndRegistersPerIdentifier)
{
    const MonitorRecords r;
    BusMonitor monitor(r.m, {}, 0);
    // take returns whether the bytes differ from the last ones kept: the repeat at 30 gives false,
    // and the changed second byte at 80 gives true.
    EXPECT_TRUE(monitor.take(monFrame(0x181, { 0x12, 0x34, 0, 0x56 }), 10));
    EXPECT_FALSE(monitor.take(monFrame(0x181, { 0x12, 0x34, 0, 0x56 }), 30)); // same bytes
    EXPECT_TRUE(monitor.take(monFrame(0x181, { 0x12, 0x35, 0, 0x56 }), 80));
    // The remote frame keeps the configured length of 4 but carries no data.
    CanFrame remote = monFrame(0x181, {});
    remote.remote = true;
    remote.length = 4;
    monitor.take(remote, 90);

    const std::vector<BusMonitor::Row> rows = monitor.rows();
    // Every configured frame has a row, 11-bit identifiers first.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.back().id, 0x18FEF1FEu);
    // The count of 4 includes the remote frame. That frame also moves lastMs to 90, but it leaves
    // the bytes and the period alone.
    const BusMonitor::Row *row = monRow(rows, 0x181);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->role, BusMonitor::Role::Receive);
    EXPECT_EQ(row->tableRow, 1);
    EXPECT_EQ(row->count, 4u);
    EXPECT_EQ(row->remoteCount, 1u);
    EXPECT_EQ(row->length, 4);
    EXPECT_EQ(row->data[1], 0x35);
    EXPECT_EQ(row->lastMs, 90u);
    // The period of the data frames: 20 and 50 ms apart.
    ASSERT_TRUE(row->period);
    // Data frames at 10, 30 and 80 give gaps of 20 and 50, so the mean is 35; the remote frame at
    // 90 adds no gap.
    EXPECT_DOUBLE_EQ(row->period->meanMs, 35.0);
    EXPECT_EQ(row->period->minMs, 20u);
    EXPECT_EQ(row->period->maxMs, 50u);
    // From the bytes 12 35 00 56, register 10 takes bytes 1 and 2 as 0x1235, and register 11 takes
    // only byte 4 as 0x56.
    ASSERT_EQ(row->registers.size(), 2u);
    EXPECT_EQ(row->registers[0].address, 10);
    EXPECT_EQ(row->registers[0].value, 0x1235);
    EXPECT_EQ(row->registers[1].value, 0x56);
    // A frame never seen has no bytes, period or registers.
    const BusMonitor::Row *silent = monRow(rows, 0x18FEF1FE, true);
    ASSERT_TRUE(silent);
    EXPECT_EQ(silent->count, 0u);
    EXPECT_FALSE(silent->lastMs);
    EXPECT_TRUE(silent->registers.empty());
}

TEST(BusMonitor, PeriodCoversTheLastWindowOfFrames)
{
    const MonitorRecords r;
    BusMonitor monitor(r.m, {}, 0);
    // A slow start, then a steady 10 ms that fills the window.
    monitor.take(monFrame(0x300, { 1 }), 0);
    // 0x300 is in no table yet still gets a row. The first gap is 1000 ms, and PeriodWindow frames
    // 10 ms apart follow it, so a maximum of 10 shows the slow gap has left the window.
    for (int i = 0; i < BusMonitor::PeriodWindow; ++i)
        monitor.take(monFrame(0x300, { 1 }), 1000 + std::uint64_t(i) * 10);
    const std::vector<BusMonitor::Row> rows = monitor.rows();
    const BusMonitor::Row *row = monRow(rows, 0x300);
    ASSERT_TRUE(row && row->period);
    EXPECT_EQ(row->period->maxMs, 10u);
    EXPECT_EQ(row->period->minMs, 10u);
    EXPECT_DOUBLE_EQ(row->period->meanMs, 10.0);
}

// Each finding from the frames that cause it, at a time; what is said names
// the identifier and the reason.
TEST(BusMonitor, FindingsSayWhyARegisterStaysZero)
{
    struct Seen {
        CanFrame frame;
        std::uint64_t ms;
    };
    // A case holds the frames with their times, the time to ask for findings, and the kind and
    // code looked for. The code carries ExtendedFlag for a 29-bit identifier and is empty for a
    // finding about several nodes.
    struct Case {
        const char *name;
        std::vector<Seen> frames;
        std::uint64_t now;
        BusMonitor::Finding::Kind kind;
        std::optional<std::uint32_t> code;
        const char *said;
    };
    using Kind = BusMonitor::Finding::Kind;
    const CanFrame good181 = monFrame(0x181, { 1, 2, 3, 4 });
    // 0x181 has time-out 100, so with no frames at 200 (twice the time-out) it counts as never
    // seen. Seen at 50 and asked at 260, it has been silent 210 ms. Three frames 100 ms apart make
    // 10 per second. A timer frame 10 ms apart against its 100 ms cycle means another sender.
    // State byte 0x7F marks nodes 3 and 1 pre-operational, listed sorted, and node 2 with 0x05 is
    // left out.
    const Case cases[] = {
        { "never seen: twice its time-out", {}, 200, Kind::NeverSeen, 0x181,
            "receive frame 0x181 (row 1) was never seen on the bus: its registers keep their default values" },
        { "never seen without a time-out: 2 s", { { good181, 0 } }, 2000, Kind::NeverSeen,
            0x18FEF1FE | TCob_Rec::ExtendedFlag, "receive frame 0x18FEF1FE (row 2) was never seen" },
        { "timer transmit frame silent", {}, 2000, Kind::NeverSeen, 0x201,
            "transmit frame 0x201 (row 1) was never seen on the bus: the converter does not send it" },
        { "silent after being seen", { { good181, 50 } }, 260, Kind::Silent, 0x181,
            "receive frame 0x181 (row 1) has not been seen for 210 ms" },
        { "shorter than the Dimension", { { monFrame(0x181, { 1, 2, 3 }), 10 }, { monFrame(0x181, { 1, 2 }), 20 } }, 30,
            Kind::Short, 0x181,
            "0x181 came with 2 bytes, fewer than the Dimension 4 of receive row 1: the converter ignores it (frames: "
            "2)" },
        { "in no table, with its rate",
            { { monFrame(0x300, { 1 }), 0 }, { monFrame(0x300, { 1 }), 100 }, { monFrame(0x300, { 1 }), 200 } }, 200,
            Kind::Unknown, 0x300, "0x300 is on the bus but in no frame table (frames: 3, per second: 10.0)" },
        { "other identifier type", { { monFrame(0x181, { 1, 2, 3, 4 }, true), 10 } }, 20, Kind::OtherType,
            0x181 | TCob_Rec::ExtendedFlag,
            "0x00000181 is on the bus as a 29-bit identifier, but row 1 of the receive table has it as 11-bit" },
        { "transmit frame of another length", { { monFrame(0x202, { 1, 2, 3 }), 10 } }, 20, Kind::OtherSender, 0x202,
            "transmit frame 0x202 (row 2) came with 3 bytes, not its Dimension 8: another node sends this identifier" },
        { "timer transmit frame too often",
            { { monFrame(0x201, { 1, 2 }), 0 }, { monFrame(0x201, { 1, 2 }), 10 }, { monFrame(0x201, { 1, 2 }), 100 } },
            110, Kind::OtherSender, 0x201,
            "transmit frame 0x201 (row 1) came 10 ms apart, its cycle is 100 ms: another node sends this identifier "
            "too" },
        { "boot-up", { { monFrame(0x705, { 0x00 }), 10 } }, 20, Kind::NodeState, 0x705,
            "CANopen node 5 (heartbeat 0x705): boot-up" },
        { "heartbeat, operational", { { monFrame(0x77F, { 0x05 }), 10 } }, 20, Kind::NodeState, 0x77F,
            "CANopen node 127 (heartbeat 0x77F): operational" },
        { "pre-operational nodes",
            { { monFrame(0x703, { 0x7F }), 10 }, { monFrame(0x701, { 0x7F }), 11 }, { monFrame(0x702, { 0x05 }), 12 } },
            20, Kind::PreOperational, std::nullopt,
            "CANopen nodes 1, 3 are pre-operational: they send no PDOs until an NMT start" },
    };
    const MonitorRecords r;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh monitor for each case keeps frames from carrying over.
        BusMonitor monitor(r.m, {}, 0);
        for (const Seen &s : c.frames)
            monitor.take(s.frame, s.ms);
        const std::vector<BusMonitor::Finding> found = monitor.findings(c.now);
        // Only the finding of the case's kind and code is checked; other findings may be present
        // too.
        const auto it = std::find_if(found.begin(), found.end(),
            [&](const BusMonitor::Finding &f) { return f.kind == c.kind && f.code == c.code; });
        ASSERT_NE(it, found.end()) << monSaid(monitor, c.now).toStdString();
        EXPECT_TRUE(it->phrase.english().contains(QString::fromUtf8(c.said))) << it->phrase.english().toStdString();
        // Every kind but NodeState counts as a problem.
        EXPECT_EQ(it->problem, c.kind != Kind::NodeState);
    }
}

TEST(BusMonitor, NothingIsFoundOnAHealthyBus)
{
    const MonitorRecords r;
    BusMonitor monitor(r.m, {}, 0);
    // Every frame in time and in shape: the receive frames within their
    // time-outs, the timer frame on its cycle, a node operational.
    for (std::uint64_t t = 0; t <= 3000; t += 50) {
        monitor.take(monFrame(0x181, { 1, 2, 3, 4 }), t);
        monitor.take(monFrame(0x18FEF1FE, { 1, 2, 3, 4, 5, 6, 7, 8 }, true), t);
        if (t % 100 == 0)
            monitor.take(monFrame(0x201, { 9, 9 }), t);
    }
    // 0x202 is sent on change, so one frame is enough.
    monitor.take(monFrame(0x202, { 1, 2, 3, 4, 5, 6, 7, 8 }), 3000);
    EXPECT_EQ(monSaid(monitor, 3010), QString());
    // All four configured frames appeared, so none is listed as never seen.
    EXPECT_TRUE(monitor.neverSeen().empty());
    // Time alone makes them silent; the frame sent on change is not expected.
    std::vector<std::uint32_t> silent;
    // Every finding at 10000 is expected to have a code. They come in the order 0x181, 0x201, then
    // the 29-bit frame, and 0x202 is absent.
    for (const BusMonitor::Finding &f : monitor.findings(10000))
        silent.push_back(*f.code);
    EXPECT_EQ(silent, (std::vector<std::uint32_t> { 0x181, 0x201, 0x18FEF1FE | TCob_Rec::ExtendedFlag }));
}

TEST(BusMonitor, NeverSeenListsExpectedFramesWhateverTheTime)
{
    const MonitorRecords r;
    BusMonitor monitor(r.m, {}, 0);
    // A remote request for a frame is not the frame.
    CanFrame remote = monFrame(0x181, {});
    remote.remote = true;
    monitor.take(remote, 1);
    // The list does not depend on time: the remote frame does not count as 0x181 being seen, and
    // 0x202, sent on change, is not expected.
    EXPECT_EQ(monitor.neverSeen(), (std::vector<std::uint32_t> { 0x181, 0x201, 0x18FEF1FE | TCob_Rec::ExtendedFlag }));
    // Before its limit a frame is not reported missing yet.
    EXPECT_EQ(monSaid(monitor, 150), QString());
}

TEST(BusMonitor, TellsBusErrorsAndStateAndClearsAll)
{
    const MonitorRecords r;
    BusMonitor monitor(r.m, {}, 0);
    // The same error given twice is said once with a count of 2.
    monitor.busError(QStringLiteral("stuff error"));
    monitor.busError(QStringLiteral("stuff error"));
    monitor.setBusState(BusMonitor::BusState::BusOff);
    // An unknown identifier and a pre-operational node are added so that clear has them to remove
    // too.
    monitor.take(monFrame(0x300, { 1 }), 5);
    monitor.take(monFrame(0x701, { 0x7F }), 5);
    const QString said = monSaid(monitor, 10);
    EXPECT_TRUE(said.contains(QStringLiteral("bus error: stuff error (count: 2)"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("the bus is in state bus off"))) << said.toStdString();

    // After clear, the error, the bus state, the unknown identifier and the node are all gone.
    // framesSeen counts from zero again, and only the four configured rows remain.
    monitor.clear(100);
    EXPECT_EQ(monitor.framesSeen(), 0u);
    EXPECT_EQ(monitor.rows().size(), 4u); // the configured frames only
    EXPECT_EQ(monSaid(monitor, 110), QString());
}

// The registers the monitor shows for a frame are the registers the
// simulator's converter holds after the same frames: one mapping, the
// largest configuration, random frames of every length and both types.
TEST(BusMonitor, RegistersEqualTheSimulatorsForTheSameFrames)
{
    test::TempDir dir;
    test::writeLargestConfiguration(dir.path());
    const SimSource source = SimSource::load(dir.path());
    ManualSimClock clock;
    ConverterModel sim(source.records, source.switches, clock);
    BusMonitor monitor(source.records, source.switches, 0);
    // The fixed seed 37 makes every run feed the same frames.
    std::mt19937 random(37);
    const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    for (int i = 0; i < 5000; ++i) {
        CanFrame f;
        // Identifiers run from 0x100 to 0x204. One frame in twenty is 29-bit and one in twenty has
        // 0 to 7 bytes, so short and other-type frames are mixed in.
        f.id = std::uint32_t(pick(0x100, 0x100 + 260));
        f.extended = pick(0, 19) == 0;
        f.length = std::uint8_t(pick(0, 19) == 0 ? pick(0, 7) : 8);
        for (int b = 0; b < f.length; ++b)
            f.data[std::size_t(b)] = std::uint8_t(pick(0, 255));
        // Both see every frame in the same order, and the monitor's time is just the frame's
        // index.
        sim.receive(f);
        monitor.take(f, std::uint64_t(i));
    }
    int compared = 0;
    for (const BusMonitor::Row &row : monitor.rows()) {
        // Only receive rows are compared.
        if (row.role != BusMonitor::Role::Receive)
            continue;
        for (const BusMonitor::Register &reg : row.registers) {
            std::vector<std::uint16_t> value;
            // One register is read from the simulator at the monitor's address, and it must equal
            // the value the monitor shows.
            ASSERT_EQ(sim.read(3, reg.address, 1, value), ModbusException::None);
            ASSERT_EQ(value.at(0), reg.value) << "register " << reg.address << " on " << row.id;
            ++compared;
        }
    }
    // Nearly every receive register had a frame the converter took.
    EXPECT_GT(compared, 2800);
}

} // namespace
