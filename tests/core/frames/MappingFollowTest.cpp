/*
 * Tests that saving a frame table rewrites the register mapping file so each register's NrPdo
 * follows its frame when rows are inserted, deleted or moved, and that registers of deleted frames
 * are dropped. The SavedTable fixture writes three frames and four registers into a temporary
 * folder and opens the table before each test. The tests then edit the grid with the row
 * procedures, call save, and compare the written files byte for byte. Other cases cover edits that
 * move no frame, a mapping file that cannot be followed, formatting kept by followFrames, and
 * registers proposed before the save.
 */
#include "frames/MappingFollow.h"
#include "AppError.h"
#include "frames/FrameTable.h"
#include "frames/RowProcedures.h"
#include "io/FileIO.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace mw {
namespace {

using test::TempDir;

// Three receive frames with CobIDs 1 to 3. The trailing version comment is part of the file bytes,
// and a failed save must leave the file exactly equal to this array.
const QByteArray ThreeFrames = "<COBID><row CobID=\"1\" Dimensin=\"8\" Mnemonic=\"one\"/>"
                               "<row CobID=\"2\" Dimensin=\"8\" Mnemonic=\"two\"/>"
                               "<row CobID=\"3\" Dimensin=\"8\" Mnemonic=\"three\"/></COBID>"
                               "<!--SW_VERSION = 2.001-->";

// Registers 100 and 101 on frame 1, 200 on frame 2, 300 on frame 3.
const QByteArray Mapping = "<RInfoCob><row Index=\"100\" NrPdo=\"1\" PosComp=\"18\"/>"
                           "<row Index=\"101\" NrPdo=\"1\" PosComp=\"3\"/>"
                           "<row Index=\"200\" NrPdo=\"2\" PosComp=\"18\"/>"
                           "<row Index=\"300\" NrPdo=\"3\" PosComp=\"33\"/></RInfoCob>"
                           "<!--SW_VERSION = 2.001-->";

// Members initialise in declaration order, so dir exists before frames and mapping are written
// into it; parGen only names a path inside dir and is not written here.
struct SavedTable : ::testing::Test {
    TempDir dir;
    QString frames = dir.write(QStringLiteral("RCobDef.xml"), ThreeFrames);
    QString mapping = dir.write(QStringLiteral("RInfoCob.xml"), Mapping);
    QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    FrameTable table { FrameLayout::of(Direction::Receive, FrameVariant::Basic) };

