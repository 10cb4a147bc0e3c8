/*
 * These tests start the main window through ShellFixture and check its layout, the captions taken
 * from the string table, and the guard that refuses the step buttons until a configuration is
 * open. They also cover reopening the remembered configuration, writing the settings file on
 * close, dispatching the step buttons to their dialogs, the options and update timer, the
 * background version check and the language broadcast. Each test prepares files first
 * (makeProject, rememberProject, exe.write) and then calls start(), because the window reads the
 * settings and the project folder as it starts. Results are read from the fixture's recorders:
 * prompter for messages, log and shownDialogs() for opened windows, http for requests and
 * urlOpener for opened links.
 */
#include "ui/support/ShellFixture.h"

#include "AppError.h"
#include "options/TFSoftOptions.h"
#include "widgets/ClickableLabel.h"
#include "widgets/ImageButton.h"
#include "widgets/ShapeWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <optional>

using namespace mw;
using namespace mw::test;

namespace {

// Every test builds a fresh fixture, so one test's files and window do not carry into the next.
// Tests that start the window twice reset mainForm in between.
class MainFormTest : public ShellFixture {
protected:
    // Set in the constructor so it is already in place when a test body calls start(). The step
    // dialogs are then recorded in shownDialogs() as "shown <name>" entries, which the dispatch
    // tests compare against.
    MainFormTest() { standInSteps = true; }

    // The step buttons behind the guard, with the hidden ones.
    QList<ImageButton *> guardedButtons() const
    {
        // Btn_New and Btn_Open are left out because they work without a configuration.
        // Btn_COB_Request and Btn_COB_Setting are included although the layout hides them, so the
        // guard is checked on every path into a step.
        return { mainForm->Btn_Prm_Gen, mainForm->Btn_Receive_COB, mainForm->Btn_Rec_Define_COB,
            mainForm->Btn_Transmit_COB, mainForm->Btn_Tra_Define_COB, mainForm->Btn_CreateBin,
            mainForm->Btn_COB_Request, mainForm->Btn_COB_Setting };
    }

    void click(QAbstractButton *button)
    {
        // A hidden button goes straight to the shared handler with the button as its argument. The
        // dispatch test shows that the handler chooses its dialog from that argument: called with
        // Btn_COB_Setting, it opens TFCOBSetting.
        if (button->isVisible())
            QTest::mouseClick(button, Qt::LeftButton);
        else
            mainForm->Btn_COB_RequestClick(button); // hidden buttons cannot be clicked
    }

