/*
 * Drives MappingEditor the way a form would: frame and register clicks, input-field setters, and
 * the Add, Modify, Delete, Copy and Paste actions. The tests check each action's Result, the field
 * and selection state left behind, the byte and register item texts, and the file data built from
 * the frames. The fixture loads the default strings and gives three frames of 4, 8 and 2 bytes.
 * create() clicks a frame first, because a frame click clears the fields, then fills them and
 * adds. Later tests cover the transmit send flag, restoring a register snapshot, and find.
 */
#include "mapping/MappingEditor.h"

#include "localization/StringTable.h"
#include "mapping/MappingFile.h"

#include "core/mapping/MappingTestSupport.h"
#include "support/TextPrinter.h"

#include <gtest/gtest.h>

using namespace mw;

namespace {

using Result = MappingEditor::Result;

// A frame with the given Cob_ID text and byte count and no registers; CobType is a fixed label.
TCAN_Frame frame(const char *cobId, int bytes)
{
    TCAN_Frame f;
    f.Cob_ID = QString::fromLatin1(cobId);
    f.CobType = QStringLiteral("2.0A (11 bits)");
    f.Num_Byte = bytes;
    return f;
}

// Keeps only the labels, so tests compare what a list would show.
QStringList texts(const std::vector<MappingEditor::ByteItem> &items)
{
    QStringList list;
    for (const MappingEditor::ByteItem &item : items)
        list.append(item.text);
    return list;
}

class MappingEditorTest : public ::testing::Test {
protected:
    MappingEditorTest()
    {
        // Loads the default texts so item labels read "None" and "Byte n".
        strings.Load_Default_Texts();
        editor.setFrames({ frame("0x181", 4), frame("0x281", 8), frame("0x381", 2) });
    }

    Result create(int frameRow, const QString &index, int high, int low, int write = 0)
    {
        // The frame click must come first because it clears the fields the following setters fill.
        editor.LB_CAN_FramesClick(frameRow);
        editor.setIndexText(index);
        editor.setHighPart(high);
        editor.setLowPart(low);
        editor.setWrite(write);
        return editor.Add_Mod_Reg();
    }

