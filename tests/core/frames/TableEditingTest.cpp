// Editing helpers of the frame tables without widgets: rows to and from
// spreadsheet text, undo snapshots, every refused cell, search.
#include "Text.h"
#include "check/ConfigurationCheck.h"
#include "frames/FrameCheck.h"
#include "frames/FrameFind.h"
#include "frames/FrameTable.h"
#include "frames/GridTsv.h"
#include "localization/StringTable.h"

#include "support/ConfigFolder.h"
#include "support/TextPrinter.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace mw {
namespace {

// Receive extended layout with eight data columns, shared by most tests here.
const FrameLayout &receiveExtended()
{
    return FrameLayout::of(Direction::Receive, FrameVariant::Extended);
}

TEST(GridTsv, ReadsWhatSpreadsheetsPutOnTheClipboard)
{
    const struct {
        const char *name;
        QString text;
        QList<QStringList> rows;
    } cases[] = {
        { "tabs and LF", "1\t8\tA\n2\t4\tB\n", { { "1", "8", "A" }, { "2", "4", "B" } } },
        { "CR LF, no line end after the last row", "1\t8\r\n2\t4", { { "1", "8" }, { "2", "4" } } },
        { "CR alone", "1\r2\r", { { "1" }, { "2" } } },
        { "empty cells kept", "\t\t\n", { { "", "", "" } } },
        { "a quoted cell holds a tab and a line break", "\"a\tb\"\t\"x\r\ny\"\n", { { "a\tb", "x\r\ny" } } },
        { "doubled quotes inside quotes", "\"say \"\"hi\"\"\"\tz\n", { { "say \"hi\"", "z" } } },
        { "a quote inside a cell is text", "5\"\t6\n", { { "5\"", "6" } } },
        { "a blank line between rows is an empty row", "1\n\n2\n", { { "1" }, { "" }, { "2" } } },
        { "nothing", "", {} },
    };
    // Cases cover quoted cells holding tabs and line breaks, doubled quotes, a quote inside a cell
    // read as text, a blank line read as an empty row, and empty input giving no rows.
    for (const auto &c : cases)
        EXPECT_EQ(parseTsv(c.text), c.rows) << c.name;
}

TEST(GridTsv, RowsGoOutAndComeBackUnchanged)
{
    const FrameLayout &layout = receiveExtended();
    TextGrid grid(FrameTableRows, layout.kinds());
    grid.setRowTexts(3, { "0x181", "2.0A (11 bits)", "8", "500", "Y", "", "1,2", "\"quoted\" text" });
    grid.setRowTexts(4, { "0x18FF0A21", "2.0B (29 bits)", "2", "0", "N", "N", "", "Tank; level" });
    // Rows 3 and 4 inclusive, each ending in a line feed.
    const QString text = gridRowsToTsv(grid, 3, 4);
    EXPECT_EQ(text.count(u'\n'), 2);
    // The fixed row-number column is not written.
    EXPECT_EQ(text.section(u'\n', 0, 0).split(u'\t').size(), layout.columns.size() - 1); // no row number
    const QList<QStringList> rows = parseTsv(text);
    ASSERT_EQ(rows.size(), 2);
    // The cell starting with a quote comes back as written, though parseTsv reads a leading quote
    // as opening a quoted cell.
    EXPECT_EQ(rows[0], grid.rowTexts(3));
    EXPECT_EQ(rows[1], grid.rowTexts(4));
}

TEST(GridTsv, APasteFitsItsRowsToTheTableAndCountsWhatItReplaces)
{
    const FrameLayout &layout = FrameLayout::of(Direction::Receive, FrameVariant::Basic); // Cob-ID, Dim, Mnemonic
    TextGrid grid(FrameTableRows, layout.kinds());
    grid.setRowTexts(248, { "5", "8", "in use" });
    // Four rows: one with five cells, one with a single cell, one with a control character, and a
    // plain one.
    const QList<QStringList> rows = parseTsv(QStringLiteral("1\t8\tA\textra\tmore\r\n2\r\n3\t4\tC\x01"
                                                            "D\r\n4\t1\tD\r\n"));
    const GridPaste paste = planGridPaste(grid, 247, rows);
    EXPECT_EQ(paste.firstRow, 247);
    EXPECT_EQ(paste.lastRow(), 250);
    // Rows 247 to 250 are targeted; only 248 was in use, so it counts as overwritten and the other
    // three as added.
    EXPECT_EQ(paste.overwritten, 1);
    EXPECT_EQ(paste.added, 3);
    EXPECT_EQ(paste.leftOut, 0);
    ASSERT_EQ(paste.rows.size(), 4);
    EXPECT_EQ(paste.rows[0], (QStringList { "1", "8", "A" })); // columns beyond the table dropped
    EXPECT_EQ(paste.rows[1], (QStringList { "2", "", "" })); // missing ones empty
    EXPECT_EQ(paste.rows[2], (QStringList { "3", "4", "C D" })); // no control characters in a cell
    const TextGrid::RowId id = grid.rowId(248);
    applyGridPaste(grid, paste);
    EXPECT_EQ(grid.rowTexts(248), (QStringList { "2", "", "" }));
    EXPECT_EQ(grid.rowTexts(250), (QStringList { "4", "1", "D" }));
    // The pasted values land in the existing row 248, whose identity stays.
    EXPECT_EQ(grid.rowId(248), id); // same frame, new values

    // From 249 only rows 249 and 250 fit, so 250 is the last data row and two pasted rows are left
    // out.
    const GridPaste tooLong = planGridPaste(grid, 249, rows);
    EXPECT_EQ(tooLong.rows.size(), 2);
    EXPECT_EQ(tooLong.leftOut, 2);
}

TEST(FrameTableState, RestoringPutsBackTextsIdentitiesAndPendingRegistersButNotTitles)
{
    FrameTable table(receiveExtended());
    TextGrid &grid = table.grid();
    grid.setCell(0, 1, "Cob-ID");
    grid.setRowTexts(1, { "1", "2.0A (11 bits)", "8" });
    table.addRegister(1, "100", 1, 2);
    // The snapshot holds row texts, row identities and the pending register 100.
    const FrameTable::State before = table.state();
    const TextGrid::RowId first = grid.rowId(1);

    grid.moveRow(1, 2);
    grid.renewRowId(1);
    grid.setCell(1, 1, "changed");
    table.addRegister(1, "101", 0, 1);
    grid.setCell(0, 1, "Cob-ID (new language)");

    // Undoes the move, the renewed identity, the edit and proposal 101, but not the title change
    // in row 0.
    table.restore(before);
    EXPECT_EQ(grid.rowTexts(1), (QStringList { "1", "2.0A (11 bits)", "8", "", "", "", "", "" }));
    EXPECT_EQ(grid.cell(2, 1), "");
    EXPECT_EQ(grid.rowId(1), first);
    EXPECT_EQ(table.pendingRegisterIndexes(), QStringList { "100" });
    // Titles are not part of the snapshot, so the newer title stays.
    EXPECT_EQ(grid.cell(0, 1), "Cob-ID (new language)");
}

TEST(FrameTableFaults, EveryRefusedCellOfARowAndTheCheckNamesTheFirst)
{
    const FrameLayout &layout = receiveExtended();
    TextGrid grid(FrameTableRows, layout.kinds());
    // Cob-ID, Type, Dimension, TimeOut, RTR, Time RTR, Default Values, Mnemonic
    grid.setRowTexts(1, { "1", "2.0A (11 bits)", "8", "0", "N", "", "", "fine" });
    // Row 2 is refused on Cob-ID (0x800 in an 11-bit row), dimension 9, timeout -1 and Time RTR 0.
    // Row 3 is refused for lacking a type and for three values on dimension 2.
    grid.setRowTexts(2, { "0x800", "2.0A (11 bits)", "9", "-1", "Y", "0", "1,2", "many" });
    grid.setRowTexts(3, { "5", "", "2", "0", "N", "", "1,2,3", "type and values" });
    grid.setRowTexts(4, { "6", "2.0B (29 bits)", "2", "0", "N", "", "", "fine" });
    // Row 5 has no Cob-ID, and this row after it is not reported: checking stops at the first
    // blank Cob-ID.
    grid.setRowTexts(6, { "0x800", "", "", "", "", "", "", "after the first blank Cob-ID" });

    QList<QPair<int, int>> cells;
    for (const FrameCheckResult &f : frameTableFaults(grid, layout, 0))
        cells.append({ f.row, f.column });
    // Row 2: Cob-ID, Dimension, TimeOut, Time RTR; the default values wait for a valid dimension.
    EXPECT_EQ(cells, (QList<QPair<int, int>> { { 2, 1 }, { 2, 3 }, { 2, 4 }, { 2, 6 }, { 3, 2 }, { 3, 7 } }));

    // Returns the first fault of the list together with its reason.
    const FrameCheckResult first = Controllo_dati(grid, layout, 0);
    EXPECT_EQ(first.row, 2);
    EXPECT_EQ(first.column, 1);
    EXPECT_EQ(first.reason, layout.cobId11);
}

// The marks of a table are the rows the whole-configuration check reports for
// its file, with the check's cell first in each row.
TEST(FrameTableFaults, MatchTheRowsOfTheWholeConfigurationCheck)
{
    StringTable strings;
    strings.Load_Default_Texts();
    test::ConfigFolder folder;
    folder.parGen("<Select_Device>DEVICE WITH ETHERNET PORT</Select_Device>");
    QByteArray rows;
    // Worked case: row 77 is both a seventh and an eleventh row, so it has a bad Cob-ID, dimension
    // 0 and three values; row 13 only has too many values for dimension 2.
    for (int r = 1; r <= 250; ++r) {
        // Every seventh row has a bad Cob-ID, every eleventh a bad dimension and default values.
        const QByteArray cob = r % 7 == 0 ? "0x800" : QByteArray::number(r);
        const QByteArray dim = r % 11 == 0 ? "0" : "2";
        const QByteArray values = r % 11 == 0 || r % 13 == 0 ? "1,2,3" : "1,2";
        rows += "<row CobID=\"" + cob + "\" CobType=\"2.0A (11 bits)\" Dimensin=\"" + dim
            + "\" TimeOut_Time=\"0\" TimeOut=\"N\" RTR=\"N\" TimeRTR=\"\" DefaultValues=\"" + values
            + "\" Mnemonic=\"m\"/>";
    }
    folder.receiveFrames(rows);

    FrameTable table(receiveExtended());
    table.open(folder.filePath("ParGen.xml"), folder.filePath("RCobDef.xml"));
    // Faults come ordered by column within a row, so the first one seen for a row is its lowest
    // column.
    QMap<int, int> marked; // row -> first marked column
    for (const FrameCheckResult &f : frameTableFaults(table.grid(), table.layout(), table.canType())) {
        if (!marked.contains(f.row))
            marked.insert(f.row, f.column);
    }
    QMap<int, int> reported;
    // insert replaces earlier entries, so this map holds the last error reported for each row of
    // RCobDef.xml.
    for (const Finding &f : checkConfiguration(folder.path()).findings) {
        if (f.fileName() == "RCobDef.xml" && f.isError())
            reported.insert(f.location.row, f.location.column);
    }
    // Guards against both maps being empty and matching trivially.
    EXPECT_FALSE(marked.isEmpty());
    EXPECT_EQ(marked, reported);
}

TEST(FrameFind, FindsACobIdInAnyNotationOrAMnemonicRoundFromTheCursor)
{
    const FrameLayout &layout = receiveExtended();
    TextGrid grid(FrameTableRows, layout.kinds());
    grid.setRowTexts(2, { "0x64", "", "", "", "", "", "", "Pump" });
    grid.setRowTexts(5, { "$1F", "", "", "", "", "", "", "Motor speed" });
    grid.setRowTexts(9, { "100", "", "", "", "", "", "", "Motor status" });
    const int cob = layout.column(FrameField::CobId);
    const int mnemonic = layout.column(FrameField::Mnemonic);
    const struct {
        const char *query;
        int after;
        FoundCell found;
    } cases[] = {
        { "100", 0, { 2, cob } }, // 0x64
        { "100", 2, { 9, cob } },
        { "0x64", 9, { 2, cob } }, // round from the top
        { "31", 0, { 5, cob } },
        { "motor", 5, { 9, mnemonic } },
        { "MOTOR", 9, { 5, mnemonic } },
        { "0x65", 0, { 0, 0 } },
        { "  ", 0, { 0, 0 } },
    };
    for (const auto &c : cases) {
        // Search starts after row after and wraps to the top. Cob-IDs match by value in any
        // notation, so 100 finds 0x64 and 31 finds $1F; mnemonics match case-insensitively by
        // part. No match, or a blank query, gives row and column 0.
        const FoundCell found = findFrame(grid, layout, QString::fromLatin1(c.query), c.after);
        EXPECT_EQ(found.row, c.found.row) << c.query << " after " << c.after;
        EXPECT_EQ(found.column, c.found.column) << c.query << " after " << c.after;
    }
}

} // namespace
} // namespace mw
