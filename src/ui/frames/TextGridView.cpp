/*
 * Makes a QTableView edit the frame grid like a spreadsheet. TextGridDelegate opens a combo box
 * for cells whose model gives an item list, and draws and toggles check-box cells itself.
 * TextGridView converts between model rows and grid rows (grid row = model row + 1, since grid row
 * 0 is the header) and opens the editor on a click on an already selected cell after a timer. Its
 * key handling passes keys to Jump_Next_Field first and opens lists from the keyboard. commitEdit
 * lets the dialog flush an open editor before it reads or replaces the grid.
 */
#include "frames/TextGridView.h"

#include "frames/FrameGridModel.h"
#include "frames/RowProcedures.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace mw {

namespace {

bool isList(const QModelIndex &index)
{
    // A cell counts as a list when the model returns a non-empty item list for it; FrameGridModel
    // gives lists only to columns set by setListItems.
    return index.data(FrameGridModel::ItemsRole).toStringList().size() > 0;
}

bool isCheckBox(const QModelIndex &index)
{
    return index.flags().testFlag(Qt::ItemIsUserCheckable);
}

} // namespace

QWidget *TextGridDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The column title becomes the editor's accessible name.
    const QString title = index.model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString();
    if (isList(index)) {
        auto *combo = new QComboBox(parent);
        combo->addItems(index.data(FrameGridModel::ItemsRole).toStringList());
        combo->setAccessibleName(title);
        // Choosing an item ends the edit at once, as in a grid's drop-down cell.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            // createEditor is const while the commit and close signals are not, so they are
            // emitted through a non-const pointer.
            auto *self = const_cast<TextGridDelegate *>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
        });
        // The popup opens on the next event-loop pass, after the view has placed and shown the
        // editor. It is skipped when the list is already open, as openListByKey opens it itself.
        QTimer::singleShot(0, combo, [combo] {
            if (combo->isVisible() && !combo->view()->isVisible())
                combo->showPopup();
        });
        return combo;
    }
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    editor->setAccessibleName(title);
    return editor;
}

void TextGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // A cell text that is not in the list gives index -1, so the combo starts with nothing
        // chosen.
        const int at = combo->findText(index.data(Qt::EditRole).toString());
        combo->setCurrentIndex(at);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TextGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Leaving the list without a choice keeps the cell as it was.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void TextGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isCheckBox(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The check box sits in the middle of its cell.
    QStyleOptionViewItem opt = option;
    // The background, selection and focus are drawn without text or indicator. The indicator is
    // then drawn alone, centred in the cell.
    initStyleOption(&opt, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QStyleOptionViewItem box = option;
    box.rect = QRect(0, 0, style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget),
        style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget));
    box.rect.moveCenter(option.rect.center());
    // The cell's focus state is removed from the indicator, so only the cell shows focus.
    box.state = option.state & ~QStyle::State_HasFocus;
    box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

bool TextGridDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!isCheckBox(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto toggle = [&] {
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    };
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A release outside the cell, or with another button, leaves the value unchanged.
        if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint()))
            return false;
        return toggle();
    }
    case QEvent::MouseButtonPress:
    // A press is left to the view for selection. Consuming the double click stops the view from
    // opening an editor or toggling again.
    case QEvent::MouseButtonDblClick:
        // Only the release toggles; a double click must not toggle twice more.
        return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
            && event->type() == QEvent::MouseButtonDblClick;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only Space and Select toggle; other keys go on to the view's own handling.
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        return toggle();
    }
    default:
        return false;
    }
}

TextGridView::TextGridView(QWidget *parent)
    : QTableView(parent)
{
    setItemDelegate(new TextGridDelegate(this));
    // A range of cells (Shift with the arrows or a click) selects the rows that Copy takes.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A click on the selected cell edits it too, through m_clickEdit.
    setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_clickEdit = new QTimer(this);
    m_clickEdit->setSingleShot(true);
    connect(m_clickEdit, &QTimer::timeout, this, [this] {
        // The edit happens only if no editor is open and the clicked cell is still current when
        // the timer fires.
        if (state() != QAbstractItemView::EditingState && m_clickedIndex.isValid() && m_clickedIndex == currentIndex())
            edit(m_clickedIndex);
    });
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(16);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int column) {
        // mw::Auto_Size_Col decides from the double-click-autosize setting whether to resize.
        // Without a workspace the setting counts as off.
        if (mw::Auto_Size_Col(m_workspace && m_workspace->settings().DoubleClickAutoSize, 0))
            Auto_Size_Col(column);
    });
}