    StringTable strings;
    MappingEditor editor { Direction::Receive };
};

TEST_F(MappingEditorTest, CreatedRegisterShowsItsBytesAndWritesPosComp18)
{
    editor.LB_CAN_FramesClick(0);
    // Frame 0 has 4 bytes, so "None" is followed by Byte 1 to Byte 4.
    EXPECT_EQ(texts(editor.highItems(strings)), QStringList({ "None", "Byte 1", "Byte 2", "Byte 3", "Byte 4" }));
    ASSERT_EQ(create(0, "100", 1, 2), Result::Done);
    ASSERT_EQ(create(0, "101", 0, 3), Result::Done);
    EXPECT_EQ(editor.registerItems(strings), QStringList({ "100; Byte 1; Byte 2;", "101; None; Byte 3;" }));
    // The input fields keep what was typed; the register list loses its selection.
    EXPECT_EQ(editor.indexText(), "101");
    EXPECT_EQ(editor.lowPart(), 3);
    EXPECT_EQ(editor.selectedRegister(), -1);
    // PosComp matches high*16+low for these registers: 1*16+2 = 18 and 0*16+3 = 3; NrPdo is the
    // 1-based frame position.
    EXPECT_EQ(mappingFileData(editor.Lista_CAN_Frame(), Direction::Receive),
        R"(<RInfoCob><row Index="100" NrPdo="1" PosComp="18"/><row Index="101" NrPdo="1" PosComp="3"/></RInfoCob><!--SW_VERSION = 2.001-->)");
}

TEST_F(MappingEditorTest, IndexIsRefusedOutsideTheRangeAndWhenAnotherRegisterHasIt)
{
    ASSERT_EQ(create(0, "100", 1, 2), Result::Done);
    // Empty and non-numeric text are refused like 70000; 65536 is one past 65535, the largest
    // index accepted below.
    for (const char *bad : { "70000", "-5", "abc", "", "65536" })
        EXPECT_EQ(create(1, QString::fromLatin1(bad), 0, 0), Result::IndexOutOfRange) << bad;
    // The same number in another notation, on another frame.
    EXPECT_EQ(create(1, "0x64", 0, 0), Result::IndexInUse);
    // The same text on the same frame is refused as well.
    EXPECT_EQ(create(0, "100", 0, 0), Result::IndexInUse);
    EXPECT_EQ(create(2, "65535", 0, 0), Result::Done);
    // Each refusal maps to a receive-specific message entry.
    EXPECT_EQ(editor.messageEntry(Result::IndexOutOfRange), Text::RecMapErrorIndexModbusRegisterMust);
    EXPECT_EQ(editor.messageEntry(Result::IndexInUse), Text::RecMapErrorIndexModbusRegisterAlready);

    // Modify: the register's own index does not count, another's does.
    editor.LB_CAN_FramesClick(0);
    editor.LB_Modbus_RegsClick(0);
    editor.setLowPart(4);
    // Changing only the low byte keeps index 100, so the register's own index does not clash.
    EXPECT_EQ(editor.Modify_Mod_Reg(), Result::Done);
    editor.LB_CAN_FramesClick(0);
    editor.LB_Modbus_RegsClick(0);
    editor.setIndexText("65535");
    EXPECT_EQ(editor.Modify_Mod_Reg(), Result::IndexInUse);
    // The refused Modify left the register as the first Modify made it: index 100, low byte 4.
    EXPECT_EQ(editor.Lista_CAN_Frame()[0].Lista_Mod_Reg[0], (TMod_Reg { "100", 1, 4, 0 }));
}

TEST_F(MappingEditorTest, ActionsWithoutTheirSelectionDoNothing)
{
    editor.setIndexText("5");
    EXPECT_EQ(editor.Add_Mod_Reg(), Result::Ignored);
    EXPECT_EQ(editor.Modify_Mod_Reg(), Result::Ignored);
    EXPECT_EQ(editor.Delete_Mod_Reg(), Result::Ignored);
    EXPECT_EQ(editor.Copy_Mod_Reg(), Result::Ignored);
    // An out-of-range row leaves no frame selected, so no action has a frame to act on.
    editor.LB_CAN_FramesClick(7); // past the end
    EXPECT_EQ(editor.selectedFrame(), -1);
    ASSERT_EQ(create(0, "5", 0, 0), Result::Done);
    // Row 3 of a one-register list selects nothing, so Delete is ignored and the register stays.
    editor.LB_Modbus_RegsClick(3);
    EXPECT_EQ(editor.Delete_Mod_Reg(), Result::Ignored);
    EXPECT_EQ(editor.Lista_CAN_Frame()[0].Lista_Mod_Reg.size(), 1u);
}

TEST_F(MappingEditorTest, SelectionRulesAfterEachAction)
{
    ASSERT_EQ(create(1, "7", 5, 6), Result::Done);
    // Clicking the register shows it.
    editor.LB_Modbus_RegsClick(0);
    EXPECT_EQ(editor.indexText(), "7");
    EXPECT_EQ(editor.highPart(), 5);
    // Clicking a frame clears the fields and offers its bytes.
    editor.LB_CAN_FramesClick(2);
    EXPECT_EQ(editor.indexText(), "");
    EXPECT_EQ(editor.highPart(), 0);
    // Frame 2 has two bytes.
    EXPECT_EQ(texts(editor.lowItems(strings)), QStringList({ "None", "Byte 1", "Byte 2" }));
    // Delete keeps the fields as they were and loses the register selection.
    editor.LB_CAN_FramesClick(1);
    editor.LB_Modbus_RegsClick(0);
    EXPECT_EQ(editor.Delete_Mod_Reg(), Result::Done);
    EXPECT_EQ(editor.selectedRegister(), -1);
    EXPECT_EQ(editor.indexText(), "7");
    EXPECT_TRUE(editor.registerItems(strings).isEmpty());
}

TEST_F(MappingEditorTest, PasteBeforeAnyCopyEmptiesTheFieldsAndCopySurvivesTheNextOpening)
{
    editor.LB_CAN_FramesClick(1);
    editor.setIndexText("9");
    editor.setHighPart(2);
    // With nothing copied yet, paste clears the fields instead of keeping the typed values.
    editor.Paste_Mod_Reg();
    EXPECT_EQ(editor.indexText(), "");
    EXPECT_EQ(editor.highPart(), 0);
    EXPECT_EQ(editor.lowPart(), 0);

    ASSERT_EQ(create(1, "20", 3, 4), Result::Done);
    editor.LB_Modbus_RegsClick(0);
    EXPECT_EQ(editor.Copy_Mod_Reg(), Result::Done);
    // setFrames replaces the frames but keeps the copied register.
    editor.setFrames({ frame("0x100", 8) }); // the next opening
    editor.LB_CAN_FramesClick(0);
    editor.Paste_Mod_Reg();
    EXPECT_EQ(editor.indexText(), "20");
    EXPECT_EQ(editor.highPart(), 3);
    EXPECT_EQ(editor.lowPart(), 4);
    // Paste creates nothing; the copied index is still taken by nobody here.
    EXPECT_TRUE(editor.Lista_CAN_Frame()[0].Lista_Mod_Reg.empty());
    // Index 20 existed only on the old frames, so Add with the pasted values succeeds.
    EXPECT_EQ(editor.Add_Mod_Reg(), Result::Done);
}

TEST_F(MappingEditorTest, ByteAboveTheFramesDimensionIsShownAndKept)
{
    // The frame had 8 bytes when the register was made; now it has 4.
    std::vector<TCAN_Frame> frames { frame("0x181", 4) };
    // HiPart 6 lies past the frame's four bytes.
    frames[0].Lista_Mod_Reg.push_back({ "10", 6, 2, 0 });
    editor.setFrames(frames);
    editor.LB_CAN_FramesClick(0);
    EXPECT_EQ(editor.registerItems(strings), QStringList({ "10; Byte 6; Byte 2;" }));
    editor.LB_Modbus_RegsClick(0);
    EXPECT_EQ(
        texts(editor.highItems(strings)), QStringList({ "None", "Byte 1", "Byte 2", "Byte 3", "Byte 4", "Byte 6" }));
    // The extra item carries the register's own byte number, not the next position after Byte 4.
    EXPECT_EQ(editor.highItems(strings).back().value, 6);
    // The low byte is within the frame: no extra item.
    EXPECT_EQ(editor.lowItems(strings).size(), 5u);
    editor.setIndexText("11");
    // Modify with the high byte still at 6 keeps it, though the frame has only four bytes.
    EXPECT_EQ(editor.Modify_Mod_Reg(), Result::Done);
    EXPECT_EQ(editor.Lista_CAN_Frame()[0].Lista_Mod_Reg[0], (TMod_Reg { "11", 6, 2, 0 }));
    // Picking another byte replaces it.
    editor.LB_Modbus_RegsClick(0);
    editor.setHighPart(1);
    EXPECT_EQ(editor.Modify_Mod_Reg(), Result::Done);
    EXPECT_EQ(editor.Lista_CAN_Frame()[0].Lista_Mod_Reg[0].HiPart, 1);
}

TEST_F(MappingEditorTest, ADimensionAboveEightOffersEightBytes)
{
    // 20 bytes are capped at eight items plus None; a negative count gives None alone.
    editor.setFrames({ frame("0x181", 20), frame("0x182", -3) });
    editor.LB_CAN_FramesClick(0);
    EXPECT_EQ(editor.highItems(strings).size(), 9u);
    editor.LB_CAN_FramesClick(1);
    EXPECT_EQ(texts(editor.highItems(strings)), QStringList({ "None" }));
}

TEST(MappingEditorTransmit, SendFlagFollowsTheHiddenListRules)
{
    MappingEditor editor(Direction::Transmit);
    editor.setFrames({ frame("0x201", 8), frame("0x202", 8) });
    editor.LB_CAN_FramesClick(0);
    editor.setIndexText("300");
    editor.setHighPart(1);
    editor.setLowPart(2);
    editor.setWrite(1);
    ASSERT_EQ(editor.Add_Mod_Reg(), Result::Done);
    // Selecting the register sets the flag to its value; Modify keeps it.
    editor.LB_CAN_FramesClick(0);
    EXPECT_EQ(editor.write(), 0); // a frame click resets the list
    editor.LB_Modbus_RegsClick(0);
    // Selecting the register loads its flag, 1.
    EXPECT_EQ(editor.write(), 1);
    editor.setIndexText("301");
    ASSERT_EQ(editor.Modify_Mod_Reg(), Result::Done);
    // Copy, then paste on another frame: the flag comes along.
    editor.LB_CAN_FramesClick(0);
    editor.LB_Modbus_RegsClick(0);
    editor.Copy_Mod_Reg();
    editor.LB_CAN_FramesClick(1);
    EXPECT_EQ(editor.write(), 0);
    editor.Paste_Mod_Reg();
    // Paste brings the copied flag into the field.
    EXPECT_EQ(editor.write(), 1);
    editor.setIndexText("302");
    ASSERT_EQ(editor.Add_Mod_Reg(), Result::Done);
    // A register made right after a frame click has flag 0.
    editor.LB_CAN_FramesClick(1);
    editor.setIndexText("303");
    // The frame click put the flag and bytes back to 0, so register 303 gets flag 0 and no bytes.
    ASSERT_EQ(editor.Add_Mod_Reg(), Result::Done);
    // An index of the receive mapping is no concern here; within transmit it is.
    editor.setIndexText("301");
    // 301 is already taken within this transmit editor.
    EXPECT_EQ(editor.Add_Mod_Reg(), Result::IndexInUse);
    EXPECT_EQ(editor.messageEntry(Result::IndexInUse), Text::TraMapErrorIndexModbusRegisterAlready);
    EXPECT_EQ(editor.messageEntry(Result::IndexOutOfRange), Text::TraMapErrorIndexModbusRegisterMust);
    // PosComp is 18 for bytes 1 and 2 and 0 for None and None; Send_on_Write carries each
    // register's flag.
    EXPECT_EQ(mappingFileData(editor.Lista_CAN_Frame(), Direction::Transmit),
        R"(<TInfoCob><row Index="301" NrPdo="1" PosComp="18" Send_on_Write="1"/>)"
        R"(<row Index="302" NrPdo="2" PosComp="18" Send_on_Write="1"/>)"
        R"(<row Index="303" NrPdo="2" PosComp="0" Send_on_Write="0"/></TInfoCob><!--SW_VERSION = 2.001-->)");
}

} // namespace

