/*
 * Builds the fixed-size main window: title labels, four title buttons, the workflow's step buttons
 * and a footer link, then runs the start-up, shows the open configuration and reports start
 * problems. Every title and step button reaches Btn_COB_RequestClick, which finds the button's row
 * in a table, refuses configuration-bound actions while none is open, and runs the action inside
 * runAction, where errors become message boxes. Dialogs are registered by id and made on first
 * use; Change_Language retranslates the window and then the dialogs already made, by language
 * rank. A timer drives a background version check whose late answers a query counter drops.
 */
#include "shell/MainForm.h"

#include "AppError.h"
#include "Text.h"
#include "check/ConfigurationCheck.h"
#include "frames/RowClipboard.h"
#include "localization/StringTable.h"
#include "options/VersionCheck.h"
#include "shell/AppContext.h"
#include "shell/DialogFrame.h"
#include "shell/Prompter.h"
#include "shell/TFOpenConf.h"
#include "shell/UrlOpener.h"
#include "update/DeviceUpdate.h"
#include "widgets/AppStyle.h"
#include "widgets/ClickableLabel.h"
#include "widgets/ImageButton.h"
#include "widgets/ShapeWidget.h"
#include "workspace/DeviceKind.h"
#include "workspace/MakerSite.h"
#include "workspace/StartUp.h"
#include "workspace/Workspace.h"

#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace mw {

namespace {

// The first check comes one minute after the timer starts; Timer_UpdateTimer then switches to the
// two-hour interval for every later check.
constexpr int FirstUpdateCheckMs = 60000;
constexpr int UpdateCheckIntervalMs = 7200000;

QLabel *makeLabel(QWidget *parent, const char *name, int x, int y)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    return label;
}

// adjustSize makes a label that was only moved fit its new text; without it the label keeps its
// old size and a longer text is clipped.
void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

} // namespace

