/*
 * Tests buildRegisterExport, which turns a register map built from configuration tables into
 * register entries, read blocks, optional 32-bit pairs and connection settings. Each test builds a
 * map through registerExportTestMap, where the frames are fixed and only the registers vary. It
 * builds the export with registerExportTestBuild, or calls buildRegisterExport itself for
 * connections. It then checks addresses, numbers, function codes, blocks, joined pairs, names or
 * the connection. Blocks are compared as short strings, so a whole block list is matched by one
 * QStringList. Registers are looked up by side and index, because one index may appear on both
 * sides.
 */
#include "exports/RegisterExport.h"
#include "report/RegisterMap.h"
#include "settings/ParGen.h"
#include "support/QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace mw {
namespace {

// One register row for a test: its side, its index text as typed, its 1-based frame position on
// that side, and the byte positions of its high and low parts, where 0 is used for a part with no
// byte.
struct RegisterExportTestReg {
    Direction direction;
    const char *index;
    int frame;
    int hi;
    int lo;
};

// Receive frames 1 ("Engine", 8 bytes), 2 ("Gear", 8 bytes), 3 (no
// mnemonic, 0x183, 4 bytes); transmit frames 1 ("Setpoint", 8 bytes), 2
// ("Lamp", 2 bytes).
RegisterMap registerExportTestMap(const QList<RegisterExportTestReg> &regs)
{
    ConfigurationTables t;
    t.name = QStringLiteral("Line");
    const QString type = QStringLiteral("2.0A (11 bits)");
    // Frame positions start at 1, so registers that point at frames 5, 7 or 9 in later tests name
    // frames that do not exist on either side.
    t.receive.frames = { { 1, QStringLiteral("0x181"), type, 8, QStringLiteral("Engine") },
        { 2, QStringLiteral("0x182"), type, 8, QStringLiteral("Gear") },
        { 3, QStringLiteral("0x183"), type, 4, QString() } };
    // Only the transmit side has its direction set here; the receive side is used as constructed.
    t.transmit.direction = Direction::Transmit;
    t.transmit.frames = { { 1, QStringLiteral("0x201"), type, 8, QStringLiteral("Setpoint") },
        { 2, QStringLiteral("0x202"), type, 2, QStringLiteral("Lamp") } };
    // Rows are numbered from 1 in the order given, across both sides. The third register gets
    // fileRow 3 whichever side it lands on.
    int row = 0;
    for (const RegisterExportTestReg &r : regs) {
        ConfigRegister c;
        c.index = QString::fromLatin1(r.index);
        c.framePosition = r.frame;
        c.hiPart = r.hi;
        c.loPart = r.lo;
        c.fileRow = ++row;
        (r.direction == Direction::Receive ? t.receive : t.transmit).registers.append(c);
    }
    return buildRegisterMap(t, {});
}

// The false third argument builds the serial connection, as the connection test shows. Only
// Read_With_Input_Functions and join32 differ from their defaults.
RegisterExport registerExportTestBuild(
    const QList<RegisterExportTestReg> &regs, bool inputFunctions = false, bool join32 = false)
{
    ParGenSettings settings;
    settings.Read_With_Input_Functions = inputFunctions;
    ExportOptions options;
    options.join32 = join32;
    return buildRegisterExport(registerExportTestMap(regs), settings, false, options);
}

// "f3 100+2": function, start and count of each block.
QStringList registerExportTestBlocks(const RegisterExport &e)
{
    QStringList out;
    for (const ExportBlock &b : e.blocks)
        out.append(QStringLiteral("f%1 %2+%3").arg(b.function).arg(b.start).arg(b.count));
    return out;
}

// Returns the first register that matches both side and index. If none matches, it records a
// non-fatal failure and returns a default-constructed static register, so the test goes on instead
// of crashing.
const ExportRegister &registerExportTestFind(const RegisterExport &e, Direction direction, const char *index)
{
    for (const ExportRegister &r : e.registers) {
        if (r.direction == direction && r.index == QLatin1String(index))
            return r;
    }
    ADD_FAILURE() << "no register " << index;
    static const ExportRegister none;
    return none;
}

// Short aliases keep the case tables on few lines.
constexpr Direction Rx = Direction::Receive;
constexpr Direction Tx = Direction::Transmit;

// Each case builds one register on frame 1, bytes 1-2, and checks its address, its displayed
// number and its functions. It also checks that the register alone makes one block of count 1 at
// its own address. The number is the table digit followed by address + 1: address 100 gives 101,
// so 40101. Address 9999 gives 10000, which no longer fits four digits, so 410000.
TEST(RegisterExport, AddressesNumbersAndFunctions)
{
    struct Case {
        Direction direction;
        const char *index;
        bool inputFunctions;
        int address;
        int number;
        int read;
        int write;
    };
    // Receive registers read with 3, or with 4 under the input switch, and write nothing. Transmit
    // registers read with 3 and write with 6 whatever the switch says.
    const Case cases[] = {
        { Rx, "0", false, 0, 40001, 3, 0 },
        { Rx, "0", true, 0, 30001, 4, 0 },
        { Rx, "0x64", false, 100, 40101, 3, 0 },
        { Rx, "9998", true, 9998, 39999, 4, 0 },
        // Beyond 9998 a five-digit number would leave its table: six digits.
        { Rx, "9999", false, 9999, 410000, 3, 0 },
        { Rx, "9999", true, 9999, 310000, 4, 0 },
        { Rx, "65535", false, 65535, 465536, 3, 0 },
        // Transmit registers stay holding registers whatever the switch says.
        { Tx, "200", true, 200, 40201, 3, 6 },
        { Tx, "200", false, 200, 40201, 3, 6 },
    };
    for (const Case &c : cases) {
        // The trace names the index and switch, so a failing case in the loop can be told apart.
        SCOPED_TRACE(std::string(c.index) + (c.inputFunctions ? " with input functions" : ""));
        const RegisterExport e = registerExportTestBuild({ { c.direction, c.index, 1, 1, 2 } }, c.inputFunctions);
        ASSERT_EQ(e.registers.size(), 1);
        const ExportRegister &r = e.registers.front();
        // The address is optional; it must exist before it is dereferenced below.
        ASSERT_TRUE(r.address);
        EXPECT_EQ(*r.address, c.address);
        EXPECT_EQ(r.number(), c.number);
        EXPECT_EQ(r.readFunction, c.read);
        EXPECT_EQ(r.writeFunction, c.write);
        EXPECT_EQ(registerExportTestBlocks(e), QStringList { QStringLiteral("f%1 %2+1").arg(c.read).arg(c.address) });
    }
}

// Registers that cannot be served stay in the list but get function 0. Of these six, only receive
// 60 gets a block.
TEST(RegisterExport, RegistersTheConverterDoesNotServeHaveNoRead)
{
    const RegisterExport e = registerExportTestBuild({
        { Rx, "abc", 1, 1, 2 }, // no address: kept, with nothing to read or write
        { Rx, "70000", 1, 3, 4 }, // beyond the Modbus addresses
        { Rx, "50", 9, 1, 2 }, // its frame does not exist: the build drops it
        { Tx, "51", 9, 1, 2 }, { Rx, "60", 1, 5, 6 },
        { Tx, "60", 1, 1, 2 }, // behind receive 60: function 3 reads that one
    });
    // Six in, six out: even registers on missing frames are still listed, carrying function 0.
    EXPECT_EQ(e.registers.size(), 6);
    const ExportRegister &text = registerExportTestFind(e, Rx, "abc");
    EXPECT_FALSE(text.address);
    EXPECT_FALSE(text.number());
    EXPECT_EQ(text.readFunction, 0);
    EXPECT_FALSE(registerExportTestFind(e, Rx, "70000").address);
    EXPECT_EQ(registerExportTestFind(e, Rx, "50").readFunction, 0);
    EXPECT_EQ(registerExportTestFind(e, Tx, "51").writeFunction, 0);
    // Transmit 60 shares its address with receive 60, whose block already covers it. So it gets no
    // read function and no block (-1), but it keeps write function 6.
    const ExportRegister &hidden = registerExportTestFind(e, Tx, "60");
    EXPECT_EQ(hidden.readFunction, 0);
    EXPECT_EQ(hidden.writeFunction, 6);
    EXPECT_EQ(hidden.block, -1);
    EXPECT_EQ(registerExportTestBlocks(e), QStringList { "f3 60+1" });
}

// Blocks hold at most 125 contiguous addresses of one read function and never span an address
// without a register. Each register read must point at the block that contains it.
TEST(RegisterExport, BlocksOfAtMost125ThatNeverReadAnUnmappedAddress)
{
    struct Case {
        const char *name;
        QList<RegisterExportTestReg> regs;
        bool inputFunctions;
        QStringList blocks;
    };
    // Registers 1000 to 1000 + n - 1, alternately on bytes 1-2 and 3-4.
    const auto run = [](int n, int from = 1000) {
        static std::deque<std::string> keep; // the names stay where they are
        QList<RegisterExportTestReg> out;
        for (int i = 0; i < n; ++i) {
            // A std::deque never moves its existing elements on push_back, so c_str pointers taken
            // in earlier calls stay valid. Being static, they also outlive the lambda and the case
            // table.
            keep.push_back(std::to_string(from + i));
            out.append({ Rx, keep.back().c_str(), 1, 1, 2 });
        }
        return out;
    };
    // 126 registers from 1000: the first block takes 1000 to 1124 (125), and the rest starts at
    // 1125 with count 1.
    const Case cases[] = {
        { "125 in a row: one read", run(125), false, { "f3 1000+125" } },
        { "126 in a row: 125 and 1", run(126), false, { "f3 1000+125", "f3 1125+1" } },
        { "250 in a row: two full reads", run(250), false, { "f3 1000+125", "f3 1125+125" } },
        // The converter refuses unmapped addresses, so a gap splits the read.
        { "one unmapped address", { { Rx, "100", 1, 1, 2 }, { Rx, "101", 1, 3, 4 }, { Rx, "103", 2, 1, 2 } }, false,
            { "f3 100+2", "f3 103+1" } },
        // Function 3 answers transmit registers too: they close the gap.
        { "transmit register in the gap", { { Rx, "100", 1, 1, 2 }, { Tx, "101", 1, 1, 2 }, { Rx, "102", 2, 1, 2 } },
            false, { "f3 100+3" } },
        // Function 4 does not: the receive registers are read apart, the
        // transmit one with function 3.
        { "transmit register in the gap, input functions",
            { { Rx, "100", 1, 1, 2 }, { Tx, "101", 1, 1, 2 }, { Rx, "102", 2, 1, 2 } }, true,
            { "f4 100+1", "f4 102+1", "f3 101+1" } },
        { "a missing frame is a gap", { { Rx, "100", 1, 1, 2 }, { Rx, "101", 7, 1, 2 }, { Rx, "102", 2, 1, 2 } }, false,
            { "f3 100+1", "f3 102+1" } },
        { "one address on both sides is read once", { { Rx, "100", 1, 1, 2 }, { Tx, "100", 1, 1, 2 } }, true,
            { "f4 100+1" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RegisterExport e = registerExportTestBuild(c.regs, c.inputFunctions);
        EXPECT_EQ(registerExportTestBlocks(e), c.blocks);
        // Every register read lies in the block it names.
        for (const ExportRegister &r : e.registers) {
            // Registers with no read function have no block to check.
            if (r.readFunction == 0)
                continue;
            ASSERT_GE(r.block, 0);
            const ExportBlock &b = e.blocks.at(r.block);
            EXPECT_EQ(b.function, r.readFunction);
            EXPECT_GE(*r.address, b.start);
            EXPECT_LT(*r.address, b.start + b.count);
        }
    }
}

// Two builds per case. Without join32, no pairs exist and no register is marked joined (-1). With
// it, there must be exactly one pair where the bytes fit and none otherwise. A pair's name is the
// frame's mnemonic, or its identifier if the mnemonic is blank, plus the outermost bytes.
TEST(RegisterExport, JoinsOnlyWhereAskedAndOnlyWhereTheBytesAllow)
{
    struct Case {
        const char *name;
        RegisterExportTestReg first;
        RegisterExportTestReg second;
        bool joined;
        ByteOrder byteOrder = ByteOrder::BigEndian;
        WordOrder wordOrder = WordOrder::HighWordFirst;
        const char *valueName = "";
    };
    // In the second case, register 100 holds bytes 7-8 and 101 holds 5-6. The lower address
    // carries the later bytes, so the expected word order is low word first. Frame 3 has only 4
    // bytes, so bytes 5-6 in the last case lie outside it.
    const Case cases[] = {
        { "big-endian, high word first", { Rx, "100", 1, 1, 2 }, { Rx, "101", 1, 3, 4 }, true, ByteOrder::BigEndian,
            WordOrder::HighWordFirst, "Engine bytes 1-4" },
        { "big-endian, low word first", { Rx, "100", 1, 7, 8 }, { Rx, "101", 1, 5, 6 }, true, ByteOrder::BigEndian,
            WordOrder::LowWordFirst, "Engine bytes 5-8" },
        // As the DBC import maps little-endian signals: high byte n+1, low byte n.
        { "little-endian, low word first", { Rx, "100", 1, 2, 1 }, { Rx, "101", 1, 4, 3 }, true,
            ByteOrder::LittleEndian, WordOrder::LowWordFirst, "Engine bytes 4-1" },
        { "little-endian, high word first", { Rx, "100", 1, 6, 5 }, { Rx, "101", 1, 4, 3 }, true,
            ByteOrder::LittleEndian, WordOrder::HighWordFirst, "Engine bytes 6-3" },
        { "no mnemonic: the identifier names it", { Rx, "100", 3, 1, 2 }, { Rx, "101", 3, 3, 4 }, true,
            ByteOrder::BigEndian, WordOrder::HighWordFirst, "0x183 bytes 1-4" },
        { "transmit pair", { Tx, "200", 1, 3, 4 }, { Tx, "201", 1, 5, 6 }, true, ByteOrder::BigEndian,
            WordOrder::HighWordFirst, "Setpoint bytes 3-6" },
        { "bytes apart", { Rx, "100", 1, 1, 2 }, { Rx, "101", 1, 4, 5 }, false },
        { "bytes of one register in the other order", { Rx, "100", 1, 1, 2 }, { Rx, "101", 1, 4, 3 }, false },
        { "a half without a byte", { Rx, "100", 1, 0, 2 }, { Rx, "101", 1, 3, 4 }, false },
        { "the same bytes twice", { Rx, "100", 1, 1, 2 }, { Rx, "101", 1, 1, 2 }, false },
        { "two frames", { Rx, "100", 1, 1, 2 }, { Rx, "101", 2, 3, 4 }, false },
        { "addresses apart", { Rx, "100", 1, 1, 2 }, { Rx, "102", 1, 3, 4 }, false },
        { "receive and transmit", { Rx, "100", 1, 1, 2 }, { Tx, "101", 1, 3, 4 }, false },
        { "beyond the frame's bytes", { Rx, "100", 3, 3, 4 }, { Rx, "101", 3, 5, 6 }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without the choice nothing is joined.
        const RegisterExport plain = registerExportTestBuild({ c.first, c.second });
        EXPECT_TRUE(plain.values32.isEmpty());
        for (const ExportRegister &r : plain.registers)
            EXPECT_EQ(r.joined, -1);

        const RegisterExport e = registerExportTestBuild({ c.first, c.second }, false, true);
        ASSERT_EQ(e.values32.size(), c.joined ? 1 : 0);
        if (!c.joined)
            continue;
        const ExportValue32 &v = e.values32.front();
        EXPECT_EQ(v.byteOrder, c.byteOrder);
        EXPECT_EQ(v.wordOrder, c.wordOrder);
        EXPECT_EQ(v.name, QLatin1String(c.valueName));
        // first and second index into registers; the second must sit exactly one address above the
        // first.
        const ExportRegister &lower = e.registers.at(v.first);
        const ExportRegister &upper = e.registers.at(v.second);
        EXPECT_EQ(*upper.address, *lower.address + 1);
        // The lower register holds the upper word exactly when the high word comes first.
        EXPECT_EQ(lower.upperWord, c.wordOrder == WordOrder::HighWordFirst);
        EXPECT_NE(lower.upperWord, upper.upperWord);
        // A joined transmit pair is expected to write with 16 on both halves, where a lone
        // transmit register uses 6. A receive pair writes nothing.
        EXPECT_EQ(lower.writeFunction, c.first.direction == Tx ? 16 : 0);
        EXPECT_EQ(upper.writeFunction, lower.writeFunction);
    }
}

// Pairing starts from the lowest address, so a chain of four splits into two pairs, not into a
// middle pair. An index used twice on a side stops all joins rather than risk the wrong partner.
TEST(RegisterExport, JoinsPairFromTheLowestAddressAndLeaveAmbiguityAlone)
{
    // Four registers over bytes 1 to 8: 100+101 and 102+103, not 101+102.
    const RegisterExport chain = registerExportTestBuild(
        { { Rx, "100", 1, 1, 2 }, { Rx, "101", 1, 3, 4 }, { Rx, "102", 1, 5, 6 }, { Rx, "103", 1, 7, 8 } }, false,
        true);
    ASSERT_EQ(chain.values32.size(), 2);
    EXPECT_EQ(chain.values32.at(0).name, QStringLiteral("Engine bytes 1-4"));
    EXPECT_EQ(chain.values32.at(1).name, QStringLiteral("Engine bytes 5-8"));

    // An index used twice on one side: either register could be meant.
    const RegisterExport twice = registerExportTestBuild(
        { { Rx, "100", 1, 1, 2 }, { Rx, "101", 1, 3, 4 }, { Rx, "101", 2, 3, 4 } }, false, true);
    EXPECT_TRUE(twice.values32.isEmpty());
}

// The expected order shows registers sorted by address, with receive before transmit at equal
// addresses, not in input order. Adjacent bytes are named with a dash in their stored order, and
// others with a comma. One missing part gives "byte", and both missing give "no byte". The side
// and index are added only where two names would otherwise clash.
TEST(RegisterExport, NamesComeFromTheFrameAndTheBytesAndAreUnique)
{
    const RegisterExport e = registerExportTestBuild({
        { Rx, "100", 1, 1, 2 }, { Rx, "101", 1, 0, 3 }, { Rx, "102", 1, 6, 4 }, { Rx, "103", 2, 0, 0 },
        { Rx, "104", 5, 1, 2 }, { Tx, "100", 2, 2, 1 }, { Tx, "300", 1, 7, 8 },
        { Tx, "301", 1, 7, 8 }, // the same bytes: told apart by the register
    });
    QStringList names;
    for (const ExportRegister &r : e.registers)
        names.append(r.name);
    EXPECT_EQ(names,
        (QStringList { "Engine bytes 1-2", "Lamp bytes 2-1", "Engine byte 3", "Engine bytes 6,4", "Gear no byte",
            "frame 5 (missing) bytes 1-2", "Setpoint bytes 7-8 (transmit 300)", "Setpoint bytes 7-8 (transmit 301)" }));
}

TEST(RegisterExport, ConnectionFromTheConfigurationUnlessGiven)
{
    ParGenSettings settings;
    settings.Ethernet_IP = { QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("x") };
    // The test expects Par_Ser 2 to give even parity.
    settings.Baud_Ser = 4; // 19200
    settings.Par_Ser = 2;
    settings.IDDev_Ser = QStringLiteral("7");
    const RegisterMap map = registerExportTestMap({ { Rx, "100", 1, 1, 2 } });

    // The device with an Ethernet port: the bytes its image carries (the low
    // byte of 300, the default for a text), port 502.
    const RegisterExport ethernet = buildRegisterExport(map, settings, true, {});
    EXPECT_EQ(ethernet.connection.kind, ExportConnection::Kind::Tcp);
    EXPECT_EQ(ethernet.connection.tcp, (HostPort { QStringLiteral("10.0.44.5"), 502 }));
    EXPECT_EQ(ethernet.connection.line.slaveAddress, 7);

    // Without the flag, RTU is chosen with no serial device named and the line settings from the
    // configuration.
    const RegisterExport serial = buildRegisterExport(map, settings, false, {});
    EXPECT_EQ(serial.connection.kind, ExportConnection::Kind::Rtu);
    EXPECT_EQ(serial.connection.serialDevice, QString());
    EXPECT_EQ(serial.connection.line.baudRate, 19200);
    EXPECT_EQ(serial.connection.line.parity, SerialLine::Parity::Even);

    // Options override the configuration: a given TCP host wins even without the Ethernet flag,
    // and a given RTU device wins even with it.
    ExportOptions tcp;
    tcp.tcp = HostPort { QStringLiteral("127.0.0.1"), 1502 };
    EXPECT_EQ(buildRegisterExport(map, settings, false, tcp).connection.tcp, *tcp.tcp);
    ExportOptions rtu;
    rtu.rtuDevice = QStringLiteral("/dev/ttyUSB1");
    const RegisterExport onDevice = buildRegisterExport(map, settings, true, rtu);
    EXPECT_EQ(onDevice.connection.kind, ExportConnection::Kind::Rtu);
    EXPECT_EQ(onDevice.connection.serialDevice, QStringLiteral("/dev/ttyUSB1"));
}

} // namespace
} // namespace mw
