#pragma once

#include "Text.h"
#include "frames/TextGrid.h"

#include <QString>
#include <QStringView>
#include <functional>

namespace mw {

class RowClipboard;

// The row procedures every table dialog shares. They work on data rows and
// data columns only; the titles in row 0 and the numbers in column 0 stay.

// Moves every row below `row` up by one and empties the last row.
void Delete_Row(int row, TextGrid &grid);

// Moves `row` and every row below it down by one (the last row's texts are
// lost) and empties `row`; with `mark`, column 1 of the new row reads "Y".
void Insert_Row(int row, TextGrid &grid, bool mark);

// Replaces the clipboard with the texts of columns 1 to colCount() - 1 of `row`.
void Copy_Row(const TextGrid &grid, int row, RowClipboard &clipboard);

// What a paste asks the user and tells them.
struct PastePrompts {
    std::function<void(Text text)> error;
    std::function<bool(Text text)> question; // true for Yes
};

enum class PasteResult {
    Pasted,
    NotCopied, // entry 397 shown
    WrongCount, // entry 396 shown
    Declined, // the user answered No to entry 395
};

// Writes the clipboard into `row`. Refused when this dialog has not copied a
// row during this opening (`copied`) or when the clipboard does not fit the
// table; asks before overwriting a row that is in use, that is, one whose
// text or list cells are not all blank (check boxes never count).
PasteResult Paste_Row(TextGrid &grid, int row, bool copied, const RowClipboard &clipboard, const PastePrompts &prompts);

// True when a data cell other than a check box holds a non-blank text.
bool rowInUse(const TextGrid &grid, int row);

// The check of a "Default Values" text (already trimmed) against the frame's
// dimension: 0 accepted, 1 a value out of range, 2 wrong number of values.
int Check_Default_Values(QStringView text, int count);

// True when the text is NOT a valid IPv4 address.
bool Check_IP_Address(QStringView text);

// Enter moving on to the next cell, when the program setting asks for it.
struct JumpResult {
    bool consumed = false; // the key is used up (the view must not handle it)
    bool moved = false;
    int row = 0;
    int col = 0;
};
JumpResult Jump_Next_Field(bool enabled, bool enterKey, int currentRow, int currentCol, int rowCount, int colCount);

// A double click on the header row sizes its column to the widest text when
// the program setting asks for it.
bool Auto_Size_Col(bool enabled, int clickedRow);

} // namespace mw
