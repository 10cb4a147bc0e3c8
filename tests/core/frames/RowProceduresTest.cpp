/*
 * Tests the row procedures on a small TextGrid. Delete_Row and Insert_Row shift rows together with
 * their identities while column 0 keeps numbering positions 1 to 6. Copy_Row and Paste_Row pass
 * cells through a RowClipboard and ask or report through PastePrompts callbacks. Tables of cases
 * drive the checks of default value lists, IP addresses, Enter-key navigation and automatic column
 * sizing.
 */
#include "frames/RowProcedures.h"
#include "Text.h"
#include "frames/RowClipboard.h"
#include "support/TextPrinter.h"

#include <gtest/gtest.h>

namespace mw {
namespace {

// Six data rows; columns: number, text, check box, text.
TextGrid smallGrid()
{
    // Row 0 is the title row the helpers skip, and column 0 holds the row number, so setRowTexts
    // and rowTexts deal with the three texts of columns 1 to 3.
    return TextGrid(7, { ColumnKind::Fixed, ColumnKind::Text, ColumnKind::CheckBox, ColumnKind::Text });
}

// Writes id<r>, a ticked check box and m<r> into rows 1 to rows; rows beyond stay empty.
void fill(TextGrid &grid, int rows)
{
    for (int r = 1; r <= rows; ++r)
        grid.setRowTexts(r, { QStringLiteral("id%1").arg(r), QStringLiteral("Y"), QStringLiteral("m%1").arg(r) });
}

// Collects column 1 of the data rows, skipping title row 0.
QStringList column1(const TextGrid &grid)
{
    QStringList texts;
    for (int r = 1; r < grid.rowCount(); ++r)
        texts.append(grid.cell(r, 1));
    return texts;
}

// Column 0 must still read 1 to 6 after any shift, showing the numbers belong to positions rather
// than to moved rows.
QStringList numbers(const TextGrid &grid)
{
    QStringList texts;
    for (int r = 1; r < grid.rowCount(); ++r)
        texts.append(grid.cell(r, 0));
    return texts;
}

TEST(RowProcedures, DeleteMovesLaterRowsUpWithTheirIdentityAndEmptiesTheLast)
{
    TextGrid grid = smallGrid();
    fill(grid, 5);
    const TextGrid::RowId id4 = grid.rowId(4);
    const TextGrid::RowId id5 = grid.rowId(5);
    // With five filled rows, rows 4 and 5 move up to 3 and 4 keeping their RowIds, and row 5 is
    // left empty.
    Delete_Row(3, grid);
    EXPECT_EQ(column1(grid), (QStringList { "id1", "id2", "id4", "id5", "", "" }));
    EXPECT_EQ(grid.rowTexts(5), (QStringList { "", "", "" }));
    EXPECT_EQ(numbers(grid), (QStringList { "1", "2", "3", "4", "5", "6" }));
    EXPECT_EQ(grid.rowId(3), id4);
    EXPECT_EQ(grid.rowId(4), id5);

    // Deleting the last row only empties it.
    grid.setRowTexts(6, { "last", "N", "x" });
    // Nothing lies below the last row, so only its texts are cleared.
    Delete_Row(6, grid);
    EXPECT_EQ(grid.rowTexts(6), (QStringList { "", "", "" }));
}

TEST(RowProcedures, InsertLosesTheLastRowAndEmptiesTheNewOne)
{
    TextGrid grid = smallGrid();
    fill(grid, 6);
    const TextGrid::RowId id2 = grid.rowId(2);
    // Rows 2 to 5 shift to 3 to 6 and the id6 row is pushed out of the grid; row 2 gets a new
    // RowId.
    Insert_Row(2, grid, false);
    EXPECT_EQ(column1(grid), (QStringList { "id1", "", "id2", "id3", "id4", "id5" }));
    EXPECT_EQ(grid.rowId(3), id2);
    EXPECT_NE(grid.rowId(2), id2);
    EXPECT_EQ(numbers(grid), (QStringList { "1", "2", "3", "4", "5", "6" }));

    // With the third argument true the new row is not blank: its first text reads Y.
    Insert_Row(1, grid, true);
    EXPECT_EQ(grid.rowTexts(1), (QStringList { "Y", "", "" }));
}

// The prompts record every error and question; the question callback returns answer, so a test can
// pick Yes or No.
struct PasteFixture : ::testing::Test {
    TextGrid grid = smallGrid();
    RowClipboard clipboard;
    QList<Text> errors;
    QList<Text> questions;
    bool answer = false;
    PastePrompts prompts { [this](Text t) { errors.append(t); },
        [this](Text t) {
            questions.append(t);
            return answer;
        } };
};

TEST_F(PasteFixture, WithoutCopyInThisOpeningIsRefusedEvenWhenTheClipboardHoldsARow)
{
    clipboard.setCells({ "a", "Y", "b" });
    // The boolean false stands for no copy in this opening, and the paste is refused with the grid
    // untouched although the clipboard holds a fitting row.
    EXPECT_EQ(Paste_Row(grid, 1, false, clipboard, prompts), PasteResult::NotCopied);
    EXPECT_EQ(errors, QList<Text> { Text::RowsErrorCopyValidRowBefore });
    EXPECT_EQ(grid.rowTexts(1), (QStringList { "", "", "" }));
}

TEST_F(PasteFixture, ARowOfAnotherTableDoesNotFit)
{
    clipboard.setCells({ "a", "b" });
    // Two cells cannot fill three columns, so the paste is refused with an error.
    EXPECT_EQ(Paste_Row(grid, 1, true, clipboard, prompts), PasteResult::WrongCount);
    EXPECT_EQ(errors, QList<Text> { Text::RowsErrorCopyValuesCopyValid });
}

TEST_F(PasteFixture, CheckBoxesAloneDoNotMakeARowUsed)
{
    // Row 2 holds only a blank text and a ticked box, which the paste treats as unused: no
    // question is asked.
    grid.setRowTexts(2, { " ", "Y", "" });
    Copy_Row(grid, 1, clipboard); // an empty row copies all the same
    EXPECT_EQ(clipboard.cells(), (QStringList { "", "", "" }));
    clipboard.setCells({ "a", "N", "b" });
    EXPECT_EQ(Paste_Row(grid, 2, true, clipboard, prompts), PasteResult::Pasted);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(grid.rowTexts(2), (QStringList { "a", "N", "b" }));
    // The clipboard keeps its row for further pastes.
    EXPECT_EQ(Paste_Row(grid, 3, true, clipboard, prompts), PasteResult::Pasted);
    EXPECT_EQ(grid.rowTexts(3), (QStringList { "a", "N", "b" }));
}

TEST_F(PasteFixture, AUsedRowIsOverwrittenOnlyAfterYes)
{
    fill(grid, 2);
    Copy_Row(grid, 1, clipboard);
    const TextGrid::RowId id2 = grid.rowId(2);
    answer = false;
    // Answering No leaves row 2 as it was, after one question.
    EXPECT_EQ(Paste_Row(grid, 2, true, clipboard, prompts), PasteResult::Declined);
    EXPECT_EQ(questions, QList<Text> { Text::RowsRowAlreadyUsedDoYou });
    EXPECT_EQ(grid.cell(2, 1), "id2");
    answer = true;
    // After Yes the texts are replaced, but the row keeps its RowId.
    EXPECT_EQ(Paste_Row(grid, 2, true, clipboard, prompts), PasteResult::Pasted);
    EXPECT_EQ(grid.cell(2, 1), "id1");
    EXPECT_EQ(grid.rowId(2), id2); // same frame, new values
}

TEST(RowProcedures, CheckDefaultValues)
{
    const struct {
        const char *text;
        int count;
        int result;
    } cases[] = {
        { "", 0, 0 },
        { "", 8, 0 },
        { "1, 2 ,3", 3, 0 },
        { "1,2,", 2, 0 },
        { "1,2,3", 2, 2 },
        { "1,300", 2, 2 },
        { "1,2,300", 2, 1 },
        { "1,,2", 3, 2 },
        { "0x10,255", 2, 0 },
        { "$FF,x0", 2, 0 },
        { "-1", 1, 2 },
        { "256", 0, 1 },
        { "1 ", 1, 2 }, // trailing blank: not an integer
        { "abc", 1, 2 },
    };
    // Each case prints its text and count on failure. Per the cases, an empty list passes for any
    // count, 0x and $ prefixes are accepted, and a trailing blank or a word fails.
    for (const auto &c : cases)
        EXPECT_EQ(Check_Default_Values(QString::fromLatin1(c.text), c.count), c.result) << c.text << " / " << c.count;
}

TEST(RowProcedures, CheckIpAddress)
{
    const struct {
        const char *text;
        bool invalid;
    } cases[] = {
        { "192.168.0.1", false },
        { "0.0.0.0", false },
        { "255.255.255.255", false },
        { "0x7F.0.0.1", false },
        { "", true },
        { "192.168.0", true },
        { "192.168.0.1.5", true },
        { "256.1.1.1", true },
        { "a.b.c.d", true },
        { "1.2.3.-1", true },
        { "1..2.3", true },
    };
    // Per the cases, hex parts such as 0x7F pass, while fewer or more than four parts, an empty
    // part, a negative part or a part above 255 are invalid.
    for (const auto &c : cases)
        EXPECT_EQ(Check_IP_Address(QString::fromLatin1(c.text)), c.invalid) << c.text;
}

TEST(RowProcedures, JumpNextField)
{
    const struct {
        bool enabled;
        bool enter;
        int row, col;
        bool consumed, moved;
        int toRow, toCol;
    } cases[] = {
        { true, true, 2, 1, true, true, 2, 2 },
        { true, true, 2, 3, true, true, 3, 1 }, // last column: next row
        { true, true, 6, 3, true, true, 1, 1 }, // last cell: back to the first
        { true, true, 0, 2, true, false, 0, 0 }, // not a data cell: Enter is still used up
        { true, false, 2, 1, false, false, 0, 0 },
        { false, true, 2, 1, false, false, 0, 0 },
    };
    for (const auto &c : cases) {
        // The grid here is 7 rows by 4 columns, so data cells span rows 1 to 6 and columns 1 to 3;
        // Enter moves right, then to the next row, and wraps from 6,3 to 1,1.
        const JumpResult r = Jump_Next_Field(c.enabled, c.enter, c.row, c.col, 7, 4);
        EXPECT_EQ(r.consumed, c.consumed) << c.row << "," << c.col;
        EXPECT_EQ(r.moved, c.moved) << c.row << "," << c.col;
        // The target is only checked when a move happened.
        if (c.moved) {
            EXPECT_EQ(r.row, c.toRow);
            EXPECT_EQ(r.col, c.toCol);
        }
    }
    // Only an enabled call for column 0 asks for automatic sizing.
    EXPECT_TRUE(Auto_Size_Col(true, 0));
    EXPECT_FALSE(Auto_Size_Col(true, 3));
    EXPECT_FALSE(Auto_Size_Col(false, 0));
}

} // namespace
} // namespace mw