    // Opening before each test puts the three frames in grid rows 1 to 3, the positions the later
    // save compares the edited grid against.
    void SetUp() override { table.open(parGen, frames); }
};

TEST_F(SavedTable, DeletingAFrameKeepsLaterRegistersOnTheirFrameAndRemovesItsOwn)
{
    // Frame 3 moves up to row 2, so register 300 goes from NrPdo 3 to 2 and counts as moved, while
    // register 200 on the deleted frame counts as removed; 100 and 101 stay on frame 1.
    Delete_Row(2, table.grid());
    const FrameTable::SaveResult result = table.save(frames, mapping);
    EXPECT_EQ(dir.read(QStringLiteral("RInfoCob.xml")),
        "<RInfoCob><row Index=\"100\" NrPdo=\"1\" PosComp=\"18\"/>"
        "<row Index=\"101\" NrPdo=\"1\" PosComp=\"3\"/>"
        "<row Index=\"300\" NrPdo=\"2\" PosComp=\"33\"/></RInfoCob>"
        "<!--SW_VERSION = 2.001-->");
    EXPECT_EQ(result.mapping.moved, 1);
    EXPECT_EQ(result.mapping.removed, 1);
    EXPECT_EQ(dir.read(QStringLiteral("RCobDef.xml")).count("<row "), 2);
}

TEST_F(SavedTable, InsertingAboveTheFirstFrameMovesEveryRegisterWithItsFrame)
{
    // Every frame shifts down one row, so frames 1, 2 and 3 become 2, 3 and 4 while row 1 receives
    // the new frame's texts.
    Insert_Row(1, table.grid(), false);
    table.grid().setRowTexts(1, { "9", "8", "new" });
    const FrameTable::SaveResult result = table.save(frames, mapping);
    EXPECT_EQ(dir.read(QStringLiteral("RInfoCob.xml")),
        "<RInfoCob><row Index=\"100\" NrPdo=\"2\" PosComp=\"18\"/>"
        "<row Index=\"101\" NrPdo=\"2\" PosComp=\"3\"/>"
        "<row Index=\"200\" NrPdo=\"3\" PosComp=\"18\"/>"
        "<row Index=\"300\" NrPdo=\"4\" PosComp=\"33\"/></RInfoCob>"
        "<!--SW_VERSION = 2.001-->");
    // The count is of registers, not frames: four registers change NrPdo although only three
    // frames moved.
    EXPECT_EQ(result.mapping.moved, 4);
    EXPECT_EQ(result.mapping.removed, 0);

    // The saved state is the new starting point: saving again changes nothing.
    const FrameTable::SaveResult again = table.save(frames, mapping);
    // The first save's positions are now the baseline, so nothing has moved and the mapping is
    // reported unchanged.
    EXPECT_FALSE(again.mapping.changed);
}

TEST_F(SavedTable, EditingValuesInPlaceLeavesTheMappingFileAlone)
{
    // Renaming the mnemonic of frame 2 moves no frame; the mapping file is then replaced with text
    // that is not XML, and the save still succeeds and leaves those bytes untouched.
    table.grid().setCell(2, 3, QStringLiteral("renamed"));
    QFile::remove(mapping);
    dir.write(QStringLiteral("RInfoCob.xml"), "not even XML");
    const FrameTable::SaveResult result = table.save(frames, mapping);
    EXPECT_FALSE(result.mapping.changed);
    EXPECT_EQ(dir.read(QStringLiteral("RInfoCob.xml")), "not even XML");
}

TEST_F(SavedTable, AMappingFileThatCannotFollowStopsTheWholeSave)
{
    // Deleting frame 1 forces the mapping to be followed, while the new mapping row has no NrPdo.
    Delete_Row(1, table.grid());
    dir.write(QStringLiteral("RInfoCob.xml"), "<RInfoCob><row Index=\"1\" PosComp=\"0\"/></RInfoCob>");
    try {
        table.save(frames, mapping);
        // Reached only if save returns instead of throwing.
        ADD_FAILURE();
    } catch (const AppError &e) {
        // The error points at the mapping row and names the missing attribute.
        EXPECT_EQ(e.location().row, 1);
        EXPECT_TRUE(e.message().contains("NrPdo")) << e.message().toStdString();
    }
    // The frame file still equals ThreeFrames, so the refused mapping also kept the frame rows
    // from being written.
    EXPECT_EQ(dir.read(QStringLiteral("RCobDef.xml")), ThreeFrames);

    // A comment before an empty root is refused as well, again with the frame file untouched.
    dir.write(QStringLiteral("RInfoCob.xml"), "<!--x--><RInfoCob/>");
    EXPECT_THROW(table.save(frames, mapping), AppError);
    EXPECT_EQ(dir.read(QStringLiteral("RCobDef.xml")), ThreeFrames);
}

// Calls followFrames on bytes directly to see exactly which parts of the file are rewritten.
TEST(MappingFollow, KeepsEverythingButTheRenumberedAndRemovedRowsAsWritten)
{
    // Indentation, single quotes, references, unknown attributes, CR LF and comments stay.
    const QByteArray before = "<RInfoCob>\r\n"
                              "  <row Index='1&#48;0' NrPdo=\"0x3\" PosComp=\"18\" Note='say \"hi\"'/>\r\n"
                              "  <!-- keep me -->\r\n"
                              "  <row Index=\"200\" NrPdo=\"2\" PosComp=\"18\"></row>\r\n"
                              "  <row NrPdo=\"1\" Index=\"1\" PosComp=\"0\" Extra=\"a&amp;b\"/>\r\n"
                              "  <row Index=\"9\" NrPdo=\"7\" PosComp=\"0\"/>\r\n"
                              "</RInfoCob><!--SW_VERSION = 2.001-->";
    FrameMoves moves;
    moves.newPosition = { 1, 0, 2 }; // frame 2 deleted, frame 3 moved up
    // Worked trace: the row with NrPdo 0x3 reads as frame 3, newPosition gives 2, and the row is
    // rewritten in double quotes with the Note's quotes escaped, while &#48; stays as written. The
    // frame 2 row with its end tag and the NrPdo 7 row vanish with their whole lines. The NrPdo 1
    // row keeps its attribute order and Extra untouched.
    const MappingUpdate update = followFrames(before, QStringLiteral("RInfoCob.xml"), moves);
    ASSERT_TRUE(update.changed);
    EXPECT_EQ(update.data,
        "<RInfoCob>\r\n"
        "  <row Index=\"1&#48;0\" NrPdo=\"2\" PosComp=\"18\" Note=\"say &quot;hi&quot;\"/>\r\n"
        "  <!-- keep me -->\r\n"
        "  <row NrPdo=\"1\" Index=\"1\" PosComp=\"0\" Extra=\"a&amp;b\"/>\r\n"
        "</RInfoCob><!--SW_VERSION = 2.001-->");
    // Only the 0x3 row was renumbered; the kept NrPdo 1 row needs no change and is not counted.
    EXPECT_EQ(update.moved, 1);
    EXPECT_EQ(update.removed, 2); // frame 2's register and the one that named no frame

    // With every frame in place nothing changes, even though the register on NrPdo 7 still names
    // none of the three frames.
    moves.newPosition = { 1, 2, 3 };
    EXPECT_FALSE(followFrames(before, QStringLiteral("RInfoCob.xml"), moves).changed);
}

// A transmit mapping carries a Send_on_Write attribute that must survive the renumbering.
TEST(MappingFollow, TransmitMappingsKeepTheirSendFlag)
{
    TempDir dir;
    const QString frames = dir.write(QStringLiteral("TCobDef.xml"),
        "<COBID><row CobID=\"1\" Dimensin=\"8\" Mnemonic=\"a\"/><row CobID=\"2\" Dimensin=\"8\" "
        "Mnemonic=\"b\"/></COBID>");
    const QString mapping = dir.write(QStringLiteral("TInfoCob.xml"),
        "<TInfoCob><row Index=\"5\" NrPdo=\"2\" PosComp=\"18\" Send_on_Write=\"1\"/></TInfoCob>"
        "<!--SW_VERSION = 2.001-->");
    // Transmit extended layout, so this test also covers the other table direction and variant.
    FrameTable table(FrameLayout::of(Direction::Transmit, FrameVariant::Extended));
    table.open(dir.filePath(QStringLiteral("ParGen.xml")), frames);
    // Row 2 moves to the top: cut by insert and delete, as a user would.
    Insert_Row(1, table.grid(), false);
    table.grid().moveRow(3, 1);
    Delete_Row(3, table.grid());
    // Register 5 sat on frame 2, which now occupies row 1, so only its NrPdo changes to 1 and
    // Send_on_Write is written back as it was.
    table.save(frames, mapping);
    EXPECT_EQ(dir.read(QStringLiteral("TInfoCob.xml")),
        "<TInfoCob><row Index=\"5\" NrPdo=\"1\" PosComp=\"18\" Send_on_Write=\"1\"/></TInfoCob>"
        "<!--SW_VERSION = 2.001-->");
}

} // namespace
} // namespace mw

