/*
 * Tests DBC import planning and DBC export on text parsed in memory. planFrameImport chooses which
 * messages become new frame rows, and why the others are skipped. Its targets (new frames, and
 * frames the table already had) go to planSignalMapping, which turns whole-byte signals into
 * register proposals with free indexes. findDbcMessage looks up a message by identifier text.
 * exportToDbc turns frames and registers back into DBC messages and signals. Skipped items and
 * notes are Phrase lists, compared through their English text. The last test imports, exports and
 * imports again, and expects the same frames and registers both times.
 */
#include "dbc/DbcImport.h"

#include <gtest/gtest.h>

namespace mw {
namespace {

DbcFile parse(const char *text)
{
    return parseDbc(QString::fromUtf8(text), QStringLiteral("t.dbc"));
}

ConfigRegister reg(const char *index, int frame, int hi, int lo)
{
    ConfigRegister r;
    r.index = QString::fromLatin1(index);
    r.framePosition = frame;
    r.hiPart = hi;
    r.loPart = lo;
    return r;
}

ConfigDirection side(Direction direction, QList<ConfigFrame> frames, QList<ConfigRegister> registers)
{
    ConfigDirection d;
    d.direction = direction;
    d.frames = std::move(frames);
    d.registers = std::move(registers);
    return d;
}

// The lines as the command line prints them.
QStringList english(const QList<Phrase> &lines)
{
    QStringList texts;
    for (const Phrase &line : lines)
        texts << line.english();
    return texts;
}

// Offers every message of the file for import.
QList<qsizetype> all(const DbcFile &file)
{
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < file.messages.size(); ++i)
        indexes.append(i);
    return indexes;
}

TEST(DbcImport, FramesAreAppendedWithTheirReasonsForWhatIsSkipped)
{
    // 385 is 0x181; 2566844926 has bit 31 set, which DBC files use to mark an extended identifier,
    // leaving 0x18FEF1FE. Then come a message with DLC 0, the table's own identifier 100, a
    // 64-byte message, 601 (0x259), and a second use of 385.
    const DbcFile file = parse("BO_ 385 Speed: 8 A\n"
                               "BO_ 2566844926 Pack: 6 A\n"
                               "BO_ 512 Empty: 0 A\n"
                               "BO_ 100 Known: 8 A\n"
                               "BO_ 1536 Fd: 64 A\n"
                               "BO_ 601 Last: 2 A\n"
                               "BO_ 385 Again: 4 A\n");
    // The table already has position 1 with identifier 100, 11 bits and 8 bytes.
    const QList<TableFrame> table { { 1, 100, false, 8 } };

    // With room for 250 frames, new rows take positions after the existing one: Speed 2, Pack 3,
    // Last 4.
    const FrameImportPlan both = planFrameImport(file, all(file), table, 250, FrameTypeRule::Both);
    ASSERT_EQ(both.rows.size(), 3);
    EXPECT_EQ(both.rows.at(0).cobId, QStringLiteral("0x181"));
    EXPECT_EQ(both.rows.at(0).position, 2);
    EXPECT_EQ(both.rows.at(0).type, FrameType11);
    EXPECT_EQ(both.rows.at(0).dimension, 8);
    EXPECT_EQ(both.rows.at(0).mnemonic, QStringLiteral("Speed"));
    EXPECT_EQ(both.rows.at(1).cobId, QStringLiteral("0x18FEF1FE"));
    EXPECT_EQ(both.rows.at(1).type, FrameType29);
    EXPECT_EQ(english(both.skipped),
        (QStringList { "0x200 Empty: it has no data bytes (DLC 0)",
            "0x64 Known: the identifier is already in the table (frame 1)",
            "0x600 Fd (line 5): its length of 64 bytes is above 8 (a CAN FD frame)",
            "0x181 Again: message Speed (line 1) has the same identifier" }));
    // Signals go to the appended frames and to the frame the table already had,
    // never to a message skipped for another reason.
    QStringList targets;
    // Targets follow the file's message order, and Known maps onto the table's existing frame 1
    // instead of a new row.
    for (const FrameImportPlan::Target &t : both.targets)
        targets << QStringLiteral("%1 on %2").arg(file.messages.at(t.message).name).arg(t.frame.position);
    EXPECT_EQ(targets, (QStringList { "Speed on 2", "Pack on 3", "Known on 1", "Last on 4" }));

    // A configuration set to 11-bit identifiers builds no 29-bit frame, and a
    // basic table set to 29-bit identifiers has no 11-bit one.
    const FrameImportPlan only11 = planFrameImport(file, all(file), table, 250, FrameTypeRule::Only11Bit);
    // Only11Bit keeps Speed and Last and skips Pack for its 29-bit identifier.
    EXPECT_EQ(only11.rows.size(), 2);
    EXPECT_TRUE(english(only11.skipped)
                    .contains(QStringLiteral(
                        "0x18FEF1FE Pack: a 29-bit identifier, and this configuration uses 11-bit identifiers")));
    const FrameImportPlan only29 = planFrameImport(file, all(file), table, 250, FrameTypeRule::Only29Bit);
    ASSERT_EQ(only29.rows.size(), 1);
    EXPECT_EQ(only29.rows.at(0).mnemonic, QStringLiteral("Pack"));
    EXPECT_TRUE(english(only29.skipped)
                    .contains(QStringLiteral(
                        "0x181 Speed: an 11-bit identifier, and this table gives every frame a 29-bit identifier")));

    // The table's capacity counts the rows it has.
    const FrameImportPlan full = planFrameImport(file, all(file), table, 3, FrameTypeRule::Both);
    EXPECT_EQ(full.rows.size(), 2);
    EXPECT_TRUE(english(full.skipped).contains(QStringLiteral("0x259 Last: the table is full (3 frames)")));
}

TEST(DbcImport, SignalsBecomeRegistersWhenTheyFillWholeBytesThatCarryNoRegisterYet)
{
    // Bytes are numbered from 1. Le16 at bit 8 covers bytes 2 and 3. Be16 is big-endian with its
    // top bit at bit 39 (byte 5), so it covers bytes 5 and 6. Beyond needs bytes 6 and 7 of 6.
    // Overlap wants byte 3, which Le16 takes first.
    const DbcFile file = parse("BO_ 385 Frame: 6 A\n"
                               " SG_ Le16 : 8|16@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ Be16 : 39|16@0+ (1,0) [0|0] \"\" B\n"
                               " SG_ Byte : 0|8@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ Odd : 3|8@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ Wide : 0|32@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ Beyond : 40|16@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ Overlap : 16|8@1+ (1,0) [0|0] \"\" B\n"
                               "BO_ 386 Mux: 8 A\n"
                               " SG_ Sel M : 0|8@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ Val m1 : 8|8@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ Both m1M : 16|8@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ Taken : 24|8@1+ (1,0) [0|0] \"\" B\n");
    // Message 0 goes to frame 1 (identifier 385, 6 bytes) and message 1 to frame 2 (identifier
    // 386, 8 bytes).
    const QList<FrameImportPlan::Target> targets { { 0, { 1, 385, false, 6 } }, { 1, { 2, 386, false, 8 } } };
    // Indexes start at 100, and 101 and 102 are in use, so the results are 100, 103, 104, 105. The
    // existing register is index "7" on frame 2, with lo byte 4.
    const SignalMappingPlan plan
        = planSignalMapping(file, targets, 100, { 101, 102 }, { { 2, QStringLiteral("7"), 0, 4 } });

    struct Expected {
        const char *signal;
        int frame;
        int index;
        int hi;
        int lo;
    };
    const Expected expected[] = {
        { "Le16", 1, 100, 3, 2 }, // little-endian: high "Byte n+1", low "Byte n"
        { "Be16", 1, 103, 5, 6 }, // big-endian: high "Byte n", low "Byte n+1"
        { "Byte", 1, 104, 0, 1 }, // 8 bits: high "None"
        { "Sel", 2, 105, 0, 1 }, // the multiplexor is an ordinary signal
    };
    ASSERT_EQ(plan.registers.size(), std::size(expected));
    for (qsizetype i = 0; i < plan.registers.size(); ++i) {
        const RegisterProposal &r = plan.registers.at(i);
        EXPECT_EQ(r.signal, QLatin1String(expected[i].signal));
        EXPECT_EQ(r.framePosition, expected[i].frame);
        EXPECT_EQ(r.index, expected[i].index);
        EXPECT_EQ(r.hiPart, expected[i].hi);
        EXPECT_EQ(r.loPart, expected[i].lo);
    }
    // Skips are listed in signal order within each message, after the registers are assigned.
    EXPECT_EQ(english(plan.skipped),
        (QStringList { "0x181 Frame.Odd: not aligned on a byte", "0x181 Frame.Wide: 32 bits long (8 or 16 are mapped)",
            "0x181 Frame.Beyond: outside the frame's 6 data bytes",
            "0x181 Frame.Overlap: byte 3 of frame 1 already carries register 100",
            "0x182 Mux.Val: a multiplexed signal", "0x182 Mux.Both: a multiplexed signal",
            "0x182 Mux.Taken: byte 4 of frame 2 already carries register 7" }));
}

TEST(DbcImport, IndexesStopAt65535)
{
    const DbcFile file = parse("BO_ 1 F: 8 A\n"
                               " SG_ A : 0|8@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ B : 8|8@1+ (1,0) [0|0] \"\" B\n");
    // The first signal takes 65535, and nothing is left for the second, so it is skipped.
    const SignalMappingPlan plan = planSignalMapping(file, { { 0, { 1, 1, false, 8 } } }, 65535, {}, {});
    ASSERT_EQ(plan.registers.size(), 1);
    EXPECT_EQ(plan.registers.at(0).index, 65535);
    EXPECT_TRUE(english(plan.skipped).join(u'\n').contains(QStringLiteral("no free register index")));
}

TEST(DbcImport, MessagesAreFoundByTheirIdentifierAsPeopleAndTheFileWriteIt)
{
    // 2147483904 is 0x80000100, an extended 0x100. 2147484160 is an extended 0x200, with no 11-bit
    // 0x200 in the file. 4294967295 sets all 32 bits.
    const DbcFile file = parse("BO_ 256 Std100: 8 A\n"
                               "BO_ 2147483904 Ext100: 8 A\n"
                               "BO_ 2566844926 Pack: 8 A\n"
                               "BO_ 2147484160 OnlyExt200: 8 A\n"
                               "BO_ 4294967295 Huge: 8 A\n");
    struct Case {
        const char *text;
        qsizetype found;
    };
    // In the cases below, -1 means the text is an identifier that no message has, and -2 means the
    // text is not an identifier at all.
    const Case cases[] = {
        { "0x100", 0 }, // an 11-bit number names the 11-bit message
        { "256", 0 },
        { "0x00000100", 1 }, // eight digits: the 29-bit form
        { "0x80000100", 1 }, // bit 31 as the file writes it
        { "2147483904", 1 },
        { "0x18FEF1FE", 2 },
        { "0x98fef1fe", 2 },
        { "419361278", 2 },
        { " 0x200 ", 3 }, // no 11-bit 0x200: the 29-bit one
        { "0xFFFFFFFF", 4 }, // refused, but named as in the file
        { "0x300", -1 },
        { "0x80000300", -1 },
        { "0x", -2 },
        { "-1", -2 },
        { "0x100000000", -2 },
        { "abc", -2 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(findDbcMessage(file, QString::fromLatin1(c.text)), c.found) << c.text;
}

TEST(DbcExport, RegistersBecomeSignalsOfTheirFrames)
{
    // Frame 2's Cob-ID "abc" cannot be read as an identifier, which gives a note; "Motor 1"
    // becomes the message name "Motor_1".
    const QList<ConfigFrame> receive { { 1, QStringLiteral("0x181"), FrameType11, 8, QStringLiteral("Motor 1") },
        { 2, QStringLiteral("abc"), FrameType11, 8, QString() } };
    // Register 102 (lo 5) becomes an 8-bit signal at bit 32. Register 103's bytes 8 and 6 are not
    // neighbours, so it splits into HI and LO signals, with factor 256 on the high one. Bytes 9
    // and 12 lie outside the 8-byte frame.
    const QList<ConfigRegister> receiveRegs { reg("100", 1, 2, 1), reg("101", 1, 3, 4), reg("102", 1, 0, 5),
        reg("103", 1, 8, 6), reg("104", 1, 9, 0), reg("%1", 1, 12, 0) };
    const QList<ConfigFrame> transmit { { 1, QStringLiteral("0x18FEF1FE"), FrameType29, 2, QString() } };
    const QList<ConfigRegister> transmitRegs { reg("100", 1, 1, 2) };

    const DbcExport result = exportToDbc(
        side(Direction::Receive, receive, receiveRegs), side(Direction::Transmit, transmit, transmitRegs));
    ASSERT_EQ(result.file.messages.size(), 2);
    const DbcMessage &rx = result.file.messages.at(0);
    EXPECT_EQ(rx.name, QStringLiteral("Motor_1"));
    EXPECT_EQ(rx.id, 0x181u);
    QStringList layout;
    for (const DbcSignal &s : rx.signalList)
        layout.append(QStringLiteral("%1 %2|%3@%4 x%5")
                          .arg(s.name)
                          .arg(s.startBit)
                          .arg(s.length)
                          .arg(s.littleEndian ? 1 : 0)
                          .arg(s.factor));
    EXPECT_EQ(layout,
        (QStringList { "REG_100 0|16@1 x1", "REG_101 23|16@0 x1", "REG_102 32|8@1 x1", "REG_103_HI 56|8@1 x256",
            "REG_103_LO 40|8@1 x1" }));
    const DbcMessage &tx = result.file.messages.at(1);
    EXPECT_TRUE(tx.extended);
    // With no mnemonic, the transmit message is named after its direction and position.
    EXPECT_EQ(tx.name, QStringLiteral("TX_1"));
    EXPECT_EQ(tx.sender, ConverterNode);
    EXPECT_EQ(tx.signalList.at(0).name, QStringLiteral("REG_100"));
    const QString notes = english(result.notes).join(u'\n');
    EXPECT_TRUE(notes.contains(QStringLiteral("register 104: byte 9 is outside")));
    EXPECT_TRUE(notes.contains(QStringLiteral("receive frame 2 (abc): the Cob-ID is not a valid identifier")));
    // A register named like a marker stays as it is and takes no value meant for another place.
    EXPECT_TRUE(notes.contains(
        QStringLiteral("receive frame 1 (0x181), register %1: byte 12 is outside the frame's 8 data bytes")))
        << notes.toStdString();
}

TEST(DbcExport, ImportExportImportKeepsFramesAndRegisters)
{
    const DbcFile source = parse("BO_ 385 Speed: 8 A\n"
                                 " SG_ Rpm : 0|16@1+ (1,0) [0|0] \"\" B\n"
                                 " SG_ Gear : 16|8@1+ (1,0) [0|0] \"\" B\n"
                                 "BO_ 2566844926 Pack: 4 A\n"
                                 " SG_ Volt : 7|16@0+ (1,0) [0|0] \"\" B\n");
    // Imports into an empty table with room for 250 frames, with register indexes from 10 and none
    // taken.
    const auto importAll = [](const DbcFile &file, QList<ConfigFrame> &frames, QList<ConfigRegister> &registers) {
        const FrameImportPlan framePlan = planFrameImport(file, all(file), {}, 250, FrameTypeRule::Both);
        for (const FrameImportPlan::Row &row : framePlan.rows)
            frames.append({ row.position, row.cobId, row.type, row.dimension, row.mnemonic });
        for (const RegisterProposal &r : planSignalMapping(file, framePlan.targets, 10, {}, {}).registers)
            registers.append(reg(QByteArray::number(r.index).constData(), r.framePosition, r.hiPart, r.loPart));
    };
    QList<ConfigFrame> frames;
    QList<ConfigRegister> registers;
    importAll(source, frames, registers);
    ASSERT_EQ(frames.size(), 2);
    ASSERT_EQ(registers.size(), 3);

    // The transmit side is left empty, so the export holds only the receive messages.
    const DbcExport exported = exportToDbc(side(Direction::Receive, frames, registers), {});
    const DbcFile reread = parseDbc(QString::fromUtf8(writeDbc(exported.file)), QStringLiteral("x.dbc"));
    QList<ConfigFrame> frames2;
    QList<ConfigRegister> registers2;
    importAll(reread, frames2, registers2);
    // Frame positions are not compared; the Cob-ID text, type, length and mnemonic must survive
    // the round trip.
    ASSERT_EQ(frames2.size(), frames.size());
    for (qsizetype i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames2.at(i).cobId, frames.at(i).cobId);
        EXPECT_EQ(frames2.at(i).type, frames.at(i).type);
        EXPECT_EQ(frames2.at(i).dimension, frames.at(i).dimension);
        EXPECT_EQ(frames2.at(i).mnemonic, frames.at(i).mnemonic);
    }
    ASSERT_EQ(registers2.size(), registers.size());
    for (qsizetype i = 0; i < registers.size(); ++i) {
        EXPECT_EQ(registers2.at(i).index, registers.at(i).index);
        EXPECT_EQ(registers2.at(i).framePosition, registers.at(i).framePosition);
        EXPECT_EQ(registers2.at(i).hiPart, registers.at(i).hiPart);
        EXPECT_EQ(registers2.at(i).loPart, registers.at(i).loPart);
    }
}

} // namespace
} // namespace mw
