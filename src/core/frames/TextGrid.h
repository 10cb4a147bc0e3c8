#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace mw {

// What a column's cells hold and how the user edits them.
enum class ColumnKind {
    Fixed, // column 0: the row number, never edited
    Text, // free text
    List, // one of a fixed list of items
    CheckBox, // "Y" ticked, "N" not ticked, empty when never touched
};

// A table of texts: row 0 holds the column titles, column 0 the row numbers,
// data rows are 1 to rowCount() - 1 and data columns 1 to colCount() - 1.
//
// Every data row carries an identity that moves with its texts when rows are
// deleted or inserted, so that whatever refers to a row by its position (the
// register mappings refer to frames so) can follow it to its new place.
class TextGrid {
public:
    using RowId = std::uint64_t;

    // `kinds` describes every column including column 0.
    TextGrid(int rowCount, const QList<ColumnKind> &kinds);

    int rowCount() const { return m_rows; }
    int colCount() const { return int(m_kinds.size()); }
    ColumnKind kind(int col) const { return m_kinds[col]; }

    const QString &cell(int row, int col) const { return m_cells[index(row, col)]; }
    void setCell(int row, int col, const QString &text) { m_cells[index(row, col)] = text; }

    // Texts of the data columns 1 to colCount() - 1 of a row, in order.
    QStringList rowTexts(int row) const;
    void setRowTexts(int row, const QStringList &texts);
    void clearRow(int row);

    RowId rowId(int row) const { return m_ids[row]; }
    // Moves the texts and identity of data row `from` onto data row `to`.
    void moveRow(int from, int to);
    // Gives a row an identity no other row has had.
    void renewRowId(int row) { m_ids[row] = m_nextId++; }

    // Empties every data cell, writes the row numbers 1, 2, 3 ... into
    // column 0 and gives every row a new identity.
    void clearAndNumber();

    // The data rows with their identities, for undo: restoring puts back the
    // texts and identities of every data row (the titles of row 0 stay, they
    // follow the language). Identities handed out since stay unused.
    struct Snapshot {
        QStringList cells;
        QList<RowId> ids;
    };
    Snapshot snapshot() const { return { m_cells, m_ids }; }
    void restore(const Snapshot &snapshot);

private:
    int index(int row, int col) const { return row * colCount() + col; }

    int m_rows;
    QList<ColumnKind> m_kinds;
    QStringList m_cells;
    QList<RowId> m_ids;
    RowId m_nextId = 1;
};

// A text as a cell may hold it: cells end up as attribute values, and
// characters XML cannot carry would make the saved file unreadable, so they
// become blanks as they are typed or pasted.
QString gridCellText(QString text);

} // namespace mw