MainForm::MainForm(AppContext &context, const QString &exeDir, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_workspace(context.workspace)
    , m_strings(context.strings)
    , m_rowClipboard(context.rowClipboard)
    , m_prompter(context.prompter)
    , m_urlOpener(context.urlOpener)
{
    setObjectName(QStringLiteral("MainForm"));
    // Fixed single border with the system menu only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    AppStyle::applyWindow(this);
    setWindowIcon(IconPainter::applicationIcon());

    createControls();

    // The start-up runs once the controls exist: applyUpdateTimer needs Timer_Update from
    // createControls and reads the workspace settings, so it comes after both createControls and
    // startUp.
    const QStringList startProblems = startUp(m_workspace, m_strings, exeDir);
    applyUpdateTimer();

    setWindowTitle(m_workspace.WindowTitle);
    setLabelText(L_SW_Code, m_workspace.SoftwareCode);
    setLabelText(L_SW_Desc, m_workspace.ProductDescription);
    showConfiguration();
    Set_Lang();
    m_rowClipboard.clear();
    // Told once; the start goes on with the defaults.
    for (const QString &problem : startProblems)
        m_prompter.error(problem);

    // Centres the window in the primary screen's free area: for an area of 1920 by 1040 at the
    // origin, QRect's centre is 959, 519, so a 460 by 440 window gets its top-left corner at 729,
    // 299. Without a primary screen the window keeps its default position.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void MainForm::createControls()
{
    // The order of creation is also the keyboard's order for the controls orderTabs leaves out.
    createTitleLabels();
    createUpdateLink();
    createTitleButtons();
    createStepLabels();
    createStepButtons();
    orderTabs();
    // All fourteen buttons share one dispatcher; each lambda passes its own button so
    // Btn_COB_RequestClick can find the matching table row.
    for (ImageButton *button :
        { Btn_New, Btn_Open, Btn_Close, Btn_Map, Btn_Info, Btn_Opz, Btn_Prm_Gen, Btn_Receive_COB, Btn_Rec_Define_COB,
            Btn_Transmit_COB, Btn_Tra_Define_COB, Btn_COB_Request, Btn_COB_Setting, Btn_CreateBin }) {
        connect(button, &QAbstractButton::clicked, this, [this, button] { Btn_COB_RequestClick(button); });
    }
    createFooter();

    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    // Only the first interval is set here; applyUpdateTimer starts the timer, or keeps it stopped,
    // once the settings are known.
    Timer_Update->setInterval(FirstUpdateCheckMs);
    connect(Timer_Update, &QTimer::timeout, this, &MainForm::Timer_UpdateTimer);
}

void MainForm::createTitleLabels()
{
    L_SW_Code = makeLabel(this, "L_SW_Code", 16, 8);
    L_SW_Code->setFont(AppStyle::codeFont());
    AppStyle::makeGrey(L_SW_Code, false);
    L_SW_Desc = makeLabel(this, "L_SW_Desc", 16, 42);
    AppStyle::makeGrey(L_SW_Desc, true);
    L_Begin = makeLabel(this, "L_Begin", 16, 84);
    AppStyle::makeGrey(L_Begin, true);

    Shape2 = new ShapeWidget(ShapeWidget::Kind::Outline, AppStyle::silver(), this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setGeometry(80, 70, 348, 36);
    L_Name_Conf = makeLabel(this, "L_Name_Conf", 87, 75);
    AppStyle::makeGrey(L_Name_Conf, false);
    L_Name_Conf_L2 = makeLabel(this, "L_Name_Conf_L2", 87, 88);
    AppStyle::makeGrey(L_Name_Conf_L2, false);
}

void MainForm::createUpdateLink()
{
    // The new-version link; its text is long, so it wraps before the title buttons.
    LL_Update = makeLabel(this, "LL_Update", 208, 19);
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Qt is not left to open the link itself: the click goes to LL_UpdateLinkClick and out through
    // the context's UrlOpener.
    LL_Update->setOpenExternalLinks(false);
    LL_Update->setWordWrap(true);
    // 458 - 8 - 208 = 242 pixels, so the wrapped link ends 8 pixels before Btn_Map, which starts
    // at x 458.
    LL_Update->setFixedWidth(458 - 8 - 208);
    LL_Update->hide();
    connect(LL_Update, &QLabel::linkActivated, this, &MainForm::LL_UpdateLinkClick);
}

void MainForm::createTitleButtons()
{
    const auto titleButton = [this](const char *name, IconPainter::Icon icon, int x) {
        auto *button = new ImageButton(ImageButton::Kind::Title, icon, this);
        button->setObjectName(QString::fromLatin1(name));
        // Each 50-pixel button starts 58 pixels after the previous one (458, 516, 574, 632),
        // leaving 8-pixel gaps.
        button->setGeometry(x, 8, 50, 50);
        return button;
    };
    Btn_Map = titleButton("Btn_Map", IconPainter::Icon::RegisterMap, 458);
    Btn_Info = titleButton("Btn_Info", IconPainter::Icon::Information, 516);
    Btn_Opz = titleButton("Btn_Opz", IconPainter::Icon::Options, 574);
    Btn_Close = titleButton("Btn_Close", IconPainter::Icon::Close, 632);
}

void MainForm::createStepLabels()
{
    // Each step label stands 16 pixels below the top of its row of buttons.
    const int rowTops[8] = { 112, 156, 200, 244, 288, 332, 376, 420 };
    QLabel **steps[8] = { &L_Step_1, &L_Step_2, &L_Step_3, &L_Step_4, &L_Step_5, &L_Step_6, &L_Step_7, &L_Step_8 };
    // The rows are 44 pixels apart, matching the step buttons' tops; step 1's label sits at y 128,
    // step 5's at 304.
    for (int i = 0; i < 8; ++i) {
        const QByteArray name = "L_Step_" + QByteArray::number(i + 1);
        QLabel *label = makeLabel(this, name.constData(), 16, rowTops[i] + 16);
        AppStyle::makeGrey(label, true);
        // Only steps 1 to 5 are shown; 6 to 8 exist hidden, though Set_Lang still gives them
        // texts.
        label->setVisible(i < 5);
        *steps[i] = label;
    }
}

void MainForm::createStepButtons()
{
    const auto stepButton = [this](const char *name, IconPainter::Icon icon, int x, int y) {
        auto *button = new ImageButton(ImageButton::Kind::Step, icon, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(x, y, 170, 36);
        return button;
    };
    using Icon = IconPainter::Icon;
    Btn_New = stepButton("Btn_New", Icon::NewConfiguration, 80, 112);
    Btn_Open = stepButton("Btn_Open", Icon::OpenConfiguration, 258, 112);
    Btn_Prm_Gen = stepButton("Btn_Prm_Gen", Icon::Communication, 80, 156);
    Btn_Receive_COB = stepButton("Btn_Receive_COB", Icon::ReceiveFrames, 80, 200);
    Btn_Rec_Define_COB = stepButton("Btn_Rec_Define_COB", Icon::DefineMapping, 258, 200);
    Btn_Transmit_COB = stepButton("Btn_Transmit_COB", Icon::TransmitFrames, 80, 244);
    Btn_Tra_Define_COB = stepButton("Btn_Tra_Define_COB", Icon::DefineMapping, 258, 244);
    Btn_CreateBin = stepButton("Btn_CreateBin", Icon::UpdateDevice, 80, 288);
    Btn_COB_Request = stepButton("Btn_COB_Request", Icon::Request, 434, 200);
    Btn_COB_Setting = stepButton("Btn_COB_Setting", Icon::Setting, 434, 242);
    // The Modbus TCP request tables are not part of this device's workflow.
    Btn_COB_Request->hide();
    Btn_COB_Setting->hide();
}

void MainForm::orderTabs()
{
    // Tab order follows the workflow.
    setTabOrder(Btn_New, Btn_Open);
    setTabOrder(Btn_Open, Btn_Prm_Gen);
    setTabOrder(Btn_Prm_Gen, Btn_Receive_COB);
    setTabOrder(Btn_Receive_COB, Btn_Rec_Define_COB);
    setTabOrder(Btn_Rec_Define_COB, Btn_Transmit_COB);
    setTabOrder(Btn_Transmit_COB, Btn_Tra_Define_COB);
    setTabOrder(Btn_Tra_Define_COB, Btn_CreateBin);
    setTabOrder(Btn_CreateBin, Btn_Map);
    setTabOrder(Btn_Map, Btn_Info);
    setTabOrder(Btn_Info, Btn_Opz);
    setTabOrder(Btn_Opz, Btn_Close);
}

void MainForm::createFooter()
{
    L_Tellvane = new ClickableLabel(this);
    L_Tellvane->setObjectName(QStringLiteral("L_Tellvane"));
    // The footer link lines up with the fifth step label at y 304, so createStepLabels must run
    // first.
    L_Tellvane->move(565, L_Step_5->y());
    AppStyle::makeGrey(L_Tellvane, true);
    setLabelText(L_Tellvane, MakerSite::displayAddress());
    L_Tellvane->setAccessibleName(MakerSite::displayAddress());
    connect(L_Tellvane, &ClickableLabel::clicked, this, &MainForm::L_TellvaneClick);

    // The separator line and the window height follow the last step row.
    Shape1 = new ShapeWidget(ShapeWidget::Kind::Line, AppStyle::silver(), this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // With Btn_CreateBin at y 288 the line sits at y 339 and the window is 440 pixels high.
    Shape1->setGeometry(10, Btn_CreateBin->y() + 51, 674, 1);
    setFixedSize(ClientWidth, Btn_CreateBin->y() + 152);
}

// Stores how to make the dialog and its place in Change_Language's order; a negative rank keeps it
// out of retranslation. A dialog already in the slot is kept, so the factory only matters while
// none exists.
void MainForm::registerDialog(Dialog id, DialogFactory create, int languageRank)
{
    DialogSlot &slot = m_dialogs[size_t(id)];
    slot.create = std::move(create);
    slot.languageRank = languageRank;
}

// Installs a dialog made elsewhere and drops any factory; the slot's language rank is left as it
// was, so Change_Language reaches this dialog only if that rank is zero or more.
void MainForm::registerDialog(Dialog id, QDialog *dialog)
{
    DialogSlot &slot = m_dialogs[size_t(id)];
    slot.dialog = dialog;
    slot.create = nullptr;
}

QDialog *MainForm::dialog(Dialog id)
{
    // Made when first needed, so that the start costs only the main window.
    // It reads the texts of the language in use when it is made; later
    // changes reach it through Change_Language.
    DialogSlot &slot = m_dialogs[size_t(id)];
    // With neither a dialog nor a factory the answer is null, which execDialog turns into -1.
    if (!slot.dialog && slot.create)
        slot.dialog = slot.create(this);
    return slot.dialog.data();
}

QDialog *MainForm::existingDialog(Dialog id) const
{
    // Never makes a dialog; null for one not yet made.
    return m_dialogs[size_t(id)].dialog.data();
}

void MainForm::Set_Lang()
{
    setLabelText(L_Begin, m_strings[Text::MainBegin]);
    // Steps 6 to 8 get their texts too, though createStepLabels hid them.
    QLabel *steps[8] = { L_Step_1, L_Step_2, L_Step_3, L_Step_4, L_Step_5, L_Step_6, L_Step_7, L_Step_8 };
    const Text stepTexts[8] = { Text::MainStep1, Text::MainStep2, Text::MainStep3, Text::MainStep4, Text::MainStep5,
        Text::MainStep6, Text::MainStep7, Text::MainStep8 };
    for (int i = 0; i < 8; ++i)
        setLabelText(steps[i], m_strings[stepTexts[i]]);
    // A window beyond the string table's: its hint is fixed English.
    Btn_Map->setHint(m_strings[Txt::MapTitle]);
    Btn_Info->setHint(m_strings[Text::MainInformation]);
    Btn_Opz->setHint(m_strings[Text::MainOptions]);
    Btn_Close->setHint(m_strings[Text::MainCloseConfigurator]);
    Btn_New->setText(m_strings[Text::MainNewConfiguration]);
    Btn_Open->setText(m_strings[Text::MainOpenConfiguration]);
    Btn_CreateBin->setText(m_strings[Text::MainUpdateDevice]);
    Btn_Prm_Gen->setText(m_strings[Text::MainSetCommunication]);
    Btn_Receive_COB->setText(m_strings[Text::MainReceiveCOB]);
    Btn_Rec_Define_COB->setText(m_strings[Text::MainDefineCOB]);
    Btn_Transmit_COB->setText(m_strings[Text::MainTransmitCOB]);
    Btn_Tra_Define_COB->setText(m_strings[Text::MainDefineCOB24]);
    Btn_COB_Request->setText(m_strings[Text::MainCOBRequest]);
    Btn_COB_Setting->setText(m_strings[Text::MainCOBSetting]);
    Btn_New->setHint(m_strings[Text::MainCreateNewConfigurationDevice]);
    Btn_Open->setHint(m_strings[Text::MainOpenExistsConfiguration]);
    Btn_CreateBin->setHint(m_strings[Text::MainUpdateActualFirmwareOrConfiguration]);
    Btn_Prm_Gen->setHint(m_strings[Text::MainSetMainParametersProtocols]);
    Btn_Receive_COB->setHint(m_strings[Text::MainSetCANFramesInterceptStore]);
    Btn_Rec_Define_COB->setHint(m_strings[Text::MainSetModbusRegistersUsedRead]);
    Btn_Transmit_COB->setHint(m_strings[Text::MainSetCANFramesSendNetwork]);
    Btn_Tra_Define_COB->setHint(m_strings[Text::MainSetModbusRegistersUsedWrite]);
    Btn_COB_Request->setHint(m_strings[Text::MainSetCANFramesSendRead]);
    Btn_COB_Setting->setHint(m_strings[Text::MainSetCANFramesSendWrite]);
}

void MainForm::Change_Language()
{
    Set_Lang();
    // In the order of the language ranks; a dialog not made yet gets the
    // texts of the new language when it is made.
    std::vector<Dialog> order;
    for (int i = 0; i < DialogCount; ++i) {
        if (m_dialogs[size_t(i)].languageRank >= 0)
            order.push_back(Dialog(i));
    }
    // stable_sort keeps the id order among equal ranks: ranks 1, 0, 1 for ids A, B, C give the
    // order B, A, C. Negative ranks were left out above.
    std::stable_sort(order.begin(), order.end(),
        [this](Dialog a, Dialog b) { return m_dialogs[size_t(a)].languageRank < m_dialogs[size_t(b)].languageRank; });
    for (Dialog id : order) {
        // Dialogs not made yet, or not derived from DialogFrame, give a null cast and are skipped.
        if (auto *frame = qobject_cast<DialogFrame *>(existingDialog(id)))
            frame->Set_Lang();
    }
}

void MainForm::showConfiguration()
{
    if (m_workspace.hasOpenProject()) {
        setLabelText(L_Name_Conf, m_strings[Text::MainOpenedConfigurationConverter]);
        // A long name is shortened in the middle rather than running off the
        // window; the whole name stays in the tooltip.
        const int room = ClientWidth - 10 - L_Name_Conf_L2->x();
        const QString &name = m_workspace.settings().ProjectName;
        const QString shown = L_Name_Conf_L2->fontMetrics().elidedText(name, Qt::ElideMiddle, room);
        setLabelText(L_Name_Conf_L2, shown);
        L_Name_Conf_L2->setToolTip(shown == name ? QString() : name);
    } else {
        setLabelText(L_Name_Conf, m_strings[Text::MainNoneConfigurationOpened]);
        setLabelText(L_Name_Conf_L2, m_strings[Text::MainUseStep1OpenOrCreate]);
        L_Name_Conf_L2->setToolTip(QString());
    }
}

void MainForm::applyUpdateTimer()
{
    // The timer runs only when both the Internet and the update options are on; start also
    // restarts a countdown already running.
    if (m_workspace.settings().EnableInternet && m_workspace.settings().EnableUpdate) {
        Timer_Update->start();
    } else {
        Timer_Update->stop();
        // A query still on its way no longer counts.
        ++m_versionQuery;
    }
}

int MainForm::execDialog(Dialog id)
{
    // -1 tells a dialog that could not be made apart from Accepted and Rejected.
    QDialog *d = dialog(id);
    if (!d)
        return -1;
    return d->exec();
}

bool MainForm::IsEthernetDevice()
{
    // The answer comes from isEthernetDevice on ParGenFile at each call; nothing is cached here.
    return isEthernetDevice(m_workspace.ParGenFile());
}

void MainForm::runAction(const std::function<void()> &action)
{
    // AppError is worded through the string table; any other std::exception shows its what() text
    // in the local encoding. Exceptions of other types are not caught here.
    try {
        action();
    } catch (const AppError &error) {
        m_prompter.error(m_strings.say(error.sentence()));
    } catch (const std::exception &error) {
        m_prompter.error(QString::fromLocal8Bit(error.what()));
    }
}

void MainForm::Btn_COB_RequestClick(QObject *sender)
{
    // One row per button, in the order the buttons are tested. A row that
    // needs a configuration answers entry 18 while none is open; only that is
    // tested, not whether its folder still exists.
    struct Action {
        // Member pointer to the button, compared with the sender at dispatch time, so the table
        // can be static.
        ImageButton *MainForm::*button;
        bool needsProject;
        void (*run)(MainForm &form);
    };
    // Captureless lambdas convert to plain function pointers, which lets the table be constexpr.
    static constexpr Action Actions[] = {
        { &MainForm::Btn_New, false, [](MainForm &f) { f.Create_New_Project(); } },
        { &MainForm::Btn_Open, false, [](MainForm &f) { f.Open_Project(); } },
        { &MainForm::Btn_Close, false, [](MainForm &f) { f.close(); } },
        { &MainForm::Btn_Info, false, [](MainForm &f) { f.execDialog(Dialog::TFAbout); } },
        { &MainForm::Btn_Map, true, [](MainForm &f) { f.execDialog(Dialog::TFRegisterMap); } },
        { &MainForm::Btn_Opz, false,
            [](MainForm &f) {
                // The settings are written only after OK; applyUpdateTimer runs whether or not
                // Save_Setting throws, and the rethrown error reaches runAction's message box.
                if (f.execDialog(Dialog::TFSoftOptions) == QDialog::Accepted) {
                    // The timer follows the options even when the settings cannot be written.
                    try {
                        f.m_workspace.Save_Setting();
                    } catch (...) {
                        f.applyUpdateTimer();
                        throw;
                    }
                    f.applyUpdateTimer();
                }
            } },
        { &MainForm::Btn_Prm_Gen, true, [](MainForm &f) { f.execDialog(Dialog::TFParGen2); } },
        { &MainForm::Btn_Receive_COB, true,
            [](MainForm &f) {
                // Which receive dialog opens is decided at each click from the device entry.
                f.execDialog(f.IsEthernetDevice() ? Dialog::TFReceiveCANFrames_K : Dialog::TFReceiveCANFrames_A);
            } },
        { &MainForm::Btn_Rec_Define_COB, true, [](MainForm &f) { f.execDialog(Dialog::TFDefineRecCAN); } },
        { &MainForm::Btn_Transmit_COB, true,
            [](MainForm &f) {
                f.execDialog(f.IsEthernetDevice() ? Dialog::TFTransmitCANFrames_K : Dialog::TFTransmitCANFrames_A);
            } },
        { &MainForm::Btn_Tra_Define_COB, true, [](MainForm &f) { f.execDialog(Dialog::TFDefineTraCAN); } },
        { &MainForm::Btn_COB_Request, true, [](MainForm &f) { f.execDialog(Dialog::TFCOBRequest); } },
        { &MainForm::Btn_COB_Setting, true, [](MainForm &f) { f.execDialog(Dialog::TFCOBSetting); } },
        { &MainForm::Btn_CreateBin, true, [](MainForm &f) { f.Update_Device(); } },
    };
    runAction([this, sender] {
        for (const Action &action : Actions) {
            // A sender with no row does nothing.
            if (sender != this->*action.button)
                continue;
            if (action.needsProject && !m_workspace.hasOpenProject()) {
                m_prompter.error(m_strings[Text::MainErrorProjectNotValid]);
                return;
            }
            action.run(*this);
            return;
        }
    });
}

void MainForm::Create_New_Project()
{
    // The name labels change only on OK.
    if (execDialog(Dialog::TFNew_Project) == QDialog::Accepted)
        showConfiguration();
}

void MainForm::Open_Project()
{
    // A missing or differently typed dialog gives null, and nothing happens.
    auto *open = qobject_cast<TFOpenConf *>(dialog(Dialog::TFOpenConf));
    if (!open || open->exec() != QDialog::Accepted)
        return;
    // An empty choice (no configuration in the list) leaves none open.
    m_workspace.openProject(open->Name_Conf());
    showConfiguration();
}

void MainForm::Update_Device()
{
    // The whole configuration is checked first: with errors nothing is built,
    // with warnings the user decides. All findings show in one list.
    // The files are read once, for the check and the build.
    const ConfigurationReading reading = readConfiguration(m_workspace.ProjectDir);
    const ConfigurationCheck check = checkConfiguration(reading);
    if (!check.findings.isEmpty()) {
        QStringList lines;
        for (const Finding &finding : check.findings)
            lines.append(findingLine(finding, m_strings));
        // With errors the list is only shown and the step ends whatever the answer; with warnings
        // alone, a false answer ends it.
        if (check.hasErrors()) {
            m_prompter.reviewFindings(m_strings[Txt::CheckHasErrors], lines, false);
            return;
        }
        if (!m_prompter.reviewFindings(m_strings[Txt::CheckHasWarnings], lines, true))
            return;
    }
    // The build, the writing and the choice of the path live in core; an error
    // ends the step before any dialog opens.
    const UpdatePath path = mw::Update_Device(m_workspace, m_context.clock, reading.snapshot);
    // The Ethernet path opens TFBootTCP; any other path opens TFModifyFileSx.
    execDialog(path == UpdatePath::Ethernet ? Dialog::TFBootTCP : Dialog::TFModifyFileSx);
}

void MainForm::Timer_UpdateTimer()
{
    // Stopped first so the two-hour countdown starts from this check; the first firing uses
    // FirstUpdateCheckMs, every later one UpdateCheckIntervalMs.
    Timer_Update->stop();
    // The query runs in the background so the window never waits for the
    // network; every failure answers "no newer version".
    const int query = ++m_versionQuery;
    Check_Version(m_context.http, m_workspace.SoftwareCode, this, [this, query](bool newer) {
        // Each check and each applyUpdateTimer stop bump the counter: if check 3 answers after the
        // counter has reached 4, its answer is dropped and the link stays as it was.
        if (query == m_versionQuery)
            showUpdateLink(newer);
    });
    Timer_Update->setInterval(UpdateCheckIntervalMs);
    Timer_Update->start();
}

void MainForm::showUpdateLink(bool newer)
{
    if (newer) {
        // Both the address and the text are HTML-escaped, so an ampersand or angle bracket in them
        // cannot break the rich-text link; the accessible name stays plain.
        LL_Update->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                               .arg(MakerSite::downloadPage().toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                   m_strings[Text::MainNewVersionAvailableClickHere].toHtmlEscaped()));
        LL_Update->setAccessibleName(m_strings[Text::MainNewVersionAvailableClickHere]);
        LL_Update->adjustSize();
        LL_Update->show();
    } else {
        // A false answer also hides a link shown by an earlier check.
        LL_Update->hide();
    }
}

void MainForm::LL_UpdateLinkClick(const QString &link)
{
    // The link is the download page's address that showUpdateLink put into the href.
    m_urlOpener.open(QUrl(link));
}

void MainForm::L_TellvaneClick()
{
    m_urlOpener.open(MakerSite::homePage());
}

void MainForm::closeEvent(QCloseEvent *event)
{
    // Closing always writes the settings and always ends the program; a
    // settings file that cannot be written is reported, not a reason to stay.
    runAction([this] { m_workspace.Save_Setting(); });
    event->accept();
}

} // namespace mw
