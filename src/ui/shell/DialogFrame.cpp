/*
 * Builds the frame the dialogs share: a title panel with the software code and a description
 * label, and a button bar with OK and Cancel, where Cancel rejects. setClientSize fixes the
 * starting size and places both panels, placeButtons records each button's distance to the right
 * edge, and resizeEvent keeps those distances before calling the subclass's layoutClient.
 * acceptAfter and execAfter run a save or show step through showingErrors and go on only when it
 * succeeded. The optional undo stack from enableUndo is cleared in done and checked in closeEvent.
 */
#include "shell/DialogFrame.h"

#include "AppError.h"
#include "localization/StringTable.h"
#include "shell/AppContext.h"
#include "shell/Prompter.h"
#include "widgets/AppStyle.h"
#include "widgets/ImageButton.h"
#include "workspace/Workspace.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QUndoStack>

namespace mw {

DialogFrame::DialogFrame(AppContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_workspace(context.workspace)
    , m_strings(context.strings)
    , m_prompter(context.prompter)
{
    AppStyle::applyWindow(this);
    setWindowIcon(IconPainter::applicationIcon());

    P_Title = new QWidget(this);
    P_Title->setObjectName(QStringLiteral("P_Title"));
    // The software code is read once, here; the description label stays empty until setDescription
    // fills and sizes it.
    L_SW_Code = new QLabel(m_workspace.SoftwareCode, P_Title);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    L_SW_Code->setFont(AppStyle::codeFont());
    AppStyle::makeGrey(L_SW_Code, false);
    L_SW_Code->move(16, 8);
    L_SW_Code->adjustSize();
    L_SW_Desc = new QLabel(P_Title);
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    AppStyle::makeGrey(L_SW_Desc, true);
    L_SW_Desc->move(16, 42);

    P_Button = new QWidget(this);
    P_Button->setObjectName(QStringLiteral("P_Button"));
    Btn_OK = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::Ok, P_Button);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_Cancel = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::Cancel, P_Button);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    // Only Cancel is connected here; what OK does is left to the subclass.
    connect(Btn_Cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

void DialogFrame::setClientSize(const QSize &size, bool sizeable, const QSize &minimum)
{
    // An invalid minimum, such as the default QSize(), falls back to the starting size, so a
    // sizeable dialog cannot shrink below where it began. Changing window flags on a shown widget
    // makes Qt hide it, so this belongs to creation.
    if (sizeable) {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint);
        setSizeGripEnabled(true);
        setMinimumSize(minimum.isValid() ? minimum : size);
        resize(size);
    } else {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        setFixedSize(size);
    }
    P_Title->setGeometry(0, 0, size.width(), TitleHeight);
    P_Button->setGeometry(0, size.height() - ButtonBarHeight, size.width(), ButtonBarHeight);
}

void DialogFrame::placeButtons(int okLeft, int cancelLeft)
{
    // Distances are measured from the bar's current width, so setClientSize must run first: with a
    // 460-wide bar and okLeft 230, OK keeps 230 pixels to the right edge.
    const int barWidth = P_Button->width();
    Btn_OK->setGeometry(okLeft, ButtonTop, ButtonWidth, ButtonHeight);
    Btn_Cancel->setGeometry(cancelLeft, ButtonTop, ButtonWidth, ButtonHeight);
    m_okRight = barWidth - okLeft;
    m_cancelRight = barWidth - cancelLeft;
}

void DialogFrame::setDescription(const QString &text)
{
    L_SW_Desc->setText(text);
    L_SW_Desc->adjustSize();
}

void DialogFrame::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    P_Title->setGeometry(0, 0, width(), TitleHeight);
    P_Button->setGeometry(0, height() - ButtonBarHeight, width(), ButtonBarHeight);
    // Zero means placeButtons never ran, and the buttons stay where they are; otherwise, with
    // m_okRight 230 and a new width of 500, OK moves to x 270.
    if (m_okRight > 0) {
        Btn_OK->move(width() - m_okRight, ButtonTop);
        Btn_Cancel->move(width() - m_cancelRight, ButtonTop);
    }
    // Runs last, so the subclass lays out its controls with the title panel and button bar already
    // placed.
    layoutClient();
}

void DialogFrame::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    // A hairline under the title panel and a tinted button bar keep the three
    // areas apart without stealing space from the fixed layouts.
    p.fillRect(QRect(0, TitleHeight - 2, width(), 1), AppStyle::panelLine());
    // With TitleHeight 69 the hairline is row 67; the bar fills the bottom 40 rows and gets its
    // own line on its top row.
    const int barTop = height() - ButtonBarHeight;
    p.fillRect(QRect(0, barTop, width(), ButtonBarHeight), AppStyle::buttonBar());
    p.fillRect(QRect(0, barTop, width(), 1), AppStyle::panelLine());
}

bool DialogFrame::acceptAfter(const std::function<bool()> &save)
{
    bool saved = false;
    // saved stays false when save throws, so accept runs only when showingErrors reports success
    // and save answered true.
    if (!showingErrors(m_prompter, m_strings, [&] { saved = save(); }) || !saved)
        return false;
    accept();
    return true;
}

int DialogFrame::execAfter(const std::function<bool()> &show)
{
    bool shown = false;
    if (!showingErrors(m_prompter, m_strings, [&] { shown = show(); }) || !shown) {
        // The result is set explicitly because the modal loop never runs, so a caller reading
        // result() still sees Rejected.
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void DialogFrame::enableUndo()
{
    // A second call returns here, so the actions and their shortcuts are added only once.
    if (m_undo)
        return;
    m_undo = new QUndoStack(this);
    m_undoAction = addEditAction(m_strings[Txt::EditUndo], { QKeySequence::Undo });
    m_redoAction = addEditAction(m_strings[Txt::EditRedo],
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) });
    // A new stack has nothing to undo; from here on the canUndoChanged and canRedoChanged
    // connections keep both actions in step.
    m_undoAction->setEnabled(false);
    m_redoAction->setEnabled(false);
    connect(m_undoAction, &QAction::triggered, m_undo, &QUndoStack::undo);
    connect(m_redoAction, &QAction::triggered, m_undo, &QUndoStack::redo);
    connect(m_undo, &QUndoStack::canUndoChanged, m_undoAction, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, m_redoAction, &QAction::setEnabled);
}

void DialogFrame::setUndoTexts()
{
    if (!m_undo)
        return;
    m_undoAction->setText(m_strings[Txt::EditUndo]);
    m_redoAction->setText(m_strings[Txt::EditRedo]);
}

QAction *DialogFrame::addEditAction(const QString &text, const QList<QKeySequence> &keys)
{
    auto *action = new QAction(text, this);
    action->setShortcuts(keys);
    // The shortcuts fire only while focus is inside this dialog or its children.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
    return action;
}

void DialogFrame::done(int result)
{
    // accept and reject both end here through done, so the history does not survive to the next
    // opening.
    if (m_undo)
        m_undo->clear();
    QDialog::done(result);
}

void DialogFrame::closeEvent(QCloseEvent *event)
{
    // Asks only for a visible dialog whose stack is not at its clean state; a no ignores the event
    // and the dialog stays open.
    if (m_undo && !m_undo->isClean() && isVisible() && !m_prompter.question(m_strings[Txt::EditDiscardChanges])) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace mw
