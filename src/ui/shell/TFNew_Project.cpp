/*
 * Implements the dialog that creates a new configuration from a typed name, with OK and Cancel.
 * Each show started by the program clears and focuses the name field. Enter in the field, or OK,
 * asks ProjectFolders to create the folders under the workspace's projects directory. On success
 * the workspace opens the new project and the dialog accepts; on refusal the matching message is
 * shown and the dialog stays open with the text untouched.
 */
#include "shell/TFNew_Project.h"
#include "Text.h"

#include "localization/StringTable.h"
#include "shell/Prompter.h"
#include "widgets/ImageButton.h"
#include "workspace/ProjectFolders.h"
#include "workspace/Workspace.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace mw {

TFNew_Project::TFNew_Project(AppContext &context, QWidget *parent)
    : DialogFrame(context, parent)
{
    setObjectName(QStringLiteral("TFNew_Project"));
    setClientSize(QSize(331, 162), false);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(16, 70);

    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(16, 94, 297, 21);
    // The dialog watches the field's keys itself, so Return and Enter reach E_New_ProjKeyPress
    // before the line edit handles them.
    E_New_Proj->installEventFilter(this);

    placeButtons(85, 203);
    connect(Btn_OK, &QAbstractButton::clicked, this, &TFNew_Project::Btn_OKClick);

    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    setWindowTitle(m_strings[Text::NewProjectCreateNewConfiguration]);
    setDescription(m_strings[Text::NewProjectCreateNewConfiguration26]);
    Label1->setText(m_strings[Text::NewProjectNameNewConfiguration]);
    Label1->adjustSize();
    Btn_OK->setText(m_strings[Text::NewProjectOK]);
    Btn_Cancel->setText(m_strings[Text::NewProjectCancel]);
    E_New_Proj->setToolTip(m_strings[Text::NewProjectInsertHereNameNewConfiguration]);
    E_New_Proj->setAccessibleName(m_strings[Text::NewProjectNameNewConfiguration]);
    E_New_Proj->setAccessibleDescription(m_strings[Text::NewProjectInsertHereNameNewConfiguration]);
    Btn_OK->setHint(m_strings[Text::NewProjectConfirmNameNewConfiguration]);
    Btn_Cancel->setHint(m_strings[Text::NewProjectExitWithoutCreateNewConfiguration]);
}

void TFNew_Project::FormShow()
{
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::showEvent(QShowEvent *event)
{
    DialogFrame::showEvent(event);
    // Only shows started by the program reset the field; a spontaneous show, one coming from the
    // window system, keeps what was typed.
    if (!event->spontaneous())
        FormShow();
}

bool TFNew_Project::E_New_ProjKeyPress(QChar key)
{
    // Every character other than 13 is left to the line edit.
    if (key.unicode() != 13)
        return false;
    Btn_OKClick();
    return true;
}

bool TFNew_Project::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == E_New_Proj && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Both the main Return key and the keypad Enter key map to character 13; the event is
        // consumed because E_New_ProjKeyPress then returns true.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return E_New_ProjKeyPress(QChar(13));
    }
    return DialogFrame::eventFilter(watched, event);
}

void TFNew_Project::Btn_OKClick()
{
    // The name is taken exactly as typed: blanks are part of it.
    const QString name = E_New_Proj->text();
    const ProjectFolders::CreateResult result = ProjectFolders::create(m_workspace.ProjectsDir, name);
    // Every result other than Created is a refusal; its message is looked up in the string table,
    // and the focus goes back to the field so the name can be corrected.
    if (result != ProjectFolders::CreateResult::Created) {
        m_prompter.error(m_strings[*ProjectFolders::messageEntry(result)]);
        E_New_Proj->setFocus();
        return;
    }
    // The project is opened only after its folders exist; accept then closes the dialog with an OK
    // result.
    m_workspace.openProject(name);
    accept();
}

} // namespace mw
