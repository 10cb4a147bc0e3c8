#pragma once

#include "dbc/Dbc.h"
#include "shell/DialogFrame.h"

class QCheckBox;
class QLabel;
class QSpinBox;
class QTreeWidget;

namespace mw {

class FrameTable;

// Import DBC... of the frame tables: lists a DBC file's messages with a check
// box each and, on OK, appends the ticked ones to the table after its last
// frame (and, when asked, proposes registers for their signals, which the
// table adds to the mapping file with its own save). Nothing is written here.
class TFImportDbc : public DialogFrame {
    Q_OBJECT
public:
    TFImportDbc(AppContext &context, FrameTable &table, const QString &parGenFile, const QString &mappingFile,
        QWidget *parent = nullptr);

    void Set_Lang() override;

    // Asks for the file (starting in the configuration folder) and lists it;
    // then the dialog. Rejected when no file was chosen, it cannot be read or
    // has no message.
    int exec() override;
    // Reads and lists `path`; false (after an error box) when it cannot be
    // read or holds no message.
    bool loadFile(const QString &path);

    void Btn_OKClick();

    // The 1-based table rows the last OK appended.
    const QList<int> &appendedRows() const { return m_appended; }

    QLabel *L_File;
    QTreeWidget *LV_Messages;
    QCheckBox *CB_MapSignals;
    QLabel *L_StartIndex;
    QSpinBox *SE_StartIndex;

protected:
    void layoutClient() override;

private:
    FrameTable &m_table;
    QString m_parGenFile;
    QString m_mappingFile;
    DbcFile m_dbc;
    QList<int> m_appended;
};

} // namespace mw
