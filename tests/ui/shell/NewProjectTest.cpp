/*
 * Tests drive the new-configuration dialog through ShellFixture, then check the files under the
 * executable's folder, the workspace and the main form's labels. A refused name must leave the
 * dialog open with the typed text, put exactly one message into prompter and create nothing. An
 * accepted name becomes the open configuration at once, in a folder that holds only bin, and
 * reaches Meldwerk.xml only when the main form closes. Every test calls start() before it touches
 * newProject or mainForm, and any makeProject or rememberProject call comes before start().
 */
#include "ui/support/ShellFixture.h"

#include "widgets/ImageButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mw;
using namespace mw::test;

namespace {

class NewProjectTest : public ShellFixture {
protected:
    // Set in the constructor, so the flag already holds when a test body calls start().
    NewProjectTest() { standInSteps = true; }

    // Types `name` into the dialog and presses Enter, as the user does.
    void typeAndEnter(const QString &name)
    {
        // The keys go to the edit field itself, with Return sent last, so the dialog's own
        // handling of Enter confirms the name and no slot is called directly.
        QTest::keyClicks(newProject->E_New_Proj, name);
        QTest::keyClick(newProject->E_New_Proj, Qt::Key_Return);
    }

    // Lists everything directly beside the executable, without the dot entries; tests take it
    // before and after to show that a refused name made nothing outside PROJECTS.
    QStringList exeEntries() const { return QDir(exe.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
};

TEST_F(NewProjectTest, DialogHasTheSharedFrameAndItsTexts)
{
    start();
    EXPECT_EQ(newProject->size(), QSize(331, 162));
    EXPECT_EQ(newProject->minimumSize(), newProject->maximumSize()) << "fixed border";
    EXPECT_EQ(newProject->windowTitle(), QStringLiteral("Create New Configuration"));
    EXPECT_EQ(newProject->palette().color(QPalette::Window), QColor(248, 247, 237));
    EXPECT_EQ(newProject->P_Title->geometry(), QRect(0, 0, 331, 69));
    // The button bar starts at 122 and is 40 high, so it ends exactly at the dialog's bottom edge
    // of 162.
    EXPECT_EQ(newProject->P_Button->geometry(), QRect(0, 122, 331, 40));
    EXPECT_EQ(newProject->L_SW_Code->text(), QStringLiteral("DE41830"));
    EXPECT_EQ(newProject->L_SW_Code->pos(), QPoint(16, 8));
    EXPECT_EQ(newProject->L_SW_Desc->text(), QStringLiteral("Create New Configuration"));
    EXPECT_EQ(newProject->L_SW_Desc->pos(), QPoint(16, 42));
    EXPECT_EQ(newProject->Label1->text(), QStringLiteral("Name of the new Configuration"));
    EXPECT_EQ(newProject->Label1->pos(), QPoint(16, 70));
    EXPECT_EQ(newProject->E_New_Proj->geometry().topLeft(), QPoint(16, 94));
    // Starting at x 16, a width of 297 ends at 313, the same right edge as Cancel below.
    EXPECT_EQ(newProject->E_New_Proj->width(), 297);
    EXPECT_EQ(newProject->E_New_Proj->toolTip(), QStringLiteral("Insert here the name of new configuration"));
    // These geometries are inside P_Button: OK spans 85 to 195, then an 8-pixel gap, then Cancel
    // spans 203 to 313, which leaves 18 pixels to the 331 edge.
    EXPECT_EQ(newProject->Btn_OK->geometry(), QRect(85, 6, 110, 28));
    EXPECT_EQ(newProject->Btn_Cancel->geometry(), QRect(203, 6, 110, 28));
    EXPECT_EQ(newProject->Btn_OK->text(), QStringLiteral("OK"));
    EXPECT_EQ(newProject->Btn_Cancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(newProject->Btn_OK->toolTip(), QStringLiteral("Confirm the name of new configuration"));
    EXPECT_EQ(newProject->Btn_Cancel->toolTip(), QStringLiteral("Exit without create a new configuration"));
    // The edit field sits between the title panel and the button bar.
    EXPECT_LE(newProject->E_New_Proj->geometry().bottom(), newProject->P_Button->y());
}

TEST_F(NewProjectTest, RefusedNamesKeepTheDialogOpenWithTheTypedName)
{
    // Made before start() so that the duplicate-name case has a real folder to collide with.
    makeProject(QStringLiteral("Existing"));
    start();
    const QStringList before = exeEntries();
    const struct {
        QString name;
        Text entry;
    } cases[] = {
        { QString(), Text::NewProjectErrorNameProjectNotValid32 },
        { QStringLiteral("Existing"), Text::NewProjectErrorNameProjectNotValid31 },
        { QStringLiteral(".."), Text::NewProjectErrorNameProjectNotValid },
        { QStringLiteral("."), Text::NewProjectErrorNameProjectNotValid },
        { QStringLiteral("../Escaped"), Text::NewProjectErrorNameProjectNotValid },
        { QStringLiteral("Existing/Inner"), Text::NewProjectErrorNameProjectNotValid },
        { QStringLiteral("a\\b"), Text::NewProjectErrorNameProjectNotValid },
    };
    // Shown without exec(), so each Enter returns to this loop instead of blocking in a modal
    // loop.
    newProject->show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The field and prompter are both cleared for each case, so each expectation sees only
        // that name's text and that name's message.
        newProject->E_New_Proj->clear();
        prompter.clear();
        typeAndEnter(c.name);
        // Each refusal gives one message: entry 32 for the empty name, entry 31 for the existing
        // one and the plain entry for every name with dots, slashes or a backslash.
        EXPECT_EQ(prompter.errors(), QStringList { strings[c.entry] });
        EXPECT_TRUE(newProject->isVisible());
        EXPECT_EQ(newProject->E_New_Proj->text(), c.name);
        EXPECT_TRUE(workspace.ProjectDir.isEmpty());
    }
    EXPECT_EQ(strings[Text::NewProjectErrorNameProjectNotValid32], QStringLiteral("Error! Name Project is not valid"));
    // Nothing was made anywhere, inside PROJECTS or beside it.
    EXPECT_EQ(exeEntries(), before);
    // PROJECTS still holds only Existing, so neither ../Escaped nor a nested name was created.
    EXPECT_EQ(
        QDir(projectsDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList { QStringLiteral("Existing") });
    // Existing still holds only bin, so Existing/Inner was not made inside it.
    EXPECT_EQ(QDir(projectPath(QStringLiteral("Existing"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("bin") });
    newProject->reject();
}

TEST_F(NewProjectTest, GoodNameBecomesTheOpenConfigurationAtOnce)
{
    start();
    useStandIn(Dialog::TFReceiveCANFrames_A); // the step is under test, not the frame table
    // Starts at -1 so that a dialog that never finished differs from both Rejected and Accepted.
    int result = -1;
    // Registered before Btn_New is clicked, because the dialog's modal loop begins inside that
    // click and the test body resumes only after it ends.
    whenModal(newProject, [&] {
        // The field starts empty each time the dialog shows.
        EXPECT_TRUE(newProject->E_New_Proj->text().isEmpty());
        EXPECT_TRUE(newProject->E_New_Proj->hasFocus() || !QApplication::focusWidget());
        typeAndEnter(QStringLiteral("Press 4"));
    });
    // Connected before the click for the same reason; finished carries the dialog's result code.
    QObject::connect(newProject, &QDialog::finished, newProject, [&](int r) { result = r; });
    mainForm->Btn_New->click();

    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(prompter.errors().isEmpty());
    EXPECT_TRUE(QFileInfo(projectPath(QStringLiteral("Press 4/bin"))).isDir());
    EXPECT_EQ(workspace.settings().ProjectName, QStringLiteral("Press 4"));
    EXPECT_EQ(workspace.ProjectDir, QDir::toNativeSeparators(projectPath(QStringLiteral("Press 4"))));
    // The file's path already points into the new folder, although only bin exists there so far.
    EXPECT_EQ(workspace.TInfoCobFile(), QDir::toNativeSeparators(projectPath(QStringLiteral("Press 4/TInfoCob.xml"))));
    EXPECT_EQ(mainForm->L_Name_Conf->text(), QStringLiteral("Opened Configuration of the Converter : "));
    EXPECT_EQ(mainForm->L_Name_Conf_L2->text(), QStringLiteral("Press 4"));

    // The folder holds only `bin`, and still the steps open.
    QTest::mouseClick(mainForm->Btn_Prm_Gen, Qt::LeftButton);
    // Each click must open its step's dialog without an error, and shownDialogs records both in
    // click order.
    QTest::mouseClick(mainForm->Btn_Receive_COB, Qt::LeftButton);
    EXPECT_TRUE(prompter.errors().isEmpty());
    EXPECT_EQ(shownDialogs(),
        QStringList({ QStringLiteral("shown TFParGen2"), QStringLiteral("shown TFReceiveCANFrames_A") }));

    // The name is not written until the program closes.
    EXPECT_FALSE(QFileInfo::exists(settingsPath()));
    mainForm->close();
    // Closing the main form is what writes the settings file beside the executable.
    EXPECT_TRUE(exe.read(QStringLiteral("Meldwerk.xml")).contains("<projectname>Press 4</projectname>"));
}

TEST_F(NewProjectTest, CancelKeepsTheOpenConfiguration)
{
    makeProject(QStringLiteral("Kept"));
    rememberProject(QStringLiteral("Kept"));
    start();
    whenModal(newProject, [&] {
        QTest::keyClicks(newProject->E_New_Proj, QStringLiteral("Other"));
        // Typed but never confirmed, so no folder named Other may appear.
        QTest::mouseClick(newProject->Btn_Cancel, Qt::LeftButton);
    });
    mainForm->Btn_New->click();
    EXPECT_EQ(workspace.settings().ProjectName, QStringLiteral("Kept"));
    EXPECT_EQ(mainForm->L_Name_Conf_L2->text(), QStringLiteral("Kept"));
    EXPECT_FALSE(QFileInfo::exists(projectPath(QStringLiteral("Other"))));
}

TEST_F(NewProjectTest, OkButtonConfirmsLikeEnter)
{
    start();
    // Shown without exec() so the effect of the OK click can be checked from here.
    newProject->show();
    QTest::keyClicks(newProject->E_New_Proj, QStringLiteral("By Button"));
    QTest::mouseClick(newProject->Btn_OK, Qt::LeftButton);
    EXPECT_FALSE(newProject->isVisible());
    EXPECT_EQ(newProject->result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo(projectPath(QStringLiteral("By Button/bin"))).isDir());
}

TEST_F(NewProjectTest, NameWithAControlCharacterIsRefusedWithEntry30AndCreatesNothing)
{
    // Pasted names can hold what no key types; the settings file could not remember them.
    start();
    const QStringList before = exeEntries();
    newProject->show();
    QList<char16_t> controls;
    // Codes 1 to 31 plus 127, 32 names in all; each character sits between a and b, so it is
    // neither leading nor trailing.
    for (char16_t c = 1; c < 0x20; ++c)
        controls.append(c);
    controls.append(u'\x7F');
    for (const char16_t c : controls) {
        SCOPED_TRACE(int(c));
        const QString name = QStringLiteral("a") + QChar(c) + QStringLiteral("b");
        // Uses setText and a direct Btn_OKClick call, since no key click can type these
        // characters.
        newProject->E_New_Proj->setText(name);
        prompter.clear();
        newProject->Btn_OKClick();
        EXPECT_EQ(prompter.errors(), QStringList { strings[Text::NewProjectErrorNameProjectNotValid] });
        EXPECT_TRUE(newProject->isVisible());
        EXPECT_EQ(newProject->E_New_Proj->text(), name);
    }
    EXPECT_EQ(exeEntries(), before);
    // PROJECTS keeps only the folder that the first start() made, so no control-character name
    // reached the disk.
    EXPECT_EQ(QDir(projectsDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("Pump station") })
        << "only the example of the first start";
    EXPECT_TRUE(workspace.ProjectDir.isEmpty());
    newProject->reject();
}

TEST_F(NewProjectTest, BlankNameSurvivesARestart)
{
    start();
    // Three spaces only: the name is accepted, not trimmed down to an empty one.
    whenModal(newProject, [&] { typeAndEnter(QStringLiteral("   ")); });
    mainForm->Btn_New->click();
    ASSERT_EQ(workspace.settings().ProjectName, QStringLiteral("   "));
    mainForm->close();

    // Destroys the first main form so that the second start() builds a new one, which reads the
    // settings file written on close.
    mainForm.reset();
    start();
    EXPECT_TRUE(prompter.errors().isEmpty()) << prompter.errors().join(u'\n').toStdString();
    EXPECT_EQ(workspace.settings().ProjectName, QStringLiteral("   "));
    EXPECT_EQ(workspace.ProjectDir, QDir::toNativeSeparators(projectPath(QStringLiteral("   "))));
    EXPECT_EQ(mainForm->L_Name_Conf->text(), strings[Text::MainOpenedConfigurationConverter]);
}

} // namespace
