#include "frames/FrameGridModel.h"

namespace mw {

namespace {

// Cells end up as attribute values; characters XML cannot carry would make
// the saved file unreadable, so they become blanks as they are typed or pasted.
QString cellText(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

FrameGridModel::FrameGridModel(TextGrid &grid, QObject *parent)
    : QAbstractTableModel(parent)
    , m_grid(grid)
{
    m_items.resize(grid.colCount());
}

void FrameGridModel::setListItems(int column, const QStringList &items)
{
    m_items[column] = items;
}

int FrameGridModel::rowCount(const QModelIndex &parent) const
{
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
    default:
        return {};
    }
}

bool FrameGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() == 0)
        return false;
    const int r = index.row() + 1;
    const int c = index.column();
    QString text;
    if (m_grid.kind(c) == ColumnKind::CheckBox) {
        if (role == Qt::CheckStateRole)
            text = value.toInt() == Qt::Checked ? QStringLiteral("Y") : QStringLiteral("N");
        else if (role == Qt::EditRole)
            text = cellText(value.toString());
        else
            return false;
    } else if (role == Qt::EditRole) {
        text = cellText(value.toString());
    } else {
        return false;
    }
    if (m_grid.cell(r, c) == text)
        return true;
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
    return section + 1;
}

void FrameGridModel::gridChanged()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void FrameGridModel::titlesChanged()
{
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

} // namespace mw
