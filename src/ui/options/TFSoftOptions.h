#pragma once

#include "options/LanguageChooser.h"
#include "options/SoftOptions.h"
#include "shell/DialogFrame.h"

#include <array>

class QCheckBox;
class QProgressBar;
class QTabWidget;

namespace mw {

class ClickableLabel;
class LanguageButton;

// "Software Options": the language, chosen from the installed language files
// and applied to every window at once; the internet options with a version
// check by hand; and a page of table settings whose tab stays hidden.
//
// The dialog edits a copy of the settings (SoftOptionsValues) and hands it to
// the workspace only on OK. A language confirmed in the question is in use at
// once, also after Cancel, but becomes the saved language only with OK.
class TFSoftOptions : public DialogFrame {
    Q_OBJECT
public:
    static constexpr int SlotCount = LanguageChooser::SlotsPerPage;

    TFSoftOptions(AppContext &context, QWidget *parent = nullptr);

    void Set_Lang() override;

    // Reads the settings and the language files; runs each time the dialog shows.
    void FormShow();
    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    // Btn_Next or Btn_Prev.
    void Btn_NextClick(QObject *sender);
    // A slot's picture or name.
    void LangClick(QObject *sender);
    void Update_CheckBox();
    void CB_En_ConClick();
    // Starts the version check; the dialog stays usable (and closable) while it runs.
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString &link);
    void Btn_OKClick();

    void showValues(const SoftOptionsValues &values);
    SoftOptionsValues collectValues() const;
    // True while a version check started here has not answered.
    bool isChecking() const { return m_checking; }
    const LanguageChooser &languages() const { return m_languages; }

    QTabWidget *PC_Options;
    QWidget *TS_Language;
    QLabel *L_Sel_Lang;
    std::array<ClickableLabel *, SlotCount> I_L {};
    std::array<LanguageButton *, SlotCount> L_L {};
    QLabel *L_Page_Lang;
    ImageButton *Btn_Prev;
    ImageButton *Btn_Next;
    QWidget *TS_Con_Options;
    QCheckBox *CB_En_Con;
    QCheckBox *CB_Update;
    ImageButton *Btn_Check_Update;
    QLabel *LL_Check_Update;
    QProgressBar *PB_Check_Update;
    QWidget *TS_Soft_Settings;
    QCheckBox *CB_Soft_Set_Jump_Table;
    QCheckBox *CB_DoubleClick_Auto_Size;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The constructor's steps: each page's controls, then the pages into the
    // tab control and the keyboard's order through them.
    void createLanguagePage();
    // Slot k (0 to 5): its flag picture and its name button.
    void createLanguageSlot(int k);
    void createConnectionPage();
    void createSoftwareSettingsPage();
    void addPages();
    void orderTabs();

    void setChecking(bool checking);
    void showSlotPicture(int slot, const QString &path);
    // The slot (1 to 6) of a picture or name, or 0.
    int slotOf(QObject *sender) const;

    LanguageChooser m_languages;
    bool m_checking = false;
    // Counts the manual checks; an answer to an older one, or one that comes
    // after the dialog closed, is dropped.
    int m_checkQuery = 0;
};

} // namespace mw