namespace {

TEST_F(MappingEditorTest, RestoringRegistersPutsThemBackAndSelectsTheChange)
{
    ASSERT_EQ(create(0, "100", 1, 2), Result::Done);
    ASSERT_EQ(create(1, "200", 3, 4), Result::Done);
    // A snapshot taken before the delete, compared later with operator==.
    const MappingEditor::Registers before = editor.registers();
    editor.LB_CAN_FramesClick(1);
    editor.LB_Modbus_RegsClick(0);
    ASSERT_EQ(editor.Delete_Mod_Reg(), Result::Done);
    ASSERT_TRUE(editor.Lista_CAN_Frame()[1].Lista_Mod_Reg.empty());

    // Restores the snapshot and selects frame 1, register 0, filling the fields from that
    // register.
    editor.restoreRegisters(before, 1, 0);
    EXPECT_EQ(editor.registers(), before);
    EXPECT_EQ(editor.selectedFrame(), 1);
    EXPECT_EQ(editor.selectedRegister(), 0);
    EXPECT_EQ(editor.indexText(), "200"); // the input fields show the register again
    EXPECT_EQ(editor.highPart(), 3);

    // A register row of -1 selects the frame only.
    editor.restoreRegisters(before, 0, -1);
    EXPECT_EQ(editor.selectedFrame(), 0);
    EXPECT_EQ(editor.selectedRegister(), -1);
}

TEST_F(MappingEditorTest, FindGoesToTheNextCobIdOrRegisterIndexInAnyNotation)
{
    // Frames 0x181, 0x281, 0x381.
    ASSERT_EQ(create(0, "641", 0, 1), Result::Done); // 641 is 0x281 as well
    ASSERT_EQ(create(2, "0x10", 0, 1), Result::Done);
    // Clicking row -1 clears the frame selection, so the first search starts from the top.
    editor.LB_CAN_FramesClick(-1);
    // From no selection, "0x281" first meets register 641 in frame 0; from there "641" next meets
    // frame 1's Cob_ID. "$281" finds nothing after frame 1, wraps and meets register 641 again.
    // "16" matches register 0x10. "0x182" and "abc" match nothing and give -1, -1.
    const struct {
        const char *query;
        int frame;
        int reg;
    } steps[] = {
        { "0x281", 0, 0 }, // register 641 of the first frame comes before the frame 0x281
        { "641", 1, -1 },
        { "$281", 0, 0 }, // round from the top
        { "16", 2, 0 },
        { "0x182", -1, -1 },
        { "abc", -1, -1 },
    };
    // Each found position is selected so the next query searches after it; a miss leaves the
    // selection unchanged.
    for (const auto &s : steps) {
        const MappingEditor::Found found = editor.find(QString::fromLatin1(s.query));
        EXPECT_EQ(found.frame, s.frame) << s.query;
        EXPECT_EQ(found.reg, s.reg) << s.query;
        if (found.frame >= 0) {
            editor.LB_CAN_FramesClick(found.frame);
            editor.LB_Modbus_RegsClick(found.reg);
        }
    }
}

} // namespace
