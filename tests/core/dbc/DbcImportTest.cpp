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

QList<qsizetype> all(const DbcFile &file)
{
    QList<qsizetype> indexes;
    for (qsizetype i = 0; i < file.messages.size(); ++i)
        indexes.append(i);
    return indexes;
}

TEST(DbcImport, FramesAreAppendedWithTheirReasonsForWhatIsSkipped)
{
    const DbcFile file = parse("BO_ 385 Speed: 8 A\n"
                               "BO_ 2566844926 Pack: 6 A\n"
                               "BO_ 512 Empty: 0 A\n"
                               "BO_ 100 Known: 8 A\n"
                               "BO_ 1536 Fd: 64 A\n"
                               "BO_ 601 Last: 2 A\n");
    const QList<TableFrame> table { { 1, 100, false, 8 } };

    const FrameImportPlan perRow = planFrameImport(file, all(file), table, 250, FrameTypeRule::PerRow);
    ASSERT_EQ(perRow.rows.size(), 3);
    EXPECT_EQ(perRow.rows.at(0).cobId, QStringLiteral("0x181"));
    EXPECT_EQ(perRow.rows.at(0).type, FrameType11Bit);
    EXPECT_EQ(perRow.rows.at(0).dimension, 8);
    EXPECT_EQ(perRow.rows.at(0).mnemonic, QStringLiteral("Speed"));
    EXPECT_EQ(perRow.rows.at(1).cobId, QStringLiteral("0x18FEF1FE"));
    EXPECT_EQ(perRow.rows.at(1).type, FrameType29Bit);
    ASSERT_EQ(perRow.skipped.size(), 3);
    EXPECT_TRUE(perRow.skipped.at(0).contains(QStringLiteral("Fd"))) << perRow.skipped.at(0).toStdString();
    EXPECT_TRUE(perRow.skipped.at(1).contains(QStringLiteral("DLC 0")));
    EXPECT_TRUE(perRow.skipped.at(2).contains(QStringLiteral("already in the table")));

    // A basic table in an 11-bit configuration says which message it refuses.
    const FrameImportPlan basic = planFrameImport(file, all(file), table, 250, FrameTypeRule::AllStandard);
    EXPECT_EQ(basic.rows.size(), 2);
    EXPECT_TRUE(basic.skipped.join(u'\n').contains(QStringLiteral("0x18FEF1FE Pack: a 29-bit identifier")));

    // The table's capacity counts the rows it has.
    const FrameImportPlan full = planFrameImport(file, all(file), table, 3, FrameTypeRule::PerRow);
    EXPECT_EQ(full.rows.size(), 2);
    EXPECT_TRUE(full.skipped.last().contains(QStringLiteral("the table is full (3 frames)")));
}

TEST(DbcImport, SignalsBecomeRegistersWhenTheyFillWholeBytes)
{
    const DbcFile file = parse("BO_ 385 Frame: 6 A\n"
                               " SG_ Le16 : 8|16@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ Be16 : 39|16@0+ (1,0) [0|0] \"\" B\n"
                               " SG_ Byte : 0|8@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ Odd : 3|8@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ Wide : 0|32@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ Beyond : 40|16@1+ (1,0) [0|0] \"\" B\n"
                               "BO_ 386 Mux: 8 A\n"
                               " SG_ Sel M : 0|8@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ Val m1 : 8|8@1+ (1,0) [0|0] \"\" B\n"
                               "BO_ 387 Absent: 8 A\n"
                               " SG_ X : 0|8@1+ (1,0) [0|0] \"\" B\n");
    const QList<TableFrame> table { { 1, 385, false, 6 }, { 2, 386, false, 8 } };
    const SignalMappingPlan plan = planSignalMapping(file, all(file), table, 100, { 101, 102 });

    struct Expected {
        const char *signal;
        int index;
        int hi;
        int lo;
    };
    const Expected expected[] = {
        { "Le16", 100, 3, 2 }, // little-endian: high "Byte n+1", low "Byte n"
        { "Be16", 103, 5, 6 }, // big-endian: high "Byte n", low "Byte n+1"
        { "Byte", 104, 0, 1 }, // 8 bits: high "None"
    };
    ASSERT_EQ(plan.registers.size(), std::size(expected));
    for (qsizetype i = 0; i < plan.registers.size(); ++i) {
        const RegisterProposal &r = plan.registers.at(i);
        EXPECT_EQ(r.signal, QLatin1String(expected[i].signal));
        EXPECT_EQ(r.framePosition, 1);
        EXPECT_EQ(r.index, expected[i].index);
        EXPECT_EQ(r.hiPart, expected[i].hi);
        EXPECT_EQ(r.loPart, expected[i].lo);
    }
    const QString skipped = plan.skipped.join(u'\n');
    EXPECT_TRUE(skipped.contains(QStringLiteral("Frame.Odd: not aligned on a byte")));
    EXPECT_TRUE(skipped.contains(QStringLiteral("Frame.Wide: 32 bits long")));
    EXPECT_TRUE(skipped.contains(QStringLiteral("Frame.Beyond: outside the frame's 6 data bytes")));
    EXPECT_TRUE(skipped.contains(QStringLiteral("Mux.Sel: a multiplexed signal")));
    EXPECT_TRUE(skipped.contains(QStringLiteral("Mux.Val: a multiplexed signal")));
    EXPECT_TRUE(skipped.contains(QStringLiteral("Absent: the message is not in the frame table")));
}

