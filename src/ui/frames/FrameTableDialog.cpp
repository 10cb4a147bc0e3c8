/*
 * Drives one frame table dialog, configured by its FrameLayout, over a FrameTable whose TextGrid
 * the FrameGridModel shows in a TextGridView. FormShow reads the files on each opening. The
 * buttons, edit actions and imports each change the grid, record the state before and after as one
 * undo step, then call gridChanged() and refreshMarks() so the view and the fault colours follow.
 * OK runs the table check before anything is written. The four TF* classes only choose direction
 * and variant.
 */
#include "frames/FrameTableDialog.h"

#include "AppError.h"
#include "dbc/TFImportDbc.h"
#include "eds/TFImportEds.h"
#include "frames/FrameFind.h"
#include "frames/FrameGridModel.h"
#include "frames/GridTsv.h"
#include "frames/RowClipboard.h"
#include "frames/RowProcedures.h"
#include "frames/TextGridView.h"
#include "localization/StringTable.h"
#include "shell/AppContext.h"
#include "shell/Prompter.h"
#include "shell/UndoStep.h"
#include "widgets/FindBar.h"
#include "widgets/ImageButton.h"
#include "workspace/Workspace.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QUndoStack>

namespace mw {

namespace {

constexpr int ButtonLeft = 8;
// The search field sits in the right of the title panel, beside the description.
constexpr int FindWidth = 250;
constexpr int FindHeight = 24;
constexpr int FindTop = 36;
constexpr int ButtonStep = DialogFrame::ButtonWidth + 8;

ImageButton *rowButton(const char *name, QWidget *parent)
{
    auto *button = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

// Gives the singular text for exactly one row and the counted text otherwise, so 1 reads as "one
// row" and 3 fills the number into EditRows.
QString rowCount(const StringTable &strings, int count)
{
    return count == 1 ? strings[Txt::EditOneRow] : strings[Txt::EditRows].arg(count);
}

// Asked before a paste of several rows.
QString pasteQuestion(const StringTable &strings, int pasted, int atRow, int overwritten, int added, int leftOut)
{
    // The first figure is every clipboard row, pasted plus left out. For example, 5 rows with 2
    // left out say 5, not 3.
    QStringList parts { strings[Txt::EditPasteQuestion]
                            .arg(rowCount(strings, pasted + leftOut))
                            .arg(atRow)
                            .arg(rowCount(strings, overwritten), rowCount(strings, added)) };
    // The left-out sentence is only added when some rows do not fit, so a plain paste asks just
    // the main question and the closing one.
    if (leftOut > 0)
        parts << strings[Txt::EditPasteLeftOut].arg(rowCount(strings, leftOut));
    parts << strings[Txt::EditPasteContinue];
    return parts.join(u' ');
}

} // namespace

// m_table is built from the layout before the body runs, so m_table.grid() already exists when the
// model is created on it.
FrameTableDialog::FrameTableDialog(AppContext &context, const FrameLayout &layout, const char *name, QWidget *parent)
    : DialogFrame(context, parent)
    , m_table(layout)
{
    setObjectName(QLatin1String(name));
    setClientSize(layout.clientSize, false);

    ASG = new TextGridView(this);
    ASG->setObjectName(QStringLiteral("ASG"));
    m_model = new FrameGridModel(m_table.grid(), this);
    // Column 0 holds the row numbers, so only a type column above 0 counts as present and gets the
    // two frame types as its drop-down list.
    if (const int type = layout.column(FrameField::Type); type > 0)
        m_model->setListItems(type, { FrameType11, FrameType29 });
    ASG->setModel(m_model);
    for (int c = 0; c < layout.columns.size(); ++c)
        ASG->setColumnWidth(c, layout.columns[c].width);
    // The table fills the client area between the title panel and the button bar.
    const int tableHeight = layout.clientSize.height() - TitleHeight - ButtonBarHeight;
    ASG->setGeometry(0, TitleHeight, layout.clientSize.width(), tableHeight);

    // OK and Cancel take the first two slots. placeRowButtons starts the row buttons two steps
    // right of ButtonLeft.
    placeButtons(ButtonLeft, ButtonLeft + ButtonStep);
    Btn_DelRow = rowButton("Btn_DelRow", P_Button);
    Btn_InsRow = rowButton("Btn_InsRow", P_Button);
    QList<ImageButton *> rowButtons { Btn_DelRow, Btn_InsRow };
    // Copy Row and Paste Row exist only for layouts with a row clipboard. Otherwise both pointers
    // stay null, and Set_Lang checks Btn_CopyRow before using them.
    if (layout.hasRowClipboard()) {
        Btn_CopyRow = rowButton("Btn_CopyRow", P_Button);
        Btn_PasteRow = rowButton("Btn_PasteRow", P_Button);
        rowButtons << Btn_CopyRow << Btn_PasteRow;
        connect(Btn_CopyRow, &QAbstractButton::clicked, this, &FrameTableDialog::Btn_CopyRowClick);
        connect(Btn_PasteRow, &QAbstractButton::clicked, this, &FrameTableDialog::Btn_PasteRowClick);
    }
    Btn_Import_DBC = rowButton("Btn_Import_DBC", P_Button);
    Btn_Import_EDS = rowButton("Btn_Import_EDS", P_Button);
    rowButtons << Btn_Import_DBC << Btn_Import_EDS;
    connect(Btn_Import_DBC, &QAbstractButton::clicked, this, &FrameTableDialog::Btn_Import_DBCClick);
    connect(Btn_Import_EDS, &QAbstractButton::clicked, this, &FrameTableDialog::Btn_Import_EDSClick);
    // The list keeps the order in which the buttons were made. It drives both their placement and
    // their tab order.
    m_rowButtons = rowButtons;
    connect(Btn_OK, &QAbstractButton::clicked, this, &FrameTableDialog::Btn_OKClick);
    connect(Btn_DelRow, &QAbstractButton::clicked, this, &FrameTableDialog::Btn_DelRowClick);
    connect(Btn_InsRow, &QAbstractButton::clicked, this, &FrameTableDialog::Btn_InsRowClick);

    enableUndo();
    // A user's edit comes here from the model instead of going into the grid. The old text is read
    // first, so the undo step can put it back, and the new text is then set without moving the
    // cursor.
    m_model->setEditHandler([this](int row, int column, const QString &text) {
        const QString before = m_table.grid().cell(row, column);
        undoStack()->push(new UndoStep(
            m_strings[Txt::StepEditCell], [=, this] { setCellText(row, column, before, true); },
            [=, this] { setCellText(row, column, text, true); }));
        setCellText(row, column, text, false);
    });
    // The actions start without text; Set_Lang gives them their captions in the current language.
    A_Copy_Rows = addEditAction(QString(), { QKeySequence::Copy });
    A_Paste_Rows = addEditAction(QString(), { QKeySequence::Paste });
    A_Find = addEditAction(QString(), { QKeySequence::Find });
    connect(A_Copy_Rows, &QAction::triggered, this, &FrameTableDialog::copyRows);
    connect(A_Paste_Rows, &QAction::triggered, this, &FrameTableDialog::pasteRows);
    // The table's context menu is built from its actions in this order, with separators between
    // the undo, clipboard and find groups.
    ASG->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    auto *separator2 = new QAction(this);
    separator2->setSeparator(true);
    ASG->addActions({ undoAction(), redoAction(), separator, A_Copy_Rows, A_Paste_Rows, separator2, A_Find });

    findBar = new FindBar(P_Title);
    // The search field is anchored to the right edge of the client area, 16 pixels in from it.
    findBar->setGeometry(layout.clientSize.width() - FindWidth - 16, FindTop, FindWidth, FindHeight);
    connect(A_Find, &QAction::triggered, findBar, &FindBar::open);
    connect(findBar, &FindBar::findNext, this, &FrameTableDialog::findNext);
    // Closing the search field hands the focus back to the table.
    connect(findBar, &FindBar::closed, this, [this] { ASG->setFocus(); });

    // The table first, then the buttons left to right.
    setTabOrder(ASG, Btn_OK);
    setTabOrder(Btn_OK, Btn_Cancel);
    // The chain continues from Cancel through each row button in the order of rowButtons.
    QWidget *previous = Btn_Cancel;
    for (ImageButton *button : rowButtons) {
        setTabOrder(previous, button);
        previous = button;
    }

    // Called last, because it needs every button, action and the find bar to exist.
    Set_Lang();
}

void FrameTableDialog::placeRowButtons()
{
    // The row buttons share what OK and Cancel leave of the bar: each as wide
    // as its caption needs, those with room to spare up to a full button.
    const int gap = ButtonStep - ButtonWidth;
    // The row buttons begin after the slots of OK and Cancel.
    const int left = ButtonLeft + 2 * ButtonStep;
    // room is what is left between that start and the right margin, after one gap between each
    // pair of row buttons.
    const int room = layout().clientSize.width() - ButtonLeft - left - gap * int(m_rowButtons.size() - 1);
    QList<int> widths;
    int used = 0;
    for (ImageButton *button : std::as_const(m_rowButtons)) {
        // Measured in the font the button is shown in.
        button->ensurePolished();
        widths.append(button->widthForText());
        used += widths.last();
    }
    // When the captions fit, buttons narrower than ButtonWidth are widened from the left while
    // spare width lasts. For example, with ButtonWidth 75, widths 60, 90 and 70, and 10 spare, the
    // first becomes 70 and the others stay.
    if (used <= room) {
        // The spare width goes to the buttons below a full button's width, in turn.
        for (int spare = room - used, i = 0; spare > 0 && i < widths.size(); ++i) {
            const int more = std::min(spare, std::max(0, ButtonWidth - widths[i]));
            widths[i] += more;
            spare -= more;
        }
    } else {
        // When they do not fit, every width shrinks in proportion. For example, 100 and 60 in a
        // room of 120 become 75 and 45; integer division keeps the sum within room.
        for (int &width : widths)
            width = width * room / used;
    }
    int x = left;
    for (qsizetype i = 0; i < m_rowButtons.size(); ++i) {
        m_rowButtons[i]->setGeometry(x, ButtonTop, widths[i], ButtonHeight);
        x += widths[i] + gap;
    }
}

void FrameTableDialog::Set_Lang()
{
    const FrameLayout &l = layout();
    setWindowTitle(m_strings[l.windowTitle]);
    setDescription(m_strings[l.description]);
    Btn_OK->setText(m_strings[l.ok]);
    Btn_Cancel->setText(m_strings[l.cancel]);
    Btn_DelRow->setText(m_strings[l.deleteRow]);
    Btn_InsRow->setText(m_strings[l.insertRow]);
    if (Btn_CopyRow) {
        Btn_CopyRow->setText(m_strings[l.copyRow]);
        Btn_PasteRow->setText(m_strings[l.pasteRow]);
    }
    Btn_Import_DBC->setText(m_strings[Txt::DbcImportButton]);
    Btn_Import_DBC->setAccessibleName(Btn_Import_DBC->text());
    Btn_Import_EDS->setText(m_strings[Txt::EdsImportButton]);
    Btn_Import_EDS->setAccessibleName(Btn_Import_EDS->text());
    // Grid row 0 holds the column titles, so a language change rewrites it and tells the model the
    // header changed.
    for (int c = 0; c < l.columns.size(); ++c)
        m_table.grid().setCell(0, c, m_strings[l.columns[c].title]);
    m_model->titlesChanged();
    ASG->setAccessibleName(m_strings[l.description]);
    setUndoTexts();
    A_Copy_Rows->setText(m_strings[Txt::EditCopyRows]);
    A_Paste_Rows->setText(m_strings[Txt::EditPasteRows]);
    A_Find->setText(m_strings[Txt::EditFind]);
    findBar->setTexts(m_strings[Txt::EditFindFrames], m_strings[Txt::EditFindNextHint]);
    // The buttons are placed again after their captions change, because the widths depend on the
    // text.
    placeRowButtons();
    // The marks carry translated messages, so they are rebuilt in the new language.
    refreshMarks();
}

QString FrameTableDialog::frameFile() const
{
    // The direction of the layout picks the receive or transmit frame file.
    return layout().direction == Direction::Receive ? m_workspace.RCobDefFile() : m_workspace.TCobDefFile();
}

QString FrameTableDialog::mappingFile() const
{
    return layout().direction == Direction::Receive ? m_workspace.RInfoCobFile() : m_workspace.TInfoCobFile();
}

void FrameTableDialog::FormShow()
{
    // FormShow runs on each opening.
    placeRowButtons();
    Do_Copy = false;
    // Undo steps of an earlier opening refer to states of the old table, so the stack is cleared
    // before the files are read again.
    undoStack()->clear();
    findBar->close();
    // If reading fails, the model is still told about the grid before the error goes on to the
    // caller, so the view matches whatever open left in the grid.
    try {
        m_table.open(m_workspace.ParGenFile(), frameFile());
    } catch (...) {
        m_model->gridChanged();
        refreshMarks();
        throw;
    }
    m_model->gridChanged();
    refreshMarks();
    ASG->scrollToTop();
    // Grid row 1 is the first data row and column 1 the first after the row numbers.
    ASG->setCurrentCell(1, 1);
    ASG->setFocus();
}

int FrameTableDialog::exec()
{
    // FormShow can throw; execAfter runs it before the dialog is shown.
    return execAfter([this] {
        FormShow();
        return true;
    });
}

bool FrameTableDialog::Controllo_dati()
{
    // An open editor's text is committed first, so the check sees what the user typed.
    ASG->commitEdit();
    const FrameCheckResult result = m_table.check();
    if (result.ok)
        return true;
    m_prompter.error(result.message(m_strings));
    // The description selects no cell; putting the cursor on the faulty one
    // is what a user expects and changes nothing in the file.
    ASG->setCurrentCell(result.row, result.column);
    ASG->setFocus();
    return false;
}

void FrameTableDialog::Btn_OKClick()
{
    if (!Controllo_dati())
        return;
    // saved is only filled inside the lambda, so its mapping result is read only when acceptAfter
    // returned true.
    FrameTable::SaveResult saved;
    if (acceptAfter([&] {
            saved = m_table.save(frameFile(), mappingFile());
            return true;
        })
        && saved.mapping.changed)
        m_prompter.information(m_strings.say(mappingFollowMessage(saved.mapping, saved.mappingFile)));
}

void FrameTableDialog::Btn_Import_DBCClick()
{
    ASG->commitEdit();
    // The state is taken before the import dialog runs, so everything it appends becomes one undo
    // step.
    const FrameTable::State before = m_table.state();
    TFImportDbc import(m_context, m_table, m_workspace.ParGenFile(), mappingFile(), this);
    if (import.exec() != QDialog::Accepted)
        return;
    // Undo and redo put the cursor on the first appended row, or on the current row when nothing
    // was appended.
    const int row = import.appendedRows().isEmpty() ? ASG->currentGridRow() : import.appendedRows().first();
    recordStep(m_strings[Txt::StepImportDbc], before, row, 1);
    m_model->gridChanged();
    refreshMarks();
    if (!import.appendedRows().isEmpty())
        ASG->setCurrentCell(import.appendedRows().first(), 1);
    ASG->setFocus();
}

void FrameTableDialog::Btn_Import_EDSClick()
{
    ASG->commitEdit();
    const FrameTable::State before = m_table.state();
    TFImportEds import(m_context, m_table, m_workspace.ParGenFile(), mappingFile(), this);
    if (import.exec() != QDialog::Accepted)
        return;
    // Same sequence as the DBC import: state before, one undo step, refresh, cursor on the first
    // new row.
    const int row = import.appendedRows().isEmpty() ? ASG->currentGridRow() : import.appendedRows().first();
    recordStep(m_strings[Txt::StepImportEds], before, row, 1);
    m_model->gridChanged();
    refreshMarks();
    if (!import.appendedRows().isEmpty())
        ASG->setCurrentCell(import.appendedRows().first(), 1);
    ASG->setFocus();
}

void FrameTableDialog::afterRowChange(int row)
{
    m_model->gridChanged();
    refreshMarks();
    // The cursor goes to the changed row but keeps its column.
    ASG->setCurrentCell(row, ASG->currentGridColumn());
    ASG->setFocus();
}

void FrameTableDialog::recordStep(const QString &text, const FrameTable::State &before, int row, int column)
{
    // after is the state now, following the change. Both states are copied into the lambdas, so
    // each undo or redo restores a whole table state rather than replaying the change.
    const FrameTable::State after = m_table.state();
    undoStack()->push(new UndoStep(
        text, [=, this] { restoreState(before, row, column); }, [=, this] { restoreState(after, row, column); }));
}

void FrameTableDialog::restoreState(const FrameTable::State &state, int row, int column)
{
    // An editor left open would write its text over the restored state when it closed, so it is
    // committed first.
    ASG->commitEdit();
    m_table.restore(state);
    m_model->gridChanged();
    refreshMarks();
    ASG->setCurrentCell(row, column);
    ASG->setFocus();
}

void FrameTableDialog::setCellText(int row, int column, const QString &text, bool moveCursor)
{
    // Only undo and redo close an open editor first. A user's edit arrives while the view is
    // committing its own editor, and closing it again from here is left to the view.
    if (moveCursor)
        ASG->commitEdit();
    m_table.grid().setCell(row, column, text);
    // Only the one cell is reported to the views. The marks are still recomputed for the whole
    // grid, since a check can depend on other cells.
    m_model->cellChanged(row, column);
    refreshMarks();
    if (moveCursor) {
        ASG->setCurrentCell(row, column);
        ASG->setFocus();
    }
}

void FrameTableDialog::refreshMarks()
{
    QList<FrameGridModel::Mark> marks;
    // Every fault the table check finds becomes a mark, so a change that fixes or breaks other
    // rows updates their colour too.
    for (const FrameCheckResult &fault : frameTableFaults(m_table.grid(), layout(), m_table.canType()))
        marks.append({ fault.row, fault.column, fault.message(m_strings) });
    m_model->setMarks(marks);
}

void FrameTableDialog::copyRows()
{
    ASG->commitEdit();
    // Without a selection only the current row is copied.
    int first = ASG->currentGridRow();
    int last = first;
    const QModelIndexList selected = ASG->selectionModel()->selectedIndexes();
    if (!selected.isEmpty()) {
        // Model rows start at 0 and grid rows at 1 (row 0 holds the titles). For example, selected
        // model rows 2 to 4 copy grid rows 3 to 5.
        first = last = selected.first().row() + 1;
        for (const QModelIndex &index : selected) {
            first = std::min(first, index.row() + 1);
            last = std::max(last, index.row() + 1);
        }
    }
    QGuiApplication::clipboard()->setText(gridRowsToTsv(m_table.grid(), first, last));
}

void FrameTableDialog::pasteRows()
{
    ASG->commitEdit();
    const QList<QStringList> rows = parseTsv(QGuiApplication::clipboard()->text());
    if (rows.isEmpty()) {
        m_prompter.error(m_strings[Txt::EditClipboardHoldsNoRows]);
        return;
    }
    const int at = ASG->currentGridRow();
    const int column = ASG->currentGridColumn();
    // The paste is planned without touching the grid, so the question can state how many rows are
    // overwritten, added and left out.
    const GridPaste paste = planGridPaste(m_table.grid(), at, rows);
    if (!m_prompter.question(
            pasteQuestion(m_strings, int(paste.rows.size()), at, paste.overwritten, paste.added, paste.leftOut)))
        return;
    // The state is taken only after the user agrees, so a refused paste records nothing.
    const FrameTable::State before = m_table.state();
    applyGridPaste(m_table.grid(), paste);
    recordStep(m_strings[Txt::StepPasteRows], before, at, column);
    m_model->gridChanged();
    refreshMarks();
    ASG->setFocus();
    // After the paste, the first fault inside the pasted range gets the cursor and its message.
    // Faults in other rows are left to their marks.
    for (const FrameCheckResult &fault : frameTableFaults(m_table.grid(), layout(), m_table.canType())) {
        if (fault.row >= paste.firstRow && fault.row <= paste.lastRow()) {
            ASG->setCurrentCell(fault.row, fault.column);
            m_prompter.error(fault.message(m_strings));
            return;
        }
    }
    ASG->setCurrentCell(at, column);
}

void FrameTableDialog::findNext(const QString &query)
{
    const FoundCell found = findFrame(m_table.grid(), layout(), query, ASG->currentGridRow());
    // Row 0 holds the titles, so a found row of 0 means no match.
    if (found.row == 0) {
        m_prompter.information(m_strings[Txt::EditNotFound].arg(query));
        return;
    }
    ASG->setCurrentCell(found.row, found.column);
}

void FrameTableDialog::Btn_DelRowClick()
{
    ASG->commitEdit();
    const int row = ASG->currentGridRow();
    // The question text ends with the number of the row that would be deleted.
    if (!m_prompter.question(m_strings[layout().deleteQuestion] + QString::number(row)))
        return;
    const FrameTable::State before = m_table.state();
    Delete_Row(row, m_table.grid());
    recordStep(m_strings[Txt::StepDeleteRow], before, row, ASG->currentGridColumn());
    afterRowChange(row);
}

void FrameTableDialog::Btn_InsRowClick()
{
    ASG->commitEdit();
    const int row = ASG->currentGridRow();
    const FrameTable::State before = m_table.state();
    Insert_Row(row, m_table.grid(), false);
    recordStep(m_strings[Txt::StepInsertRow], before, row, ASG->currentGridColumn());
    afterRowChange(row);
}

void FrameTableDialog::Btn_CopyRowClick()
{
    ASG->commitEdit();
    // Copy_Row takes the current grid row into the context's row clipboard.
    Copy_Row(m_table.grid(), ASG->currentGridRow(), m_context.rowClipboard);
    // Do_Copy is passed to Paste_Row later and is cleared again by FormShow.
    Do_Copy = true;
}

void FrameTableDialog::Btn_PasteRowClick()
{
    ASG->commitEdit();
    const int row = ASG->currentGridRow();
    // Paste_Row reports and asks through these callbacks, which show the messages through this
    // dialog's prompter in the current language.
    const PastePrompts prompts { [this](Text text) { m_prompter.error(m_strings[text]); },
        [this](Text text) { return m_prompter.question(m_strings[text]); } };
    const FrameTable::State before = m_table.state();
    // An undo step is recorded only when a row was really pasted; a refusal or a cancelled
    // question leaves the undo stack as it was.
    if (Paste_Row(m_table.grid(), row, Do_Copy, m_context.rowClipboard, prompts) == PasteResult::Pasted) {
        recordStep(m_strings[Txt::StepPasteRow], before, row, ASG->currentGridColumn());
        afterRowChange(row);
    }
}

// Each of the four dialogs differs only in direction, variant and object name; all their behaviour
// is in FrameTableDialog.
TFReceiveCANFrames_A::TFReceiveCANFrames_A(AppContext &context, QWidget *parent)
    : FrameTableDialog(
        context, FrameLayout::of(Direction::Receive, FrameVariant::Basic), "TFReceiveCANFrames_A", parent)
{
}

TFReceiveCANFrames_K::TFReceiveCANFrames_K(AppContext &context, QWidget *parent)
    : FrameTableDialog(
        context, FrameLayout::of(Direction::Receive, FrameVariant::Extended), "TFReceiveCANFrames_K", parent)
{
}

TFTransmitCANFrames_A::TFTransmitCANFrames_A(AppContext &context, QWidget *parent)
    : FrameTableDialog(
        context, FrameLayout::of(Direction::Transmit, FrameVariant::Basic), "TFTransmitCANFrames_A", parent)
{
}

TFTransmitCANFrames_K::TFTransmitCANFrames_K(AppContext &context, QWidget *parent)
    : FrameTableDialog(
        context, FrameLayout::of(Direction::Transmit, FrameVariant::Extended), "TFTransmitCANFrames_K", parent)
{
}

} // namespace mw
