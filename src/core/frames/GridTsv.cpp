/*
 * Converts the table's data rows to and from tab-separated text as spreadsheets put it on the
 * clipboard, and plans and applies a paste of such text. A paste runs parseTsv, then
 * planGridPaste, which only shapes and counts the rows so that the user can be asked, then
 * applyGridPaste, which writes them.
 */
#include "frames/GridTsv.h"

#include "frames/RowProcedures.h"

#include <algorithm>

namespace mw {

namespace {

QString tsvCell(const QString &text)
{
    // Only a leading quote forces quoting, because parseTsv treats a quote as special only at the
    // start of a cell: a"b goes out as is, "x as """x".
    const bool quote = text.startsWith(u'"') || text.contains(u'\t') || text.contains(u'\n') || text.contains(u'\r');
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString gridRowsToTsv(const TextGrid &grid, int first, int last)
{
    QString text;
    // Row 0 holds the titles and column 0 the numbers, so both are skipped; a `first` below 1
    // starts at 1 and `last` is clipped to the grid. Every row ends in a line break, which
    // parseTsv turns into no extra row.
    for (int r = std::max(first, 1); r <= last && r < grid.rowCount(); ++r) {
        for (int c = 1; c < grid.colCount(); ++c) {
            if (c > 1)
                text += u'\t';
            text += tsvCell(grid.cell(r, c));
        }
        text += u'\n';
    }
    return text;
}

QList<QStringList> parseTsv(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool rowOpen = false; // something of the current line has been read
    auto endRow = [&] {
        row.append(cell);
        cell.clear();
        rows.append(row);
        row.clear();
        rowOpen = false;
    };
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'"' && cell.isEmpty()) {
            // A quoted cell: up to the quote that is not doubled; what follows
            // it up to the next separator still belongs to the cell.
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        cell += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell += text.at(i++);
            }
            rowOpen = true;
            continue;
        }
        if (c == u'\t') {
            row.append(cell);
            cell.clear();
            rowOpen = true;
            ++i;
        } else if (c == u'\r' || c == u'\n') {
            // A line end always closes a row, so an empty line gives a row with one empty cell:
            // "a\n\nb" reads as [a], [""], [b].
            endRow();
            i += (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') ? 2 : 1;
        } else {
            cell += c;
            rowOpen = true;
            ++i;
        }
    }
    if (rowOpen)
        endRow();
    return rows;
}

GridPaste planGridPaste(const TextGrid &grid, int atRow, const QList<QStringList> &rows)
{
    GridPaste paste;
    paste.firstRow = atRow;
    const int dataColumns = grid.colCount() - 1;
    for (const QStringList &source : rows) {
        // The target row advances only with planned rows, so once one falls outside the grid every
        // later one does too: with data rows 1 to 9, four rows pasted at 8 fill rows 8 and 9 and
        // leave out 2.
        const int row = atRow + int(paste.rows.size());
        if (row < 1 || row >= grid.rowCount()) {
            ++paste.leftOut;
            continue;
        }
        QStringList cells;
        cells.reserve(dataColumns);
        for (int c = 0; c < dataColumns; ++c)
            cells.append(c < source.size() ? gridCellText(source[c]) : QString());
        paste.rows.append(cells);
        if (rowInUse(grid, row))
            ++paste.overwritten;
        else
            ++paste.added;
    }
    return paste;
}

void applyGridPaste(TextGrid &grid, const GridPaste &paste)
{
    for (qsizetype i = 0; i < paste.rows.size(); ++i)
        grid.setRowTexts(paste.firstRow + int(i), paste.rows[i]);
}

} // namespace mw
