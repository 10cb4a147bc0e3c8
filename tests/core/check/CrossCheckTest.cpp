/*
 * Builds ConfigurationTables by hand and checks what crossCheck reports for them. Each Finding
 * names a file, a row and a field, and line() turns it into a "file:row:field: text" string, so
 * the whole result can be compared with one expected list, including its order. The first test
 * puts one example of each problem into the receive and transmit tables; every finding there must
 * be a warning and not an error. The second test uses the same index and Cob-ID on both sides and
 * expects no finding, which shows that the two directions are checked apart.
 */
#include "check/CrossCheck.h"

#include <gtest/gtest.h>

namespace mw {
namespace {

// hi and lo are byte numbers within the frame, and 0 stands for no byte, as the "both halves are
// None" finding for register 14 shows.
ConfigRegister reg(const char *index, int frame, int hi, int lo, int row)
{
    ConfigRegister r;
    r.index = QString::fromLatin1(index);
    r.framePosition = frame;
    r.hiPart = hi;
    r.loPart = lo;
    r.fileRow = row;
    return r;
}

// extended only picks the type text, "2.0B (29 bits)" or "2.0A (11 bits)"; the last field is left
// empty.
ConfigFrame frame(int position, const char *cobId, bool extended, int dimension)
{
    return { position, QString::fromLatin1(cobId),
        extended ? QStringLiteral("2.0B (29 bits)") : QStringLiteral("2.0A (11 bits)"), dimension, QString() };
}

// field may be empty, as in the expected "R:2::" line for a frame that has no mapped register.
QString line(const Finding &f)
{
    return QStringLiteral("%1:%2:%3: %4").arg(f.location.file).arg(f.location.row).arg(f.location.field, f.text());
}

TEST(CrossCheck, EachKindOfWarningNamesItsFileAndRow)
{
    ConfigurationTables tables;
    // With canType 0, the expected findings treat 11-bit identifiers as the configured kind, so
    // frame 3's 29-bit identifier is reported.
    tables.canType = 0;
    tables.receive.frameFile = QStringLiteral("R");
    tables.receive.mappingFile = QStringLiteral("RI");
    // "256" is 0x100 written in decimal, so frame 2 clashes with frame 1 even though the text
    // differs.
    tables.receive.frames = { frame(1, "0x100", false, 4), frame(2, "256", false, 8), frame(3, "0x1FFFF", true, 8) };
    tables.receive.registers = {
        reg("10", 1, 2, 1, 1), reg("11", 1, 0, 2, 2), // byte 2 read a second time
        reg("0x0A", 1, 0, 3, 3), // index 10 again, written another way
        reg("12", 1, 6, 0, 4), // byte 6 of a 4-byte frame
        reg("13", 9, 1, 2, 5), // no frame 9
        reg("14", 3, 0, 0, 6), // maps nothing
    };
    // The direction changes the wording: receive bytes are "read into" a register, and transmit
    // bytes are "filled by" one.
    tables.transmit.direction = Direction::Transmit;
    tables.transmit.frameFile = QStringLiteral("T");
    tables.transmit.mappingFile = QStringLiteral("TI");
    tables.transmit.frames = { frame(1, "0x200", false, 2), frame(2, "0x201", false, 4) };
    // Register 10 takes bytes 1 and 2. Register 30 wants both of them, so the two overlaps are
    // joined into one "bytes 1 and 2" finding. Register 42 wants byte 2 (held by 40) and byte 3
    // (held by 41), so it gets one finding for each byte.
    tables.transmit.registers = {
        reg("10", 1, 1, 2, 1), reg("20", 1, 2, 0, 2),
        reg("30", 1, 2, 1, 3), // both bytes taken by register 10: one finding for the pair
        reg("40", 2, 1, 2, 4), reg("41", 2, 3, 0, 5),
        reg("42", 2, 2, 3, 6), // its bytes taken by two different registers: one finding each
    };

    QStringList lines;
    for (const Finding &f : crossCheck(tables)) {
        EXPECT_FALSE(f.isError());
        lines.append(line(f));
    }
    // The order is: frame findings, then mapping findings by row, then frames that no register
    // names, then the transmit side. Receive frame 3 is not reported as unmapped, because register
    // 14 names it even though it maps no byte.
    const QStringList expected {
        "R:2:CobID: frame 2 (Cob-ID 256) has the same identifier as receive frame 1",
        "R:3:CobType: frame 3 (Cob-ID 0x1FFFF) has a 29-bit identifier, but the communication settings use 11-bit "
        "identifiers",
        "RI:2:PosComp: byte 2 of frame 1 (Cob-ID 0x100) is read into register 10 and into register 11",
        "RI:3:Index: the receive register index 0x0A is used again (first on row 1)",
        "RI:4:PosComp: register 12 uses byte 6 of frame 1 (Cob-ID 0x100), which has 4 data bytes",
        "RI:5:NrPdo: register 13 names receive frame 9, which does not exist; the row is dropped when the mapping is "
        "opened or built",
        "RI:6:PosComp: register 14 maps no byte: both halves are \"None\"",
        "R:2:: frame 2 (Cob-ID 256) has no register mapped",
        "TI:2:PosComp: byte 2 of frame 1 (Cob-ID 0x200) is filled by register 10 and by register 20",
        "TI:3:PosComp: bytes 1 and 2 of frame 1 (Cob-ID 0x200) are filled by register 10 and by register 30",
        "TI:6:PosComp: byte 2 of frame 2 (Cob-ID 0x201) is filled by register 40 and by register 42",
        "TI:6:PosComp: byte 3 of frame 2 (Cob-ID 0x201) is filled by register 41 and by register 42",
    };
    EXPECT_EQ(lines, expected);
}

TEST(CrossCheck, ReceiveAndTransmitIndexesAreSeparateTables)
{
    ConfigurationTables tables;
    // Both sides use position 1, Cob-ID "1" and index 100; an empty result shows that neither
    // indexes nor identifiers are compared across directions.
    tables.receive.frames = { frame(1, "1", false, 8) };
    tables.receive.registers = { reg("100", 1, 1, 2, 1) };
    tables.transmit.direction = Direction::Transmit;
    tables.transmit.frames = { frame(1, "1", false, 8) };
    tables.transmit.registers = { reg("100", 1, 1, 2, 1) };
    EXPECT_TRUE(crossCheck(tables).isEmpty());
}

} // namespace
} // namespace mw