    // A configuration that is open once the window has started.
    void openProject(const QString &name)
    {
        // The folder is made and named in the settings before start(), because the window only
        // looks for the remembered configuration while it starts.
        makeProject(name);
        rememberProject(name);
    }
};

TEST_F(MainFormTest, FreshStartHasNoConfigurationAndGuardsEveryStep)
{
    start();
    // The window creates these three folders beside the executable when they are missing, so a
    // fresh start must leave them all in place.
    for (const char *folder : { "MASTER", "PROJECTS", "LANGUAGE" })
        EXPECT_TRUE(QFileInfo(exe.filePath(QString::fromLatin1(folder))).isDir()) << folder;
    EXPECT_TRUE(workspace.ProjectDir.isEmpty());
    EXPECT_EQ(mainForm->L_Name_Conf->text(), QStringLiteral("None Configuration Opened "));
    EXPECT_EQ(mainForm->L_Name_Conf_L2->text(), QStringLiteral("Use Step1 to open or create new configuration"));

    for (ImageButton *button : guardedButtons()) {
        // Cleared on each pass so that every button has to produce exactly one error message of
        // its own.
        prompter.clear();
        click(button);
        EXPECT_EQ(prompter.errors(), QStringList { QStringLiteral("Error! Project not Valid") })
            << button->objectName().toStdString();
    }
    // The guard has to stop before any step dialog is shown, or that dialog would appear in this
    // list.
    EXPECT_TRUE(shownDialogs().isEmpty()) << shownDialogs().join(u',').toStdString();
    // Only the worked example that comes with the new PROJECTS folder.
    EXPECT_EQ(QDir(projectsDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("Pump station") });
    // The settings are only written when the window closes, so after start() alone the file must
    // not exist.
    EXPECT_FALSE(QFileInfo::exists(settingsPath())) << "nothing is written before the window closes";

    // New and Open are not guarded: they open their dialogs.
    prompter.clear();
    bool newShown = false;
    // The action is registered before the click because the click does not return while the modal
    // dialog is open. The flag is set while the dialog is up and read after the click returns.
    whenModal(newProject, [&] { newShown = newProject->isVisible(); });
    mainForm->Btn_New->click();
    bool openShown = false;
    whenModal(openConf, [&] { openShown = openConf->isVisible(); });
    mainForm->Btn_Open->click();
    EXPECT_TRUE(newShown);
    EXPECT_TRUE(openShown);
    EXPECT_TRUE(prompter.errors().isEmpty());
    // Both dialogs are left without choosing a configuration, so ProjectDir stays empty.
    EXPECT_TRUE(workspace.ProjectDir.isEmpty()) << "Cancel opens nothing";
}

TEST_F(MainFormTest, ControlsSitWhereTheLayoutPutsThem)
{
    start();
    // The window has a fixed size, and equal minimum and maximum sizes stop it being resized.
    EXPECT_EQ(mainForm->size(), QSize(694, 440));
    EXPECT_EQ(mainForm->minimumSize(), mainForm->maximumSize()) << "fixed border";
    EXPECT_FALSE(mainForm->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(mainForm->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(mainForm->windowTitle(), QStringLiteral("Tellvane - Configurator DE41830 - CAN / Modbus RTU Slave "));
    EXPECT_EQ(mainForm->L_SW_Code->text(), QStringLiteral("DE41830"));
    EXPECT_EQ(mainForm->L_SW_Desc->text(), QStringLiteral("CAN / Modbus RTU Slave - Converter"));
    EXPECT_EQ(mainForm->palette().color(QPalette::Window), QColor(248, 247, 237));

    const struct {
        const char *name;
        QRect geometry;
        bool shown;
    } boxes[] = {
        { "Shape2", { 80, 70, 348, 36 }, true },
        { "Shape1", { 10, 339, 674, 1 }, true },
        { "Btn_Info", { 516, 8, 50, 50 }, true },
        { "Btn_Opz", { 574, 8, 50, 50 }, true },
        { "Btn_Close", { 632, 8, 50, 50 }, true },
        { "Btn_New", { 80, 112, 170, 36 }, true },
        { "Btn_Open", { 258, 112, 170, 36 }, true },
        { "Btn_Prm_Gen", { 80, 156, 170, 36 }, true },
        { "Btn_Receive_COB", { 80, 200, 170, 36 }, true },
        { "Btn_Rec_Define_COB", { 258, 200, 170, 36 }, true },
        { "Btn_Transmit_COB", { 80, 244, 170, 36 }, true },
        { "Btn_Tra_Define_COB", { 258, 244, 170, 36 }, true },
        { "Btn_CreateBin", { 80, 288, 170, 36 }, true },
        { "Btn_COB_Request", { 434, 200, 170, 36 }, false },
        { "Btn_COB_Setting", { 434, 242, 170, 36 }, false },
    };
    // Widgets are found by object name, so the names in the table must match objectName exactly.
    // ASSERT_NE ends the test instead of dereferencing a missing widget.
    for (const auto &box : boxes) {
        auto *widget = mainForm->findChild<QWidget *>(QString::fromLatin1(box.name));
        ASSERT_NE(widget, nullptr) << box.name;
        EXPECT_EQ(widget->geometry(), box.geometry) << box.name;
        EXPECT_EQ(widget->isVisible(), box.shown) << box.name;
    }

    // Only the position is fixed for labels, because they size themselves to their text.
    const struct {
        const char *name;
        QPoint position;
        bool shown;
    } labels[] = {
        { "L_SW_Code", { 16, 8 }, true },
        { "L_SW_Desc", { 16, 42 }, true },
        { "L_Begin", { 16, 84 }, true },
        { "L_Name_Conf", { 87, 75 }, true },
        { "L_Name_Conf_L2", { 87, 88 }, true },
        { "LL_Update", { 208, 19 }, false },
        { "L_Step_1", { 16, 128 }, true },
        { "L_Step_2", { 16, 172 }, true },
        { "L_Step_3", { 16, 216 }, true },
        { "L_Step_4", { 16, 260 }, true },
        { "L_Step_5", { 16, 304 }, true },
        { "L_Step_6", { 16, 348 }, false },
        { "L_Step_7", { 16, 392 }, false },
        { "L_Step_8", { 16, 436 }, false },
        { "L_Tellvane", { 565, 304 }, true },
    };
    for (const auto &label : labels) {
        auto *widget = mainForm->findChild<QLabel *>(QString::fromLatin1(label.name));
        ASSERT_NE(widget, nullptr) << label.name;
        EXPECT_EQ(widget->pos(), label.position) << label.name;
        EXPECT_EQ(widget->isVisible(), label.shown) << label.name;
        // Hidden labels skip the size check, since a hidden label is not laid out against the
        // window edge.
        if (label.shown) {
            // Auto-sized and inside the window: no caption is cut off.
            EXPECT_GE(widget->width(), widget->sizeHint().width()) << label.name;
            // QRect::right() is x + width - 1, so for the 694-pixel-wide window the last usable
            // column is 693.
            EXPECT_LE(widget->geometry().right(), 693) << label.name;
        }
    }
    // The address must end before the window edge and not run into a button.
    EXPECT_FALSE(mainForm->L_Tellvane->geometry().intersects(mainForm->Btn_CreateBin->geometry()));
    // Btn_Info starts at x 516, so the description label must end at or before that column.
    EXPECT_LE(mainForm->L_SW_Desc->geometry().right(), mainForm->Btn_Info->x());
}

TEST_F(MainFormTest, CaptionsHintsAndNamesComeFromTheStringTable)
{
    start();
    const struct {
        ImageButton *button;
        // Picture-only buttons have no text, so their accessible name carries the hint instead.
        std::optional<Text> caption; // none: picture only
        Text hint;
    } buttons[] = {
        { mainForm->Btn_Info, std::nullopt, Text::MainInformation },
        { mainForm->Btn_Opz, std::nullopt, Text::MainOptions },
        { mainForm->Btn_Close, std::nullopt, Text::MainCloseConfigurator },
        { mainForm->Btn_New, Text::MainNewConfiguration, Text::MainCreateNewConfigurationDevice },
        { mainForm->Btn_Open, Text::MainOpenConfiguration, Text::MainOpenExistsConfiguration },
        { mainForm->Btn_CreateBin, Text::MainUpdateDevice, Text::MainUpdateActualFirmwareOrConfiguration },
        { mainForm->Btn_Prm_Gen, Text::MainSetCommunication, Text::MainSetMainParametersProtocols },
        { mainForm->Btn_Receive_COB, Text::MainReceiveCOB, Text::MainSetCANFramesInterceptStore },
        { mainForm->Btn_Rec_Define_COB, Text::MainDefineCOB, Text::MainSetModbusRegistersUsedRead },
        { mainForm->Btn_Transmit_COB, Text::MainTransmitCOB, Text::MainSetCANFramesSendNetwork },
        { mainForm->Btn_Tra_Define_COB, Text::MainDefineCOB24, Text::MainSetModbusRegistersUsedWrite },
        { mainForm->Btn_COB_Request, Text::MainCOBRequest, Text::MainSetCANFramesSendRead },
        { mainForm->Btn_COB_Setting, Text::MainCOBSetting, Text::MainSetCANFramesSendWrite },
    };
    // Each tooltip is compared with the current string table, so the check still holds after a
    // language file is loaded.
    for (const auto &b : buttons) {
        const std::string name = b.button->objectName().toStdString();
        EXPECT_EQ(b.button->toolTip(), strings[b.hint]) << name;
        if (!b.caption) {
            EXPECT_TRUE(b.button->text().isEmpty()) << name;
            EXPECT_EQ(b.button->accessibleName(), strings[b.hint]) << name;
        } else {
            EXPECT_EQ(b.button->text(), strings[*b.caption]) << name;
        }
    }
    // These lines pin the English text of a few entries, so a changed built-in string table fails
    // here even though the comparisons above would still pass.
    EXPECT_EQ(mainForm->Btn_New->toolTip(), QStringLiteral("Create a new configuration for the device"));
    EXPECT_EQ(mainForm->Btn_Close->accessibleName(), QStringLiteral("Close Configurator"));
    EXPECT_EQ(mainForm->L_Begin->text(), QStringLiteral("Begin"));
    EXPECT_EQ(mainForm->L_Step_5->text(), QStringLiteral("Step 5"));
    EXPECT_EQ(mainForm->L_Step_8->text(), QStringLiteral("Step 8"));
    EXPECT_EQ(mainForm->L_Tellvane->text(), QStringLiteral("www.tellvane.com"));
}

TEST_F(MainFormTest, RememberedConfigurationIsReopenedWhileItsFolderExists)
{
    makeProject(QStringLiteral("Line 7"));
    rememberProject(QStringLiteral("Line 7"));
    start();
    // ProjectDir is kept with native separators, so the expected path is converted the same way
    // before comparing.
    EXPECT_EQ(workspace.ProjectDir, QDir::toNativeSeparators(projectPath(QStringLiteral("Line 7"))));
    // ParGenFile() is built from ProjectDir plus ParGen.xml inside that folder.
    EXPECT_EQ(workspace.ParGenFile(), QDir::toNativeSeparators(projectPath(QStringLiteral("Line 7/ParGen.xml"))));
    EXPECT_EQ(mainForm->L_Name_Conf->text(), QStringLiteral("Opened Configuration of the Converter : "));
    EXPECT_EQ(mainForm->L_Name_Conf_L2->text(), QStringLiteral("Line 7"));

    // With a configuration open the guard lets the step through: there is no error and only the
    // one dialog is shown.
    click(mainForm->Btn_Prm_Gen);
    EXPECT_TRUE(prompter.errors().isEmpty());
    EXPECT_EQ(shownDialogs(), QStringList { QStringLiteral("shown TFParGen2") });
}

TEST_F(MainFormTest, RemovedRememberedConfigurationOpensNothingButKeepsItsName)
{
    rememberProject(QStringLiteral("Gone"));
    start();
    EXPECT_TRUE(workspace.ProjectDir.isEmpty());
    // The name is kept in memory even though the folder is missing, and it is written back
    // unchanged when the window closes.
    EXPECT_EQ(workspace.settings().ProjectName, QStringLiteral("Gone"));
    EXPECT_EQ(mainForm->L_Name_Conf->text(), strings[Text::MainNoneConfigurationOpened]);
    EXPECT_EQ(mainForm->L_Name_Conf_L2->text(), strings[Text::MainUseStep1OpenOrCreate]);
    click(mainForm->Btn_Receive_COB);
    EXPECT_EQ(prompter.errors(), QStringList { strings[Text::MainErrorProjectNotValid] });

    mainForm->close();
    EXPECT_TRUE(exe.read(QStringLiteral("Meldwerk.xml")).contains("<projectname>Gone</projectname>"));
}

TEST_F(MainFormTest, RememberedNameLeavingProjectsIsNeverOpened)
{
    // A hand-edited settings file must not make the dialogs write outside PROJECTS.
    QDir().mkpath(exe.filePath(QStringLiteral("outside")));
    // The relative name points to a folder that really exists next to PROJECTS, so only the check
    // on the resolved path, not a missing folder, keeps it from being opened.
    rememberProject(QStringLiteral("../outside"));
    start();
    EXPECT_TRUE(workspace.ProjectDir.isEmpty());
    EXPECT_EQ(mainForm->L_Name_Conf->text(), strings[Text::MainNoneConfigurationOpened]);
}

TEST_F(MainFormTest, ClosingWritesTheSettingsFileByButtonAndByWindow)
{
    for (bool byButton : { true, false }) {
        SCOPED_TRACE(byButton ? "Btn_Close" : "window close");
        // The settings file is removed and the previous window destroyed, so each round writes its
        // file from a fresh start.
        QFile::remove(settingsPath());
        mainForm.reset();
        start();
        // These values change after start(), so the file must show what is held in memory at
        // close, not what was read at start.
        workspace.settings().LastIpAddress = QStringLiteral("10.0.0.7");
        workspace.settings().EnableInternet = true;
        if (byButton)
            QTest::mouseClick(mainForm->Btn_Close, Qt::LeftButton);
        else
            mainForm->close();
        EXPECT_FALSE(mainForm->isVisible());
        EXPECT_TRUE(prompter.errors().isEmpty());
        // The whole file is compared byte for byte. The project name is empty because nothing is
        // open, the language is the default English, and each flag is written as 1 or 0.
        EXPECT_EQ(exe.read(QStringLiteral("Meldwerk.xml")).toStdString(),
            std::string("<Conf_Settings><lastproj><projectname/></lastproj>"
                        "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                        "<lastlang><language>English</language></lastlang>"
                        "<lastinternet><enable_internet>1</enable_internet><enable_update>0</enable_update>"
                        "<enable_jump_field_tables>0</enable_jump_field_tables>"
                        "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>"));
    }
}

TEST_F(MainFormTest, SettingsThatCannotBeWrittenAreReportedAndTheWindowStillCloses)
{
    start();
    // A folder in the way of the settings file.
    QDir().mkpath(settingsPath());
    QTest::mouseClick(mainForm->Btn_Close, Qt::LeftButton);
    EXPECT_FALSE(mainForm->isVisible());
    // The failure is shown exactly once, and the message names the settings file.
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors()[0].contains(QStringLiteral("Meldwerk.xml"))) << prompter.errors()[0].toStdString();
}

TEST_F(MainFormTest, EthernetDeviceChoosesTheFrameTables)
{
    openProject(QStringLiteral("Hall"));
    start();
    // The dispatch is the point here, not the frame tables (they have their own tests).
    for (Dialog id : { Dialog::TFReceiveCANFrames_A, Dialog::TFReceiveCANFrames_K, Dialog::TFTransmitCANFrames_A,
             Dialog::TFTransmitCANFrames_K })
        useStandIn(id);
    // The device name is matched with surrounding spaces trimmed and letter case ignored. A
    // missing ParGen.xml, or one without Select_Device, falls back to the _A tables.
    const struct {
        const char *parGen; // nullptr: no file
        bool ethernet;
    } cases[] = {
        { nullptr, false },
        { "<Par_Gen><Select_Device>  device with ethernet port  </Select_Device></Par_Gen>", true },
        { "<Par_Gen><Select_Device>Device With Ethernet Port</Select_Device></Par_Gen>", true },
        { "<Par_Gen><Select_Device>Device Without Ethernet Port</Select_Device></Par_Gen>", false },
        { "<Par_Gen><BaudRateCAN>8</BaudRateCAN></Par_Gen>", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parGen ? c.parGen : "no ParGen.xml");
        // Removed on every pass so that the no-file case really has no file, whatever the case
        // before it wrote.
        QFile::remove(workspace.ParGenFile());
        if (c.parGen)
            exe.write(QStringLiteral("PROJECTS/Hall/ParGen.xml"), c.parGen);
        // Cleared so that each case sees only the two dialogs its own clicks opened.
        log.clear();
        click(mainForm->Btn_Receive_COB);
        click(mainForm->Btn_Transmit_COB);
        const QString suffix = c.ethernet ? QStringLiteral("_K") : QStringLiteral("_A");
        EXPECT_EQ(shownDialogs(),
            QStringList({ QStringLiteral("shown TFReceiveCANFrames") + suffix,
                QStringLiteral("shown TFTransmitCANFrames") + suffix }));
    }
    EXPECT_TRUE(prompter.errors().isEmpty());

    // The dispatch is the point here, not the mapping editors (they have their own tests).
    useStandIn(Dialog::TFDefineRecCAN);
    useStandIn(Dialog::TFDefineTraCAN);
    log.clear();
    // Two of these buttons are hidden and reach the dialogs through the shared handler, so both
    // click paths are covered in one list.
    for (ImageButton *b : { mainForm->Btn_Prm_Gen, mainForm->Btn_Rec_Define_COB, mainForm->Btn_Tra_Define_COB,
             mainForm->Btn_COB_Request, mainForm->Btn_COB_Setting })
        click(b);
    EXPECT_EQ(shownDialogs(),
        QStringList({ QStringLiteral("shown TFParGen2"), QStringLiteral("shown TFDefineRecCAN"),
            QStringLiteral("shown TFDefineTraCAN"), QStringLiteral("shown TFCOBRequest"),
            QStringLiteral("shown TFCOBSetting") }));
}

TEST_F(MainFormTest, ParGenThatDoesNotParseIsShownAndOpensNothing)
{
    openProject(QStringLiteral("Hall"));
    start();
    // The Select_Device element is never closed, so parsing fails on the first line. The message
    // must name the file and that line.
    exe.write(QStringLiteral("PROJECTS/Hall/ParGen.xml"), "<Par_Gen><Select_Device>Device</Par_Gen>");
    for (ImageButton *b : { mainForm->Btn_Receive_COB, mainForm->Btn_Transmit_COB, mainForm->Btn_CreateBin }) {
        prompter.clear();
        prompter.findingLists.clear();
        click(b);
        // Update Device checks the whole configuration first and lists what it found.
        const QStringList shown = b == mainForm->Btn_CreateBin ? prompter.findingLists.value(0) : prompter.errors();
        ASSERT_EQ(shown.size(), 1) << b->objectName().toStdString();
        const QString message = shown[0];
        EXPECT_TRUE(message.contains(QStringLiteral("ParGen.xml")) && message.contains(QStringLiteral("line 1")))
            << message.toStdString();
    }
    EXPECT_TRUE(shownDialogs().isEmpty()) << shownDialogs().join(u',').toStdString();
    // A parse failure is reported and the window stays open instead of ending the program.
    EXPECT_TRUE(mainForm->isVisible()) << "the program goes on";
}

TEST_F(MainFormTest, GeneralErrorHandlerShowsTheMessageAndGoesOn)
{
    start();
    // runAction catches both AppError and std::exception and shows the exception's message text
    // unchanged.
    mainForm->runAction([] { throw AppError(QStringLiteral("Error in the file \"x.xml\" at row 3")); });
    mainForm->runAction([] { throw std::runtime_error("disk full"); });
    EXPECT_EQ(prompter.errors(),
        QStringList({ QStringLiteral("Error in the file \"x.xml\" at row 3"), QStringLiteral("disk full") }));
    EXPECT_TRUE(mainForm->isVisible());
}

TEST_F(MainFormTest, OptionsConfirmedSaveTheSettingsAndSwitchTheUpdateTimer)
{
    start();
    EXPECT_FALSE(mainForm->Timer_Update->isActive());
    // qobject_cast gives null if the registered dialog is not a TFSoftOptions, which the ASSERT
    // turns into a clean failure.
    auto *options = qobject_cast<TFSoftOptions *>(mainForm->dialog(Dialog::TFSoftOptions));
    ASSERT_NE(options, nullptr);
    // Both checkboxes are set and OK is clicked inside the modal dialog, so every call confirms a
    // fresh pair of choices.
    const auto confirm = [&](bool internet, bool update) {
        whenModal(options, [&, internet, update] {
            options->CB_En_Con->setChecked(internet);
            options->CB_Update->setChecked(update);
            QTest::mouseClick(options->Btn_OK, Qt::LeftButton);
        });
        QTest::mouseClick(mainForm->Btn_Opz, Qt::LeftButton);
    };
    confirm(true, true);
    EXPECT_TRUE(mainForm->Timer_Update->isActive());
    // QTimer intervals are in milliseconds, so the first check runs one minute after the options
    // are confirmed.
    EXPECT_EQ(mainForm->Timer_Update->interval(), 60000);
    EXPECT_TRUE(exe.read(QStringLiteral("Meldwerk.xml")).contains("<enable_update>1</enable_update>"));

    // Only one of the two options: the timer stops. Cancel writes nothing.
    confirm(true, false);
    EXPECT_FALSE(mainForm->Timer_Update->isActive());
    // OK is not clicked, so the dialog ends without confirming. The checked box is neither saved
    // nor applied, as the next two checks show.
    whenModal(options, [&] { options->CB_Update->setChecked(true); });
    QTest::mouseClick(mainForm->Btn_Opz, Qt::LeftButton);
    EXPECT_TRUE(exe.read(QStringLiteral("Meldwerk.xml")).contains("<enable_update>0</enable_update>"));
    EXPECT_FALSE(workspace.settings().EnableUpdate);

    // Btn_Info opens the about dialog without going through the configuration guard.
    auto *about = mainForm->dialog(Dialog::TFAbout);
    bool aboutShown = false;
    whenModal(about, [&] { aboutShown = about->isVisible(); });
    QTest::mouseClick(mainForm->Btn_Info, Qt::LeftButton);
    EXPECT_TRUE(aboutShown);
    EXPECT_TRUE(prompter.errors().isEmpty()) << "Info and Options are not guarded";
}

TEST_F(MainFormTest, UpdateTimerRunsOnlyWithBothInternetOptions)
{
    const struct {
        QByteArray flags;
        bool runs;
    } cases[] = {
        { "<enable_internet>1</enable_internet><enable_update>1</enable_update>", true },
        { "<enable_internet>1</enable_internet><enable_update>0</enable_update>", false },
        { "<enable_internet>0</enable_internet><enable_update>1</enable_update>", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags.constData());
        // The window is destroyed before the settings are rewritten, so each case is read by a new
        // start().
        mainForm.reset();
        // An empty project name writes only the flags, so nothing is opened and only the timer is
        // under test.
        rememberProject(QString(), c.flags);
        start();
        EXPECT_EQ(mainForm->Timer_Update->isActive(), c.runs);
        // The interval is set to one minute even when the timer does not run.
        EXPECT_EQ(mainForm->Timer_Update->interval(), 60000);
    }
}

TEST_F(MainFormTest, VersionCheckAnswersInTheBackgroundAndShowsTheDownloadLink)
{
    start();
    const QString download = QStringLiteral("https://www.tellvane.com/Home/download/download.asp#HD41830");
    // The slot is called directly instead of waiting for the timer. It sends one request and
    // rearms the timer at once.
    mainForm->Timer_UpdateTimer();
    ASSERT_EQ(http.requests.size(), 1);
    EXPECT_EQ(http.requests[0].url.toString(),
        QStringLiteral("https://www.tellvane.com/home/download/GetversionSW.asp?nomesw=DE41830"));
    // The timer is rearmed at once; the window does not wait for the answer.
    EXPECT_TRUE(mainForm->Timer_Update->isActive());
    // After the first check the timer waits 7200000 ms, which is two hours, before the next one.
    EXPECT_EQ(mainForm->Timer_Update->interval(), 7200000);
    EXPECT_FALSE(mainForm->LL_Update->isVisible());

    // The fixture delivers this reply to the pending request, and the answer handler updates the
    // link from it.
    http.answer("VER. 2.002");
    EXPECT_TRUE(mainForm->LL_Update->isVisible());
    EXPECT_TRUE(mainForm->LL_Update->text().contains(strings[Text::MainNewVersionAvailableClickHere]));
    EXPECT_TRUE(mainForm->LL_Update->text().contains(download));
    EXPECT_EQ(mainForm->LL_Update->accessibleName(), strings[Text::MainNewVersionAvailableClickHere]);
    EXPECT_LE(mainForm->LL_Update->geometry().right(), mainForm->Btn_Info->x()) << "wraps before the buttons";
    // The signal is emitted directly, and the address goes to urlOpener instead of a real browser.
    emit mainForm->LL_Update->linkActivated(download);
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened[0], QUrl(download));

    // No newer version, or a failure (empty reply): the link goes away.
    for (const QByteArray &reply : { QByteArray("VER. 2.001"), QByteArray("VER. 2.002"), QByteArray() }) {
        mainForm->Timer_UpdateTimer();
        http.answer(reply);
        EXPECT_EQ(mainForm->LL_Update->isVisible(), reply == "VER. 2.002") << reply.constData();
    }
    EXPECT_TRUE(prompter.errors().isEmpty()) << "the check never fails visibly";
}

TEST_F(MainFormTest, AnswerAfterTheTimerWasSwitchedOffIsDropped)
{
    rememberProject(QString(), "<enable_internet>1</enable_internet><enable_update>1</enable_update>");
    start();
    // A request is now pending, and it is answered only after the options have changed.
    mainForm->Timer_UpdateTimer();
    auto *options = qobject_cast<TFSoftOptions *>(mainForm->dialog(Dialog::TFSoftOptions));
    whenModal(options, [&] {
        // Internet was enabled by the settings, so this click turns it off. Btn_OKClick then
        // confirms the dialog directly.
        QTest::mouseClick(options->CB_En_Con, Qt::LeftButton);
        options->Btn_OKClick();
    });
    QTest::mouseClick(mainForm->Btn_Opz, Qt::LeftButton);
    EXPECT_FALSE(mainForm->Timer_Update->isActive());
    // The reply arrives after the timer was stopped, and the link must stay hidden.
    http.answer("VER. 9.999");
    EXPECT_FALSE(mainForm->LL_Update->isVisible());
}

TEST_F(MainFormTest, MakerAddressOpensTheHomePageWithoutABrowserInTests)
{
    start();
    // L_Tellvane is a clickable label. The opened address carries the software code shown in
    // L_SW_Code as a query value.
    QTest::mouseClick(mainForm->L_Tellvane, Qt::LeftButton);
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(
        urlOpener.opened[0].toString(), QStringLiteral("https://www.tellvane.com/HOME/default.asp?frompg=DE41830"));
}

TEST_F(MainFormTest, LanguageChangeReachesEveryWindowInOrderButNotTheConfigurationLabels)
{
    start();
    // Stand-ins log their Set_Lang, which shows the order.
    exe.write(QStringLiteral("LANGUAGE/Deutsch.lng"),
        "\xEF\xBB\xBF[Main]\r\nSTR15 = Neue Konfiguration\r\nSTR253 = Neue Konfiguration anlegen\r\n"
        "STR9 = Keine Konfiguration\r\nSTR25 = Konfiguration anlegen\r\nSTR35 = Vorhandene Konfigurationen\r\n"
        "STR1 = Schritt 1\r\nSTR38 = Software-Optionen\r\n");
    // The new language is chosen and loaded first, because Change_Language only reapplies the
    // strings already held.
    workspace.settings().CurrentLanguage = QStringLiteral("Deutsch");
    strings.Load_Language(workspace.settings().CurrentLanguage, workspace.LanguageDir);
    // Cleared so that the log holds only the language calls made by this change.
    log.clear();
    mainForm->Change_Language();

    EXPECT_EQ(mainForm->Btn_New->text(), QStringLiteral("Neue Konfiguration"));
    EXPECT_EQ(mainForm->Btn_New->toolTip(), QStringLiteral("Neue Konfiguration anlegen"));
    EXPECT_EQ(mainForm->L_Step_1->text(), QStringLiteral("Schritt 1"));
    // The language file has no key for this caption, so the English text stays.
    EXPECT_EQ(mainForm->Btn_Open->text(), QStringLiteral("Open Configuration"));
    // The configuration labels are not set again on a language change, so they keep their earlier
    // text.
    EXPECT_EQ(mainForm->L_Name_Conf->text(), QStringLiteral("None Configuration Opened ")) << "keeps the old language";
    EXPECT_EQ(newProject->windowTitle(), QStringLiteral("Konfiguration anlegen"));
    EXPECT_EQ(openConf->Label1->text(), QStringLiteral("Vorhandene Konfigurationen"));
    EXPECT_EQ(mainForm->dialog(Dialog::TFSoftOptions)->windowTitle(), QStringLiteral("Software-Optionen"));

    // The other windows follow the main window in the broadcast order (New and
    // Open and the options, checked above, come between TFBootTCP and TFParGen),
    // then the windows of the program's own features.
    EXPECT_EQ(log,
        QStringList({ QStringLiteral("lang TFBootSer"), QStringLiteral("lang TFBootTCP"),
            QStringLiteral("lang TFParGen"), QStringLiteral("lang TFParGen2"), QStringLiteral("lang TFDefineRecCAN"),
            QStringLiteral("lang TFDefineTraCAN"), QStringLiteral("lang TFReceiveCANFrames_A"),
            QStringLiteral("lang TFReceiveCANFrames_K"), QStringLiteral("lang TFTransmitCANFrames_A"),
            QStringLiteral("lang TFTransmitCANFrames_K"), QStringLiteral("lang TFCOBRequest"),
            QStringLiteral("lang TFCOBSetting"), QStringLiteral("lang TFModifyFileSx"),
            QStringLiteral("lang TFRegisterMap") }))
        << log.join(u' ').toStdString();
}

TEST_F(MainFormTest, UnregisteredDialogOpensNothing)
{
    openProject(QStringLiteral("Hall"));
    start();
    // A null registration makes the click open nothing and show no error, even with a
    // configuration open.
    mainForm->registerDialog(Dialog::TFParGen2, nullptr);
    click(mainForm->Btn_Prm_Gen);
    EXPECT_TRUE(shownDialogs().isEmpty());
    EXPECT_TRUE(prompter.errors().isEmpty());
}

TEST_F(MainFormTest, UnreadableSettingsFileIsToldOnceAndKeptAtClose)
{
    makeProject(QStringLiteral("Line 7"));
    // The closing tag of Conf_Settings is missing, so reading the file fails.
    const QByteArray broken = "<Conf_Settings><lastproj><projectname>Line 7</projectname></lastproj>";
    exe.write(QStringLiteral("Meldwerk.xml"), broken);
    start();
    // One message is shown, naming the .bad copy where the unreadable file was kept.
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors()[0].contains(QStringLiteral("Meldwerk.xml.bad")))
        << prompter.errors()[0].toStdString();
    EXPECT_TRUE(workspace.ProjectDir.isEmpty()) << "the defaults are used";

    prompter.clear();
    mainForm->close();
    EXPECT_TRUE(prompter.errors().isEmpty());
    // The broken content is kept byte for byte in the .bad copy, and no further message is shown
    // at close.
    EXPECT_EQ(exe.read(QStringLiteral("Meldwerk.xml.bad")), broken);
    // Closing writes a fresh, readable settings file in its place.
    EXPECT_TRUE(exe.read(QStringLiteral("Meldwerk.xml")).startsWith("<Conf_Settings>"));

    // The next start reads the new file and says nothing.
    mainForm.reset();
    start();
    EXPECT_TRUE(prompter.errors().isEmpty());
}

TEST_F(MainFormTest, ClosingReportsASettingsFileThatCannotBeWrittenAndStillCloses)
{
    start();
    // A directory with the settings file's name makes the write on close fail.
    QDir(exe.path()).mkdir(QStringLiteral("Meldwerk.xml"));
    mainForm->close();
    EXPECT_FALSE(mainForm->isVisible());
    // Closing through the window reports the failure exactly once, just as closing through
    // Btn_Close does.
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors()[0].contains(QStringLiteral("Meldwerk.xml"))) << prompter.errors()[0].toStdString();
}

} // namespace
