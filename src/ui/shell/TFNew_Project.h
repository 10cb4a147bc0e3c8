#pragma once

#include "shell/DialogFrame.h"

class QLineEdit;

namespace mw {

// "Create New Configuration": asks for a name, makes PROJECTS/<name> and its
// `bin` folder, and makes it the open configuration. A refused name leaves the
// dialog open with the name as typed, so the user can correct it.
class TFNew_Project : public DialogFrame {
    Q_OBJECT
public:
    TFNew_Project(AppContext &context, QWidget *parent = nullptr);

    void Set_Lang() override;

    // Empties the name field and gives it the focus; runs each time the dialog shows.
    void FormShow();
    // Validates the typed name, creates the folders and closes with OK.
    void Btn_OKClick();
    // Enter (character 13) confirms; true when the key was used.
    bool E_New_ProjKeyPress(QChar key);

    QLabel *Label1;
    QLineEdit *E_New_Proj;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace mw
