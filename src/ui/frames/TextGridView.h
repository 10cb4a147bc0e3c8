#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTableView>

class QTimer;

namespace mw {

class Workspace;

// Edits the cells of a text grid: a line edit for text, a drop-down list
// that opens at once for list columns, and check boxes that a click anywhere
// in the cell or the Space key toggles.
class TextGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
};

// The table of a grid dialog over a FrameGridModel. Everything works from
// the keyboard: arrows move, typing starts editing (in a list cell the list
// opens and the letters typed pick the item), Enter commits, Space toggles a
// check box, F2, Space or Alt+Down open a drop-down list.
//
// Tables that use the two grid helpers of the program settings turn them on
// with setGridHelpers(): a double click on a column title sizes the column to
// its widest text (`DoubleClickAutoSize`), and Enter moves on to the next
// cell (`EnableJumpFieldTables`).
class TextGridView : public QTableView {
    Q_OBJECT
public:
    explicit TextGridView(QWidget *parent = nullptr);

    void setGridHelpers(const Workspace *workspace) { m_workspace = workspace; }

    // Commits and closes an editor that is open, so that what was typed counts.
    void commitEdit();

    // The grid row (1-based data row) and column of the current cell; row 1
    // and column 1 when there is none.
    int currentGridRow() const;
    int currentGridColumn() const;
    void setCurrentCell(int gridRow, int column);

    // Sizes a column to its widest text (title included), without margin.
    void Auto_Size_Col(int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void openListByKey(const QModelIndex &index, QKeyEvent *event);

    const Workspace *m_workspace = nullptr;
    // A click on the selected cell edits it once no double click follows.
    // Qt's own delayed edit ignores every key typed while it waits, so a
    // person who clicks a cell and starts typing lost the first character;
    // this one gives way to a key, which then opens the editor itself.
    QTimer *m_clickEdit = nullptr;
    QPersistentModelIndex m_clickedIndex;
    bool m_pressedOnSelected = false;
};

} // namespace mw