namespace mw {
namespace {

// Registers added before the save (the DBC import's proposals) ride on their
// rows: rows deleted afterwards take them along, the rest follow their frame.
TEST_F(SavedTable, AddedRegistersFollowTheirRowsAndAreWrittenWithTheMovedOnes)
{
    // renewRowId gives rows 4 and 5 fresh identities, so they count as frames that were not in the
    // opening.
    table.grid().setRowTexts(4, { "4", "8", "four" });
    table.grid().renewRowId(4);
    table.grid().setRowTexts(5, { "5", "8", "five" });
    table.grid().renewRowId(5);
    // Proposals are tied to grid rows: 400 to the new frame in row 4, 500 to row 5, and 201 to the
    // saved frame 2.
    table.addRegister(4, QStringLiteral("400"), 2, 1);
    table.addRegister(5, QStringLiteral("500"), 0, 1);
    table.addRegister(2, QStringLiteral("201"), 0, 5);
    Delete_Row(5, table.grid()); // the proposal on it goes too
    // Frames 2, 3 and the row 4 frame become 1, 2 and 3, so 200 and 201 go to NrPdo 1, 300 to 2
    // and 400 to 3. Register 400, added with 2 and 1, is written with PosComp 33.
    Delete_Row(1, table.grid()); // registers 100 and 101 go, the others move up

    const FrameTable::SaveResult result = table.save(frames, mapping);
    EXPECT_EQ(readWholeFile(mapping),
        "<RInfoCob><row Index=\"200\" NrPdo=\"1\" PosComp=\"18\"/><row Index=\"201\" NrPdo=\"1\" PosComp=\"5\"/>"
        "<row Index=\"300\" NrPdo=\"2\" PosComp=\"33\"/><row Index=\"400\" NrPdo=\"3\" PosComp=\"33\"/>"
        "</RInfoCob><!--SW_VERSION = 2.001-->");
    // Moved and removed count only registers already in the file (200, 300 and 100, 101); 201 and
    // 400 are counted as added, and 500 appears in no count.
    EXPECT_EQ(result.mapping.moved, 2);
    EXPECT_EQ(result.mapping.removed, 2);
    EXPECT_EQ(result.mapping.added, 2);
    EXPECT_TRUE(mappingFollowMessage(result.mapping, mapping).english().endsWith(". 2 register(s) added."));
    // The save wrote all proposals, so none are left pending.
    EXPECT_EQ(table.pendingRegisterCount(), 0);

    // Added registers alone write the file too, and a fresh opening forgets
    // proposals that were never saved.
    table.addRegister(1, QStringLiteral("7"), 0, 1);
    // Reopening discards the unsaved proposal for register 7.
    table.open(parGen, frames);
    EXPECT_EQ(table.pendingRegisterCount(), 0);
    table.addRegister(3, QStringLiteral("8"), 0, 2);
    // No frame moves here, yet the proposal alone makes the save write register 8 before the
    // closing tag, on frame 3 with PosComp 2.
    const FrameTable::SaveResult second = table.save(frames, mapping);
    EXPECT_TRUE(readWholeFile(mapping).contains("<row Index=\"8\" NrPdo=\"3\" PosComp=\"2\"/></RInfoCob>"));
    // With only additions, the message names the file with native separators.
    EXPECT_EQ(mappingFollowMessage(second.mapping, mapping).english(),
        QStringLiteral("1 register(s) added to \"%1\".").arg(QDir::toNativeSeparators(mapping)));
}

} // namespace
} // namespace mw
