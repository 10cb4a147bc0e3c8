#pragma once

#include "mapping/MappingEditor.h"
#include "shell/DialogFrame.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace mw {

class FindBar;

// The register mapping editor shared by the receive and the transmit side.
// All decisions live in MappingEditor; this window shows its state after every
// action and forwards clicks and input to it. The editor (and with it the copy
// buffer) lives as long as the dialog, which is the whole run.
class MappingDialog : public DialogFrame {
    Q_OBJECT
public:
    MappingDialog(Direction side, AppContext &context, QWidget *parent = nullptr);

    void Set_Lang() override;

    // Reads the configuration's files; on an error shows it and returns false
    // (the dialog then does not open).
    bool FormShow();
    // Opens modally after FormShow; Rejected without showing when it fails.
    int exec() override;

    void LB_CAN_FramesClick();
    void LB_Modbus_RegsClick();
    // The five editing buttons share one handler.
    void Btn_Click(QObject *button);
    void Btn_OKClick();
    void Btn_ExportClick();
    void Btn_ImportClick();

    // Ctrl+F opens the search field; Enter in it selects the next frame or
    // register whose Cob-ID or index is the number typed.
    void findNext(const QString &query);

    using DialogFrame::redoAction;
    using DialogFrame::undoAction;
    using DialogFrame::undoStack;

    const MappingEditor &editor() const { return m_editor; }

    QLabel *L_CAN_Frame_Desc1;
    QLabel *L_CAN_Frame_Desc2;
    QListWidget *LB_CAN_Frames;
    QLabel *L_Mod_Reg_Desc1;
    QLabel *L_Mod_Reg_Desc2;
    QListWidget *LB_Modbus_Regs;
    QLabel *L_Mod_Ind_Desc1;
    QLabel *L_Mod_Ind_Desc2;
    QLineEdit *E_Index_Modbus;
    QLabel *L_High_Part_Desc1;
    QLabel *L_High_Part_Desc2;
    QComboBox *CB_Byte_High_Part;
    QLabel *L_Low_Part_Desc1;
    QLabel *L_Low_Part_Desc2;
    QComboBox *CB_Byte_Low_Part;
    // Transmit only; nullptr on the receive side.
    QLabel *L_Send_on_Write = nullptr;
    QComboBox *CB_SendCAN_OnModWrite = nullptr;
    ImageButton *Btn_Create;
    ImageButton *Btn_Modify;
    ImageButton *Btn_Delete;
    ImageButton *Btn_Copy;
    ImageButton *Btn_Paste;
    ImageButton *Btn_Export;
    ImageButton *Btn_Import;
    FindBar *findBar;
    QAction *A_Find;

private:
    // The constructor's steps, in the order the controls are created.
    void createFrameList();
    void createRegisterList();
    // The index field and the byte drop-downs (the write trigger on the transmit side).
    void createRegisterFields(Direction side);
    void createEditButtons();
    // OK and Cancel, Import and Export.
    void createButtonBar();
    void connectControls();
    // A byte drop-down's choice goes to the editor through `set`.
    void followByteList(QComboBox *list, void (MappingEditor::*set)(int));
    // Undo, redo and find in the lists' context menus, and the find bar.
    void createEditActions();
    void orderTabs();

    // Records a change of the registers since `before` as one undo step;
    // undoing selects `undoFrame`/`undoRegister`, redoing `redoFrame`/`redoRegister`.
    void recordStep(const QString &text, const MappingEditor::Registers &before, int undoFrame, int undoRegister,
        int redoFrame, int redoRegister);
    void restoreRegisters(const MappingEditor::Registers &registers, int frame, int reg);
    QString projectFile(const QString &name) const;
    // Brings every control in line with the editor's state.
    void showState();
    void showByteList(QComboBox *list, const std::vector<MappingEditor::ByteItem> &items, int value);
    void showMessage(MappingEditor::Result result);

    MappingEditor m_editor;
    const MappingTexts &m_texts;
    // Guards against feeding our own updates of the controls back to the editor.
    bool m_showing = false;
};

} // namespace mw
