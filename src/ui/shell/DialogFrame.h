#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QList>

#include <functional>

class QAction;
class QLabel;
class QUndoCommand;
class QUndoStack;

namespace mw {

struct AppContext;
class ImageButton;
class Prompter;
class StringTable;
class Workspace;

// The frame every dialog shares: a title panel with the software code and a
// one-line description, the client area, and a button bar with OK and Cancel
// that keep their distance to the right edge when the dialog is resized.
// Subclasses place their controls in client coordinates (the client area
// starts right below the title panel, at y = TitleHeight) and assign their
// texts in Set_Lang.
//
// An editor of a file follows one pattern: a value type X in core holds what
// the file holds; the dialog has `void showValues(const X &)` and
// `X collectValues() const`; FormShow reads the file through core and shows
// it; OK collects, checks in core, writes atomically through core and
// accepts, all inside acceptAfter(); Cancel writes nothing.
class DialogFrame : public QDialog {
    Q_OBJECT
public:
    static constexpr int TitleHeight = 69;
    static constexpr int ButtonBarHeight = 40;
    static constexpr int ButtonWidth = 110;
    static constexpr int ButtonHeight = 28;
    static constexpr int ButtonTop = 6;

    DialogFrame(AppContext &context, QWidget *parent = nullptr);

    // Assigns every caption and hint from the string table; runs at creation
    // and again when the language changes.
    virtual void Set_Lang() = 0;

    QWidget *P_Title;
    QLabel *L_SW_Code;
    QLabel *L_SW_Desc;
    QWidget *P_Button;
    ImageButton *Btn_OK;
    ImageButton *Btn_Cancel;

protected:
    // Client size at creation. A fixed dialog has only the system menu; a
    // sizeable one can be resized down to `minimum`.
    void setClientSize(const QSize &size, bool sizeable, const QSize &minimum = QSize());
    // Left positions of OK and Cancel inside the button bar at the starting
    // size; afterwards they keep their distance to the right edge.
    void placeButtons(int okLeft, int cancelLeft);
    void setDescription(const QString &text);
    // The OK of an editor: runs `save`, which answers whether it saved (a
    // check that refuses answers false, having said why). An AppError it
    // raises is shown in an error box. Unless it saved, the dialog stays open
    // with everything as typed. Returns true (and accepts) when it saved.
    bool acceptAfter(const std::function<bool()> &save);
    // The opening of an editor: runs `show` (FormShow, reading the files),
    // which answers whether the dialog can open, and then the modal loop.
    // An AppError it raises is shown in an error box; either way the dialog
    // then does not open (Rejected).
    int execAfter(const std::function<bool()> &show);
    // Called after every resize, once the title panel and button bar are placed.
    virtual void layoutClient() { }

    // Undo and redo for an editor: a stack with its actions (Ctrl+Z;
    // Ctrl+Shift+Z and Ctrl+Y), dropped on OK and Cancel. The editor clears
    // it in FormShow, so it starts empty at every opening. With changes on
    // it, the window's close button asks before discarding them (Cancel, the
    // documented way out, never asks).
    void enableUndo();
    QUndoStack *undoStack() const { return m_undo; }
    QAction *undoAction() const { return m_undoAction; }
    QAction *redoAction() const { return m_redoAction; }
    // The undo and redo actions' texts in the current language; an editor
    // calls it from Set_Lang.
    void setUndoTexts();
    // An action of this window with its shortcuts, for the keyboard and for
    // a context menu.
    QAction *addEditAction(const QString &text, const QList<QKeySequence> &keys);

    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;

    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    AppContext &m_context;
    Workspace &m_workspace;
    const StringTable &m_strings;
    Prompter &m_prompter;

private:
    QUndoStack *m_undo = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    int m_okRight = 0;
    int m_cancelRight = 0;
};

} // namespace mw
