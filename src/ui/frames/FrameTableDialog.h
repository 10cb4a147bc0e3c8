#pragma once

#include "frames/FrameLayout.h"
#include "frames/FrameTable.h"
#include "shell/DialogFrame.h"

namespace mw {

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

private:
    QString frameFile() const;
    QString mappingFile() const;
    void afterRowChange(int row);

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