void TextGridView::commitEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The editor of the current cell is taken, committed to the model and then closed; without the
    // commit, closing it would drop the typed text.
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

int TextGridView::currentGridRow() const
{
    const QModelIndex index = currentIndex();
    // With no current cell both functions report grid row 1 and column 1, the first data cell.
    return index.isValid() ? index.row() + 1 : 1;
}

int TextGridView::currentGridColumn() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.column() : 1;
}

void TextGridView::setCurrentCell(int gridRow, int column)
{
    if (!model())
        return;
    // Grid rows are one above model rows, so grid row 1 is model row 0.
    const QModelIndex index = model()->index(gridRow - 1, column);
    setCurrentIndex(index);
    scrollTo(index);
}

void TextGridView::Auto_Size_Col(int column)
{
    if (!model())
        return;
    const QFontMetrics metrics(font());
    // The title is measured in the header's font and the cells in the view's font. The result
    // never falls below the header's minimum section size.
    int widest = QFontMetrics(horizontalHeader()->font())
                     .horizontalAdvance(model()->headerData(column, Qt::Horizontal).toString());
    for (int row = 0; row < model()->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(model()->index(row, column).data().toString()));
    setColumnWidth(column, std::max(widest, horizontalHeader()->minimumSectionSize()));
}

void TextGridView::mousePressEvent(QMouseEvent *event)
{
    m_clickEdit->stop();
    const QModelIndex index = indexAt(event->position().toPoint());
    // Read before the base class changes the selection, so it tells whether the cell was already
    // selected when pressed.
    m_pressedOnSelected = index.isValid() && selectionModel() && selectionModel()->isSelected(index);
    QTableView::mousePressEvent(event);
}

void TextGridView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a plain left click, released on the same current editable cell that was already
    // selected and with no editor open, starts the delayed edit.
    const bool selectedClick = m_pressedOnSelected && event->button() == Qt::LeftButton
        && event->modifiers() == Qt::NoModifier && index.isValid() && index == currentIndex()
        && state() != QAbstractItemView::EditingState && index.flags().testFlag(Qt::ItemIsEditable);
    m_pressedOnSelected = false;
    QTableView::mouseReleaseEvent(event);
    if (selectedClick) {
        m_clickedIndex = index;
        // The delay equals the double-click interval, so a second click within it arrives as a
        // double click and stops the timer.
        m_clickEdit->start(QApplication::doubleClickInterval());
    }
}

void TextGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_clickEdit->stop();
    QTableView::mouseDoubleClickEvent(event);
}

void TextGridView::openListByKey(const QModelIndex &index, QKeyEvent *event)
{
    edit(index);
    auto *combo = qobject_cast<QComboBox *>(indexWidget(index));
    if (!combo)
        return;
    // The list opens at once and the key, with every key after it, picks
    // its item by the first letters, as in the open list of a drop-down.
    combo->showPopup();
    // The key that opened the list is passed on to the popup, so it already picks an item.
    QCoreApplication::sendEvent(combo->view(), event);
}

void TextGridView::keyPressEvent(QKeyEvent *event)
{
    // A key typed right after a click on the selected cell opens the editor
    // itself, with the key in it.
    m_clickEdit->stop();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (state() != QAbstractItemView::EditingState && model()) {
        // rowCount + 1 is the grid's row count including the title row. When Jump_Next_Field
        // consumes the key, nothing else handles it.
        const JumpResult jump = Jump_Next_Field(m_workspace && m_workspace->settings().EnableJumpFieldTables, enter,
            currentGridRow(), currentGridColumn(), model()->rowCount() + 1, model()->columnCount());
        if (jump.consumed) {
            if (jump.moved)
                setCurrentCell(jump.row, jump.col);
            event->accept();
            return;
        }
        // Alt+Down and F4 open a drop-down list as they do on a combo box.
        const QModelIndex current = currentIndex();
        const bool openList = (event->key() == Qt::Key_Down && event->modifiers().testFlag(Qt::AltModifier))
            || event->key() == Qt::Key_F4;
        if (openList && current.isValid() && isList(current)) {
            edit(current);
            event->accept();
            return;
        }
        // Only printable text without Control, Alt or Meta counts as typing. Space is left out
        // because the view's own key handling gets it.
        const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint()
            && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (typed && event->key() != Qt::Key_Space && current.isValid() && isList(current)
            && current.flags().testFlag(Qt::ItemIsEditable)) {
            openListByKey(current, event);
            event->accept();
            return;
        }
    }
    // Keys the code above does not take, and every key while an editor is open, go to the normal
    // table handling.
    QTableView::keyPressEvent(event);
}

} // namespace mw
