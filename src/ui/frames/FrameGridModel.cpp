/*
 * Presents a TextGrid as a Qt table model. Grid row 0 holds the column titles and becomes the
 * horizontal header, so model row r is grid row r + 1. Edits pass through setData, which either
 * hands the new text to an edit handler or writes the grid itself. Whoever changes the grid
 * directly calls gridChanged, cellChanged or titlesChanged. A separate set of marks, keyed by grid
 * row and column, tints cells and supplies their tooltips.
 */
#include "frames/FrameGridModel.h"

#include <QColor>

namespace mw {

FrameGridModel::FrameGridModel(TextGrid &grid, QObject *parent)
    : QAbstractTableModel(parent)
    , m_grid(grid)
{
    // There is one item list per grid column. setListItems indexes it unchecked, so its column
    // must be below the column count the grid had here.
    m_items.resize(grid.colCount());
}

void FrameGridModel::setListItems(int column, const QStringList &items)
{
    m_items[column] = items;
}

int FrameGridModel::rowCount(const QModelIndex &parent) const
{
    // The title row is not a data row, so a grid holding only titles shows 0 rows.
    return parent.isValid() ? 0 : m_grid.rowCount() - 1;
}

int FrameGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid.colCount();
}

QVariant FrameGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The +1 skips the title row; every lookup below, marks included, uses grid rows.
    const int r = index.row() + 1;
    const int c = index.column();
    const QString &text = m_grid.cell(r, c);
    const bool checkBox = m_grid.kind(c) == ColumnKind::CheckBox;
    switch (role) {
    case Qt::DisplayRole:
        return checkBox ? QVariant() : QVariant(text);
    case Qt::EditRole:
        return text;
    case Qt::AccessibleTextRole:
        return text;
    case Qt::CheckStateRole:
        if (checkBox)
            return text == QLatin1String("Y") ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (checkBox || c == 0)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case ItemsRole:
        return m_items[c];
    case Qt::BackgroundRole:
        // Any mark present colours the cell. The same entry's message becomes the tooltip, and the
        // tooltip is empty when there is no mark.
        if (const auto mark = m_marks.constFind(key(r, c)); mark != m_marks.cend())
            return markColour();
        return {};
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
        return m_marks.value(key(r, c));
    default:
        return {};
    }
}

bool FrameGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Column 0 is never written through the model, whatever its kind.
    if (!index.isValid() || index.column() == 0)
        return false;
    const int r = index.row() + 1;
    const int c = index.column();
    QString text;
    if (m_grid.kind(c) == ColumnKind::CheckBox) {
        if (role == Qt::CheckStateRole)
            text = value.toInt() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N");
        else if (role == Qt::EditRole)
            text = gridCellText(value.toString());
        else
            return false;
    } else if (role == Qt::EditRole) {
        text = gridCellText(value.toString());
    } else {
        return false;
    }
    // Unchanged text counts as success without calling the handler or emitting a signal.
    if (m_grid.cell(r, c) == text)
        return true;
    // With a handler set, the model neither writes the grid nor emits dataChanged; the handler's
    // side must then call cellChanged or gridChanged.
    if (m_editHandler) {
        m_editHandler(r, c, text);
        return true;
    }
    m_grid.setCell(r, c, text);
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags FrameGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (m_grid.kind(index.column())) {
    case ColumnKind::Fixed:
        break;
    case ColumnKind::CheckBox:
        f |= Qt::ItemIsUserCheckable;
        break;
    case ColumnKind::Text:
    case ColumnKind::List:
        f |= Qt::ItemIsEditable;
        break;
    }
    return f;
}

QVariant FrameGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_grid.colCount() ? QVariant(m_grid.cell(0, section)) : QVariant();
    // Vertical headers number from 1, which matches the grid row of each data row.
    return section + 1;
}

void FrameGridModel::gridChanged()
{
    // With no data rows, nothing is emitted, since index(-1, ...) would be invalid.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void FrameGridModel::cellChanged(int row, int column)
{
    // `row` is a grid row, so the title row is subtracted to reach the model row.
    const QModelIndex at = index(row - 1, column);
    emit dataChanged(at, at);
}

QColor FrameGridModel::markColour()
{
    return QColor(255, 190, 190);
}

void FrameGridModel::setMarks(const QList<Mark> &marks)
{
    QHash<quint64, QString> next;
    next.reserve(marks.size());
    for (const Mark &m : marks)
        next.insert(key(m.row, m.column), m.message);
    if (next == m_marks)
        return;
    // Repaint the rows between the first and the last mark that came or went.
    int first = rowCount();
    int last = -1;
    // The mark key holds the grid row in its upper 32 bits. For example, a new mark at grid row 5
    // changes model row 4, so first and last become 4 and only that row repaints.
    const auto widen = [&](const QHash<quint64, QString> &a, const QHash<quint64, QString> &b) {
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            if (b.value(it.key()) != it.value()) {
                const int row = int(it.key() >> 32) - 1;
                first = std::min(first, row);
                last = std::max(last, row);
            }
        }
    };
    // Comparing both ways catches marks that were added as well as marks that were removed or
    // changed.
    widen(m_marks, next);
    widen(next, m_marks);
    m_marks = std::move(next);
    // A change found in widen always yields last >= first; the check stops an invalid range from
    // being emitted.
    if (last >= first && last >= 0)
        emit dataChanged(index(first, 0), index(last, columnCount() - 1),
            { Qt::BackgroundRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole });
}

void FrameGridModel::titlesChanged()
{
    // Call this after grid row 0, the titles, changes; every horizontal section is refreshed.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

} // namespace mw
