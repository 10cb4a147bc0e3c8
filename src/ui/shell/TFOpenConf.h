#pragma once

#include "shell/DialogFrame.h"

#include <QStringList>

class QListWidget;

namespace mw {

// "Open Configuration": lists the folders in PROJECTS and lets the user pick
// one. The main window opens the chosen name (Name_Conf()) after OK.
class TFOpenConf : public DialogFrame {
    Q_OBJECT
public:
    TFOpenConf(AppContext &context, QWidget *parent = nullptr);

    void Set_Lang() override;

    // Fills the list and preselects the open configuration, or else the first one.
    void FormShow();
    void ListBox1Click();
    // Fills SL with the configuration folders.
    void Load_Existing_Configuration();
    // Index in SL of the entry equal to `name`: the exact match, else the first
    // one equal ignoring letter case, else -1.
    int Search_Open_Conf(const QString &name) const;

    // The configuration names found when the dialog was last shown.
    const QStringList &SL() const { return m_sl; }
    // The name chosen in the dialog; empty when the list is empty.
    const QString &Name_Conf() const { return m_nameConf; }

    QLabel *Label1;
    QListWidget *ListBox1;

protected:
    void showEvent(QShowEvent *event) override;
    void layoutClient() override;

private:
    QStringList m_sl;
    QString m_nameConf;
};

} // namespace mw
