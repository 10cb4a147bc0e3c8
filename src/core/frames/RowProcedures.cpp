/*
 * Shared row operations of the table dialogs over a TextGrid, plus small checks used while
 * editing. Delete_Row and Insert_Row shift texts between rows and give the emptied row a new
 * identity, while Copy_Row and Paste_Row go through the RowClipboard and leave identities as they
 * are. Paste_Row asks and informs through PastePrompts, so the caller decides how the user is
 * asked.
 */
#include "frames/RowProcedures.h"

#include "Text.h"
#include "frames/RowClipboard.h"
#include "text/TextUtil.h"

#include <QList>

namespace mw {

void Delete_Row(int row, TextGrid &grid)
{
    if (row < 1 || row >= grid.rowCount())
        return;
    // Rows move up in increasing order, so each is read before it is overwritten; the deleted
    // row's texts are replaced by the row below.
    for (int r = row; r <= grid.rowCount() - 2; ++r)
        grid.moveRow(r + 1, r);
    const int last = grid.rowCount() - 1;
    grid.clearRow(last);
    // The emptied last row gets a new identity instead of keeping that of the row that stood
    // there.
    grid.renewRowId(last);
}

void Insert_Row(int row, TextGrid &grid, bool mark)
{
    if (row < 1 || row >= grid.rowCount())
        return;
    // Downward from the second last row so no row is overwritten before it moves: with data rows 1
    // to 4, inserting at 2 moves 3 to 4, then 2 to 3, and the old row 4 is lost.
    for (int r = grid.rowCount() - 2; r >= row; --r)
        grid.moveRow(r, r + 1);
    grid.clearRow(row);
    grid.renewRowId(row);
    if (mark && grid.colCount() > 1)
        grid.setCell(row, 1, QStringLiteral("Y"));
}

void Copy_Row(const TextGrid &grid, int row, RowClipboard &clipboard)
{
    clipboard.setCells(grid.rowTexts(row));
}

bool rowInUse(const TextGrid &grid, int row)
{
    for (int c = 1; c < grid.colCount(); ++c) {
        if (grid.kind(c) != ColumnKind::CheckBox && !trimBlanks(grid.cell(row, c)).isEmpty())
            return true;
    }
    return false;
}

PasteResult Paste_Row(TextGrid &grid, int row, bool copied, const RowClipboard &clipboard, const PastePrompts &prompts)
{
    if (!copied) {
        prompts.error(Text::RowsErrorCopyValidRowBefore);
        return PasteResult::NotCopied;
    }
    if (clipboard.cells().size() != grid.colCount() - 1) {
        prompts.error(Text::RowsErrorCopyValuesCopyValid);
        return PasteResult::WrongCount;
    }
    if (row < 1 || row >= grid.rowCount())
        return PasteResult::Declined;
    if (rowInUse(grid, row) && !prompts.question(Text::RowsRowAlreadyUsedDoYou))
        return PasteResult::Declined;
    // The row keeps its identity: it is the same frame with new values.
    grid.setRowTexts(row, clipboard.cells());
    return PasteResult::Pasted;
}

int Check_Default_Values(QStringView text, int count)
{
    if (text.isEmpty())
        return 0;
    QList<int> values;
    bool bad = false;
    QString rest = text.toString();
    while (!rest.isEmpty()) {
        QString piece;
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) {
            piece = rest;
            rest.clear();
        } else {
            piece = trimBlanks(QStringView(rest).left(comma));
            rest = trimBlanks(QStringView(rest).mid(comma + 1));
        }
        const std::int32_t value = intOrDefault(piece, -1);
        if (value < 0 || value > 255) {
            bad = true;
            rest.clear();
        } else {
            values.append(value);
        }
    }
    // A value out of range stops the reading, so the count decides first: with count 3, "1,300,2"
    // reads one value and gives 2; 1 comes only when the values before the bad one already number
    // `count`.
    if (values.size() != count)
        return 2;
    return bad ? 1 : 0;
}

bool Check_IP_Address(QStringView text)
{
    if (text.isEmpty())
        return true;
    bool invalid = false;
    QStringView rest = text;
    // Parts one to three end at a dot; the fourth takes all of the text that is left.
    for (int part = 0; part < 4; ++part) {
        QStringView piece;
        if (part < 3) {
            const qsizetype dot = rest.indexOf(QLatin1Char('.'));
            if (dot >= 0) {
                piece = rest.left(dot);
                rest = rest.mid(dot + 1);
            }
        } else {
            piece = rest;
        }
        const std::int32_t value = intOrDefault(piece, -1);
        if (value < 0 || value > 255)
            invalid = true;
    }
    return invalid;
}

JumpResult Jump_Next_Field(bool enabled, bool enterKey, int currentRow, int currentCol, int rowCount, int colCount)
{
    JumpResult result;
    if (!enabled || !enterKey)
        return result;
    result.consumed = true;
    if (currentRow > 0 && currentCol > 0) {
        result.moved = true;
        if (currentCol < colCount - 1) {
            result.row = currentRow;
            result.col = currentCol + 1;
        } else {
            result.col = 1;
            // Past the last data column Enter goes to column 1 of the next row, and from the last
            // row back to row 1; in the title row or the number column the key is used up without
            // moving.
            result.row = currentRow < rowCount - 1 ? currentRow + 1 : 1;
        }
    }
    return result;
}

bool Auto_Size_Col(bool enabled, int clickedRow)
{
    return enabled && clickedRow == 0;
}

} // namespace mw
