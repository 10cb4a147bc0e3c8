#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QDialog;
class QLabel;
class QTimer;

namespace mw {

struct AppContext;
class ClickableLabel;
class ImageButton;
class Prompter;
class RowClipboard;
class ShapeWidget;
class StringTable;
class UrlOpener;
class Workspace;

// The main window: the numbered step buttons, the open configuration, the
// dispatcher that opens every other window, and the language broadcast.
class MainForm : public QWidget {
    Q_OBJECT
public:
    // Every window the main window can open or has to tell about a language
    // change; createWindows() registers them in the order of its window table.
    enum class Dialog {
        TFNew_Project,
        TFOpenConf,
        TFAbout,
        TFSoftOptions,
        TFBootTCP,
        TFBootSer,
        TFParGen,
        TFReceiveCANFrames_A,
        TFReceiveCANFrames_K,
        TFDefineRecCAN,
        TFTransmitCANFrames_A,
        TFTransmitCANFrames_K,
        TFDefineTraCAN,
        TFCOBRequest,
        TFCOBSetting,
        TFParGen2,
        TFModifyFileSx,
        TFRegisterMap,
    };
    static constexpr int DialogCount = int(Dialog::TFRegisterMap) + 1;

    static constexpr int ClientWidth = 694;

    // Runs the whole start-up: prepares the workspace in exeDir (folders and
    // settings file), loads the language, reopens the remembered configuration
    // and assigns the texts.
    MainForm(AppContext &context, const QString &exeDir, QWidget *parent = nullptr);

    // How a dialog comes to be: `create` makes it the first time it is needed
    // and the main window keeps it from then on. `languageRank` is its place
    // in the language broadcast (lowest first); -1 keeps its texts fixed. An
    // empty `create` means the dialog is not part of this build.
    using DialogFactory = std::function<QDialog *(MainForm *parent)>;
    void registerDialog(Dialog id, DialogFactory create, int languageRank);
    // Puts an existing dialog in the place of `id`, keeping its rank; a null
    // dialog means it is not part of this build: its button opens nothing.
    void registerDialog(Dialog id, QDialog *dialog);
    // The dialog, created now if this is the first time it is needed; null
    // when it is not part of this build.
    QDialog *dialog(Dialog id);
    // The dialog only if it has been created.
    QDialog *existingDialog(Dialog id) const;

    // True when the open configuration describes the device with the Ethernet
    // port. Throws AppError when ParGen.xml does not parse.
    bool IsEthernetDevice();

    // The one handler of all fourteen buttons.
    void Btn_COB_RequestClick(QObject *sender);
    void Create_New_Project();
    void Open_Project();
    void Update_Device();
    void Set_Lang();
    void Change_Language();
    // Starts the version query in the background and rearms the timer; the
    // answer shows or hides LL_Update when it comes.
    void Timer_UpdateTimer();
    void LL_UpdateLinkClick(const QString &link);
    void L_TellvaneClick();

    // The general error handler: an error raised by `action` is shown in an
    // error box with its message, and the program goes on.
    void runAction(const std::function<void()> &action);

    QLabel *L_SW_Code;
    QLabel *L_SW_Desc;
    QLabel *L_Begin;
    ShapeWidget *Shape2;
    QLabel *L_Name_Conf;
    QLabel *L_Name_Conf_L2;
    QLabel *LL_Update;
    ImageButton *Btn_Map;
    ImageButton *Btn_Info;
    ImageButton *Btn_Opz;
    ImageButton *Btn_Close;
    QLabel *L_Step_1;
    QLabel *L_Step_2;
    QLabel *L_Step_3;
    QLabel *L_Step_4;
    QLabel *L_Step_5;
    QLabel *L_Step_6;
    QLabel *L_Step_7;
    QLabel *L_Step_8;
    ImageButton *Btn_New;
    ImageButton *Btn_Open;
    ImageButton *Btn_Prm_Gen;
    ImageButton *Btn_Receive_COB;
    ImageButton *Btn_Rec_Define_COB;
    ImageButton *Btn_Transmit_COB;
    ImageButton *Btn_Tra_Define_COB;
    ImageButton *Btn_CreateBin;
    ImageButton *Btn_COB_Request;
    ImageButton *Btn_COB_Setting;
    ClickableLabel *L_Tellvane;
    ShapeWidget *Shape1;
    QTimer *Timer_Update;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Creates the window's controls with the steps below, in their order.
    void createControls();
    // The software code and description, the caption before the configuration's name, and the name in its frame.
    void createTitleLabels();
    void createUpdateLink();
    void createTitleButtons();
    void createStepLabels();
    void createStepButtons();
    void orderTabs();
    // The maker's address, the separator line and the window height below the steps.
    void createFooter();
    // Shows which configuration is open (entries 11 and the name, or 9 and 10).
    void showConfiguration();
    // The update timer runs exactly when both internet options are on.
    void applyUpdateTimer();
    void showUpdateLink(bool newer);
    // Opens a registered dialog modally; returns its result, or -1 when the
    // dialog is not part of this build.
    int execDialog(Dialog id);

    AppContext &m_context;
    Workspace &m_workspace;
    StringTable &m_strings;
    RowClipboard &m_rowClipboard;
    Prompter &m_prompter;
    UrlOpener &m_urlOpener;
    struct DialogSlot {
        QPointer<QDialog> dialog;
        DialogFactory create;
        int languageRank = -1;
    };
    std::array<DialogSlot, DialogCount> m_dialogs;
    // Counts the version queries; an answer that is not the latest one, or
    // that comes after the timer was switched off, is dropped.
    int m_versionQuery = 0;
};

} // namespace mw