TEST(DbcImport, IndexesStopAt65535)
{
    const DbcFile file = parse("BO_ 1 F: 8 A\n"
                               " SG_ A : 0|8@1+ (1,0) [0|0] \"\" B\n"
                               " SG_ B : 8|8@1+ (1,0) [0|0] \"\" B\n");
    const SignalMappingPlan plan = planSignalMapping(file, all(file), { { 1, 1, false, 8 } }, 65535, {});
    ASSERT_EQ(plan.registers.size(), 1);
    EXPECT_EQ(plan.registers.at(0).index, 65535);
    EXPECT_TRUE(plan.skipped.join(u'\n').contains(QStringLiteral("no free register index")));
}

TEST(DbcExport, RegistersBecomeSignalsOfTheirFrames)
{
    const QList<ConfigFrame> receive { { 1, QStringLiteral("0x181"), FrameType11Bit, 8, QStringLiteral("Motor 1") },
        { 2, QStringLiteral("abc"), FrameType11Bit, 8, QString() } };
    const QList<ConfigRegister> receiveRegs { reg("100", 1, 2, 1), reg("101", 1, 3, 4), reg("102", 1, 0, 5),
        reg("103", 1, 8, 6), reg("104", 1, 9, 0) };
    const QList<ConfigFrame> transmit { { 1, QStringLiteral("0x18FEF1FE"), FrameType29Bit, 2, QString() } };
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
    EXPECT_EQ(tx.name, QStringLiteral("TX_1"));
    EXPECT_EQ(tx.sender, ConverterNode);
    EXPECT_EQ(tx.signalList.at(0).name, QStringLiteral("REG_100"));
    const QString notes = result.notes.join(u'\n');
    EXPECT_TRUE(notes.contains(QStringLiteral("register 104: byte 9 is outside")));
    EXPECT_TRUE(notes.contains(QStringLiteral("receive frame 2 (abc): the Cob-ID is not a valid identifier")));
}

TEST(DbcExport, ImportExportImportKeepsFramesAndRegisters)
{
    const DbcFile source = parse("BO_ 385 Speed: 8 A\n"
                                 " SG_ Rpm : 0|16@1+ (1,0) [0|0] \"\" B\n"
                                 " SG_ Gear : 16|8@1+ (1,0) [0|0] \"\" B\n"
                                 "BO_ 2566844926 Pack: 4 A\n"
                                 " SG_ Volt : 7|16@0+ (1,0) [0|0] \"\" B\n");
    const auto importAll = [](const DbcFile &file, QList<ConfigFrame> &frames, QList<ConfigRegister> &registers) {
        const FrameImportPlan framePlan = planFrameImport(file, all(file), {}, 250, FrameTypeRule::PerRow);
        QList<TableFrame> table;
        for (const FrameImportPlan::Row &row : framePlan.rows) {
            const DbcMessage &m = file.messages.at(row.message);
            table.append({ int(table.size()) + 1, m.id, m.extended, row.dimension });
            frames.append({ int(frames.size()) + 1, row.cobId, row.type, row.dimension, row.mnemonic });
        }
        for (const RegisterProposal &r : planSignalMapping(file, all(file), table, 10, {}).registers)
            registers.append(reg(QByteArray::number(r.index).constData(), r.framePosition, r.hiPart, r.loPart));
    };
    QList<ConfigFrame> frames;
    QList<ConfigRegister> registers;
    importAll(source, frames, registers);
    ASSERT_EQ(frames.size(), 2);
    ASSERT_EQ(registers.size(), 3);

    const DbcExport exported = exportToDbc(side(Direction::Receive, frames, registers), {});
    const DbcFile reread = parseDbc(QString::fromUtf8(writeDbc(exported.file)), QStringLiteral("x.dbc"));
    QList<ConfigFrame> frames2;
    QList<ConfigRegister> registers2;
    importAll(reread, frames2, registers2);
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
