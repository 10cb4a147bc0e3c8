#pragma once

#include "eds/Eds.h"
#include "shell/DialogFrame.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTreeWidget;

namespace mw {

class FrameTable;

// Import EDS/DCF... of the frame tables: lists a CANopen device's PDOs that
// belong in this table (what the device transmits in the receive table, what
// it receives in the transmit table) for the node ids typed, with a check box
// each, and on OK appends the ticked ones, their registers when asked and, in
// the transmit table, the NMT start frame. Nothing is written here.
class TFImportEds : public DialogFrame {
    Q_OBJECT
public:
    TFImportEds(AppContext &context, FrameTable &table, const QString &parGenFile, const QString &mappingFile,
        QWidget *parent = nullptr);

    void Set_Lang() override;

    // Asks for the file (starting in the configuration folder) and lists it;
    // then the dialog. Rejected when no file was chosen or it cannot be read.
    int exec() override;
    // Reads and lists `path`; false (after an error box) when it cannot be read.
    bool loadFile(const QString &path);
    // Lists the PDOs again for the node ids typed (the first one's COB-IDs).
    void refreshPdos();

    void Btn_OKClick();

    // The 1-based table rows the last OK appended.
    const QList<int> &appendedRows() const { return m_appended; }

    QLabel *L_File;
    QTreeWidget *LV_Pdos;
    QLabel *L_Nodes;
    QLineEdit *E_Nodes;
    QCheckBox *CB_MapRegisters;
    QLabel *L_StartIndex;
    QSpinBox *SE_StartIndex;
    QCheckBox *CB_NmtStart;
    QSpinBox *SE_NmtPeriod;

protected:
    void layoutClient() override;

private:
    bool transmitTable() const;
    // The node ids typed, empty when the text is not a list of 1 to 127.
    QList<int> nodes() const;

    FrameTable &m_table;
    QString m_parGenFile;
    QString m_mappingFile;
    QString m_path;
    EdsFile m_eds;
    QList<int> m_appended;
};

} // namespace mw
