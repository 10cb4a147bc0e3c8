#pragma once

#include "frames/FrameLayout.h"
#include "frames/FrameTable.h"
#include "shell/DialogFrame.h"

namespace mw {

class FindBar;
class FrameGridModel;
class TextGridView;

// The frame table dialogs: one implementation for the receive and transmit
// tables in both variants, configured by the table's column description.
// FormShow reads the files each time the dialog opens; OK checks the table,
// writes the frame file (and the register mapping file when frames moved)
// and closes; Cancel writes nothing.
class FrameTableDialog : public DialogFrame {
    Q_OBJECT
public:
    FrameTableDialog(AppContext &context, const FrameLayout &layout, const char *name, QWidget *parent = nullptr);

    void Set_Lang() override;

    // Clears and numbers the table, reads the CAN type and the frame file and
    // forgets an earlier Copy Row. AppError when a file cannot be read.
    void FormShow();
    // Opens the dialog after FormShow; when that fails the error is shown and
    // the dialog does not open (Rejected).
    int exec() override;

    // The table check; on a fault the message is shown and the cursor goes to
    // the faulty cell.
    bool Controllo_dati();
    void Btn_OKClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    // Appends a DBC file's messages (and proposes their registers) through
    // TFImportDbc; saved with the table's OK like typed rows.
    void Btn_Import_DBCClick();
    // The same for a CANopen device's PDOs through TFImportEds.
    void Btn_Import_EDSClick();

    // Ctrl+C: the rows of the selection to the system clipboard as
    // tab-separated text. Ctrl+V: tab-separated rows from the clipboard at
    // the current row, after asking; refused cells of the pasted rows are
    // then shown with the check's message and the cursor on the first.
    void copyRows();
    void pasteRows();
    // Ctrl+F opens the search field; Enter in it goes to the next match.
    void findNext(const QString &query);

    using DialogFrame::redoAction;
    using DialogFrame::undoAction;
    using DialogFrame::undoStack;

    const FrameLayout &layout() const { return m_table.layout(); }
    FrameTable &table() { return m_table; }
    FrameGridModel *model() const { return m_model; }
    int CAN_Type() const { return m_table.canType(); }

    // Set by this dialog's Copy Row, cleared at every opening.
    bool Do_Copy = false;

    TextGridView *ASG;
    ImageButton *Btn_DelRow;
    ImageButton *Btn_InsRow;
    ImageButton *Btn_CopyRow = nullptr;
    ImageButton *Btn_PasteRow = nullptr;
    ImageButton *Btn_Import_DBC;
    ImageButton *Btn_Import_EDS;
    FindBar *findBar;
    QAction *A_Copy_Rows;
    QAction *A_Paste_Rows;
    QAction *A_Find;

private:
    void placeRowButtons();
    QList<ImageButton *> m_rowButtons;
    QString frameFile() const;
    QString mappingFile() const;
    void afterRowChange(int row);
    // Records a change made since `before` as one undo step; undoing or
    // redoing it puts the cursor on `row`, `column`.
    void recordStep(const QString &text, const FrameTable::State &before, int row, int column);
    void restoreState(const FrameTable::State &state, int row, int column);
    // Undo and redo move the cursor to the cell; the user's own edit leaves it
    // to the view.
    void setCellText(int row, int column, const QString &text, bool moveCursor);
    // Marks every cell the table's check refuses.
    void refreshMarks();

    FrameTable m_table;
    FrameGridModel *m_model;
};

class TFReceiveCANFrames_A : public FrameTableDialog {
    Q_OBJECT
public:
    TFReceiveCANFrames_A(AppContext &context, QWidget *parent = nullptr);
};

class TFReceiveCANFrames_K : public FrameTableDialog {
    Q_OBJECT
public:
    TFReceiveCANFrames_K(AppContext &context, QWidget *parent = nullptr);
};

class TFTransmitCANFrames_A : public FrameTableDialog {
    Q_OBJECT
public:
    TFTransmitCANFrames_A(AppContext &context, QWidget *parent = nullptr);
};

class TFTransmitCANFrames_K : public FrameTableDialog {
    Q_OBJECT
public:
    TFTransmitCANFrames_K(AppContext &context, QWidget *parent = nullptr);
};

} // namespace mw
