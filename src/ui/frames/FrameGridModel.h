#pragma once

#include "frames/TextGrid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <functional>

namespace mw {

// The core text grid as Qt's views see it: one model row per data row, one
// model column per grid column (column 0 holds the row numbers), the titles
// of row 0 as horizontal header. Check-box cells show a check state and
// store "Y" or "N"; list cells offer their items to the editor.
class FrameGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The item list of a list column, for the editor.
    static constexpr int ItemsRole = Qt::UserRole + 1;

    explicit FrameGridModel(TextGrid &grid, QObject *parent = nullptr);

    void setListItems(int column, const QStringList &items);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Tell the views that the grid changed behind the model's back (row
    // procedures, a new opening, new titles).
    void gridChanged();
    void titlesChanged();

    TextGrid &grid() { return m_grid; }

    // Where a user's edit of a cell goes instead of straight into the grid
    // (the dialog's undo history); it calls cellChanged() once it is in.
    using EditHandler = std::function<void(int row, int column, const QString &text)>;
    void setEditHandler(EditHandler handler) { m_editHandler = std::move(handler); }
    void cellChanged(int row, int column);

    // Cells the table's check refuses, shown in colour with the message as
    // tooltip (grid row and column).
    struct Mark {
        int row;
        int column;
        QString message;
    };
    void setMarks(const QList<Mark> &marks);
    QString markAt(int row, int column) const { return m_marks.value(key(row, column)); }
    int markCount() const { return int(m_marks.size()); }

    static QColor markColour();

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    TextGrid &m_grid;
    QList<QStringList> m_items;
    EditHandler m_editHandler;
    QHash<quint64, QString> m_marks;
};

} // namespace mw
