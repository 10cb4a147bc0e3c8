/*
 * Tests the open-configuration dialog against folders made under PROJECTS. They check which
 * entries it lists and in what order, which entry it preselects from the open configuration, how
 * OK and Cancel change the workspace and the main form's labels, and how the list and buttons
 * follow a resize. Names are matched ignoring letter case unless one matches exactly. Confirming
 * an empty list closes the configuration, after which the step buttons only report an error.
 */
#include "ui/support/ShellFixture.h"

#include "widgets/ImageButton.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

using namespace mw;
using namespace mw::test;

namespace {

class OpenConfTest : public ShellFixture {
protected:
    // Returns the text only when the current item is also selected; a current but unselected item
    // reads as an empty string.
    QString selected() const
    {
        const QListWidgetItem *item = openConf->ListBox1->currentItem();
        return item && item->isSelected() ? item->text() : QString();
    }
};

TEST_F(OpenConfTest, PreselectsTheOpenConfigurationIgnoringLetterCase)
{
    for (const char *name : { "Alpha", "Beta", "Gamma" })
        makeProject(QString::fromLatin1(name));
    start();
    // Remembered in other letters, as a Windows user might have typed it.
    workspace.openProject(QStringLiteral("BETA"));
    openConf->show();
    EXPECT_EQ(listedConfigurations(),
        QStringList({ QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma") }));
    EXPECT_EQ(selected(), QStringLiteral("Beta"));
    EXPECT_EQ(openConf->Name_Conf(), QStringLiteral("Beta"));
    // The index is the row in listed order: gAmMa matches Gamma at row 2.
    EXPECT_EQ(openConf->Search_Open_Conf(QStringLiteral("gAmMa")), 2);
    openConf->reject();
}

TEST_F(OpenConfTest, WithNoneOpenTheFirstFolderIsChosenAndFilesAreNotListed)
{
    makeProject(QStringLiteral("Second"));
    makeProject(QStringLiteral("first"));
    exe.write(QStringLiteral("PROJECTS/notes.txt"), "not a configuration");
    start();
    whenModal(openConf, [&] {
        // Sorted ignoring case, since a plain character order would put Second before first;
        // notes.txt is a file and is left out.
        EXPECT_EQ(listedConfigurations(), QStringList({ QStringLiteral("first"), QStringLiteral("Second") }));
        EXPECT_EQ(selected(), QStringLiteral("first"));
        QTest::mouseClick(openConf->Btn_OK, Qt::LeftButton);
    });
    mainForm->Btn_Open->click();
    EXPECT_EQ(workspace.settings().ProjectName, QStringLiteral("first"));
    EXPECT_EQ(workspace.ProjectDir, QDir::toNativeSeparators(projectPath(QStringLiteral("first"))));
    EXPECT_EQ(workspace.RCobDefFile(), QDir::toNativeSeparators(projectPath(QStringLiteral("first/RCobDef.xml"))));
    EXPECT_EQ(mainForm->L_Name_Conf->text(), strings[Text::MainOpenedConfigurationConverter]);
    EXPECT_EQ(mainForm->L_Name_Conf_L2->text(), QStringLiteral("first"));
}

TEST_F(OpenConfTest, ClickingAnotherNameOpensThatOne)
{
    makeProject(QStringLiteral("One"));
    makeProject(QStringLiteral("Two"));
    rememberProject(QStringLiteral("One"));
    start();
    whenModal(openConf, [&] {
        // Row 1 is Two because the list is sorted, and the click lands on the centre of that row
        // through the viewport, as a mouse does.
        QListWidgetItem *two = openConf->ListBox1->item(1);
        QTest::mouseClick(
            openConf->ListBox1->viewport(), Qt::LeftButton, {}, openConf->ListBox1->visualItemRect(two).center());
        EXPECT_EQ(openConf->Name_Conf(), QStringLiteral("Two"));
        QTest::mouseClick(openConf->Btn_OK, Qt::LeftButton);
    });
    mainForm->Btn_Open->click();
    EXPECT_EQ(workspace.settings().ProjectName, QStringLiteral("Two"));
    EXPECT_EQ(mainForm->L_Name_Conf_L2->text(), QStringLiteral("Two"));

    // Cancel changes nothing, whatever was clicked.
    whenModal(openConf, [&] {
        // Row 0 is made current before Cancel, to show that only OK applies a selection.
        openConf->ListBox1->setCurrentRow(0);
        QTest::mouseClick(openConf->Btn_Cancel, Qt::LeftButton);
    });
    mainForm->Btn_Open->click();
    EXPECT_EQ(workspace.settings().ProjectName, QStringLiteral("Two"));
}

TEST_F(OpenConfTest, ConfirmingAnEmptyListLeavesNoConfigurationOpen)
{
    makeProject(QStringLiteral("Doomed"));
    rememberProject(QStringLiteral("Doomed"));
    start();
    ASSERT_FALSE(workspace.ProjectDir.isEmpty());
    // Deleted after start(), so the workspace still has Doomed open while the dialog finds nothing
    // to list.
    QDir(projectPath(QStringLiteral("Doomed"))).removeRecursively();

    whenModal(openConf, [&] {
        EXPECT_EQ(openConf->ListBox1->count(), 0);
        EXPECT_TRUE(openConf->Name_Conf().isEmpty());
        QTest::mouseClick(openConf->Btn_OK, Qt::LeftButton);
    });
    mainForm->Btn_Open->click();

    EXPECT_TRUE(workspace.settings().ProjectName.isEmpty());
    EXPECT_TRUE(workspace.ProjectDir.isEmpty());
    EXPECT_EQ(mainForm->L_Name_Conf->text(), strings[Text::MainNoneConfigurationOpened]);
    EXPECT_EQ(mainForm->L_Name_Conf_L2->text(), strings[Text::MainUseStep1OpenOrCreate]);
    // With nothing open, each of these step buttons must refuse with the same message and open no
    // dialog.
    for (QAbstractButton *b : { static_cast<QAbstractButton *>(mainForm->Btn_Prm_Gen),
             static_cast<QAbstractButton *>(mainForm->Btn_Rec_Define_COB),
             static_cast<QAbstractButton *>(mainForm->Btn_CreateBin) }) {
        prompter.clear();
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(prompter.errors(), QStringList { strings[Text::MainErrorProjectNotValid] })
            << b->objectName().toStdString();
    }
    EXPECT_TRUE(shownDialogs().isEmpty());
}

TEST_F(OpenConfTest, ListAndButtonsKeepTheirDistancesWhenResized)
{
    start();
    EXPECT_EQ(openConf->size(), QSize(377, 351));
    EXPECT_EQ(openConf->windowTitle(), QStringLiteral("Open Configuration"));
    EXPECT_EQ(openConf->L_SW_Desc->text(), QStringLiteral("Open an Existing Configuration"));
    EXPECT_EQ(openConf->Label1->text(), QStringLiteral("List of Avaliable Configurations"));
    EXPECT_EQ(openConf->Label1->pos(), QPoint(16, 70));
    EXPECT_EQ(openConf->ListBox1->toolTip(), QStringLiteral("Select from this list the configuration to open"));
    EXPECT_EQ(openConf->Btn_OK->toolTip(), QStringLiteral("Confirm the configuration to open"));
    EXPECT_EQ(openConf->Btn_Cancel->toolTip(), QStringLiteral("Exit without open a configuration"));
    EXPECT_NE(openConf->minimumSize(), openConf->maximumSize()) << "sizeable border";
    openConf->show();
    // At 377 by 351 the list keeps 16 pixels on each side (16 + 345 + 16) and ends at 305, which
    // is 46 above the bottom: the 40 of the button bar plus 6.
    EXPECT_EQ(openConf->ListBox1->geometry(), QRect(16, 94, 345, 211));
    // Button x values are inside P_Button: OK at 133 is 244 from the right edge, and Cancel at 251
    // is 126 from it.
    EXPECT_EQ(openConf->Btn_OK->geometry(), QRect(133, 6, 110, 28));
    EXPECT_EQ(openConf->Btn_Cancel->geometry(), QRect(251, 6, 110, 28));

    openConf->resize(520, 480);
    QCoreApplication::processEvents();
    // At 520 by 480 the same margins give a list 488 wide and 340 high.
    EXPECT_EQ(openConf->ListBox1->geometry(), QRect(16, 94, 520 - 32, 480 - 94 - 46));
    EXPECT_EQ(openConf->P_Button->geometry(), QRect(0, 440, 520, 40));
    EXPECT_EQ(openConf->P_Title->width(), 520);
    // The buttons keep their distance from the right edge, so OK moves to 276 and Cancel to 394.
    EXPECT_EQ(openConf->Btn_OK->geometry(), QRect(520 - 244, 6, 110, 28));
    EXPECT_EQ(openConf->Btn_Cancel->geometry(), QRect(520 - 126, 6, 110, 28));
    openConf->reject();
}

TEST_F(OpenConfTest, ExactNameWinsOverOneThatDiffersOnlyInLetterCase)
{
    // Two configurations on a case-sensitive file system.
    makeProject(QStringLiteral("alpha"));
    makeProject(QStringLiteral("Alpha"));
    start();
    // Both spellings exist as folders, so each must be selected and opened exactly, not the first
    // match that ignores case.
    for (const QString &open : { QStringLiteral("Alpha"), QStringLiteral("alpha") }) {
        SCOPED_TRACE(open.toStdString());
        workspace.openProject(open);
        whenModal(openConf, [&] {
            EXPECT_EQ(selected(), open);
            QTest::mouseClick(openConf->Btn_OK, Qt::LeftButton);
        });
        mainForm->Btn_Open->click();
        EXPECT_EQ(workspace.settings().ProjectName, open);
        EXPECT_EQ(workspace.ProjectDir, QDir::toNativeSeparators(projectPath(open)));
    }
}

} // namespace
