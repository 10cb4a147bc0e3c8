/*
 * Keeps every cell, titles and row numbers included, in one row-major list indexed as row *
 * colCount() + col, beside one identity per row. Row operations touch only columns 1 and up, so
 * column 0 keeps its numbering when texts or identities move.
 */
#include "frames/TextGrid.h"

namespace mw {

TextGrid::TextGrid(int rowCount, const QList<ColumnKind> &kinds)
    : m_rows(rowCount)
    , m_kinds(kinds)
{
    m_cells.resize(qsizetype(rowCount) * kinds.size());
    m_ids.resize(rowCount);
    clearAndNumber();
}

QStringList TextGrid::rowTexts(int row) const
{
    QStringList texts;
    texts.reserve(colCount() - 1);
    for (int c = 1; c < colCount(); ++c)
        texts.append(cell(row, c));
    return texts;
}

void TextGrid::setRowTexts(int row, const QStringList &texts)
{
    // Missing texts empty the remaining cells and extra texts are ignored: with 3 data columns and
    // {"a"}, columns 2 and 3 become empty.
    for (int c = 1; c < colCount(); ++c)
        setCell(row, c, c - 1 < texts.size() ? texts[c - 1] : QString());
}

void TextGrid::clearRow(int row)
{
    for (int c = 1; c < colCount(); ++c)
        m_cells[index(row, c)].clear();
}

void TextGrid::moveRow(int from, int to)
{
    for (int c = 1; c < colCount(); ++c)
        m_cells[index(to, c)] = m_cells[index(from, c)];
    m_ids[to] = m_ids[from];
}

void TextGrid::restore(const Snapshot &snapshot)
{
    // A snapshot taken from a grid of another size is ignored as a whole.
    if (snapshot.cells.size() != m_cells.size() || snapshot.ids.size() != m_ids.size())
        return;
    // Starting at index colCount() skips row 0, so the current titles survive.
    for (qsizetype i = colCount(); i < m_cells.size(); ++i)
        m_cells[i] = snapshot.cells[i];
    m_ids = snapshot.ids;
}

void TextGrid::clearAndNumber()
{
    for (int r = 1; r < m_rows; ++r) {
        m_cells[index(r, 0)] = QString::number(r);
        clearRow(r);
        renewRowId(r);
    }
}

QString gridCellText(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace mw
