#pragma once

#include "frames/TextGrid.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace mw {

// Rows as spreadsheets copy and paste them: cells separated by tabs, one line
// a row. The data columns 1 to colCount() - 1 of rows `first` to `last`, in
// the table's column order; a cell holding a tab, a line break or a leading
// quote is quoted ("" for a quote inside), as spreadsheets do.
QString gridRowsToTsv(const TextGrid &grid, int first, int last);

// Reads what a spreadsheet (or gridRowsToTsv) puts on the clipboard: lines
// end in CR LF, LF or CR; a cell starting with a quote runs to the closing
// quote and may hold tabs and line breaks; the line break after the last row
// makes no row of its own.
QList<QStringList> parseTsv(const QString &text);

// A paste of rows at a data row, planned before it changes anything so that
// the user can be asked first.
struct GridPaste {
    int firstRow = 0;
    // The rows that fit, each with one text for every data column: cells
    // beyond the table's columns are dropped, missing ones empty.
    QList<QStringList> rows;
    int overwritten = 0; // rows in use that the paste replaces
    int added = 0; // empty rows it fills
    int leftOut = 0; // rows below the table's last row

    int lastRow() const { return firstRow + int(rows.size()) - 1; }
};

GridPaste planGridPaste(const TextGrid &grid, int atRow, const QList<QStringList> &rows);

// Writes the planned rows; every row keeps its identity (it is the same
// frame with new values, as with Paste Row).
void applyGridPaste(TextGrid &grid, const GridPaste &paste);

} // namespace mw
