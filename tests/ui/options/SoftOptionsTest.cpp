/*
 * Drives the software options dialog through the shared shell fixture: its fixed layout and texts,
 * the paging of language buttons six to a page, flag pictures and their fall-backs, a confirmed
 * language switch, the internet and update check boxes, and an update check started by hand.
 * Language and flag files are written into the LANGUAGE folder before startWithOptions, or between
 * calls of FormShow, which reads the folder again. For modal runs, whenModal is set up before the
 * click on Btn_Opz that opens the dialog. The scripted prompter and the fake HTTP client supply
 * the answers.
 */
#include "ui/support/ShellFixture.h"

#include "options/TFSoftOptions.h"
#include "widgets/ClickableLabel.h"
#include "widgets/ImageButton.h"
#include "widgets/LanguageButton.h"

#include <QAccessible>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace mw;
using namespace mw::test;

namespace {

class SoftOptionsTest : public ShellFixture {
protected:
    // Fetches the dialog from the main form once the program has started. A failed cast ends the
    // test at the assert.
    void startWithOptions()
    {
        start();
        options = qobject_cast<TFSoftOptions *>(mainForm->dialog(Dialog::TFSoftOptions));
        ASSERT_NE(options, nullptr);
    }

    // The default content is a file with a single string entry; for most tests only the file name
    // matters.
    void writeLanguage(const QString &name, const QByteArray &content = "STR0 =x\r\n")
    {
        exe.write(QStringLiteral("LANGUAGE/") + name + QStringLiteral(".lng"), content);
    }

    // Writes a solid 32 by 24 bitmap, so a pixel read back from the shown picture tells which file
    // was used.
    void writeFlag(const QString &fileName, const QColor &colour)
    {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(exe.filePath(QStringLiteral("LANGUAGE/") + fileName), "BMP"));
    }

    // Shown on its page (the dialog itself need not be on screen).
    static bool shown(const QWidget *widget) { return !widget->isHidden(); }

    // Collects the accessible names of the language buttons that are currently shown, in slot
    // order.
    QStringList shownSlotNames() const
    {
        QStringList names;
        for (LanguageButton *name : options->L_L) {
            if (shown(name))
                names.append(name->accessibleName());
        }
        return names;
    }

    TFSoftOptions *options = nullptr;
};

TEST_F(SoftOptionsTest, LayoutAndTextsOfBothPages)
{
    startWithOptions();
    options->FormShow();
    // The size is pinned to the pixel. Equal minimum and maximum sizes mean the dialog cannot be
    // resized.
    EXPECT_EQ(options->size(), QSize(509, 373));
    EXPECT_EQ(options->minimumSize(), options->maximumSize()) << "fixed border";
    EXPECT_EQ(options->windowTitle(), QStringLiteral("Software Options"));
    EXPECT_EQ(options->L_SW_Desc->text(), QStringLiteral("Software Options"));
    EXPECT_EQ(options->Btn_OK->geometry(), QRect(16, 6, 110, 28));
    EXPECT_EQ(options->Btn_Cancel->geometry(), QRect(134, 6, 110, 28));
    EXPECT_EQ(options->PC_Options->geometry(), QRect(0, 69, 509, 264));
    EXPECT_EQ(options->PC_Options->tabText(0), QStringLiteral("Language"));
    EXPECT_EQ(options->PC_Options->tabText(1), QStringLiteral("Connection Options"));
    EXPECT_EQ(options->PC_Options->tabText(2), QStringLiteral("Software Settings"));
    EXPECT_FALSE(options->PC_Options->isTabVisible(2)) << "the table settings cannot be reached";
    EXPECT_EQ(options->PC_Options->currentWidget(), options->TS_Language);

    EXPECT_EQ(options->L_Sel_Lang->pos(), QPoint(12, 11));
    EXPECT_EQ(options->L_Page_Lang->pos(), QPoint(220, 212));
    EXPECT_EQ(options->Btn_Prev->geometry(), QRect(12, 204, 110, 28));
    EXPECT_EQ(options->Btn_Next->geometry(), QRect(379, 205, 110, 28));
    // Expected corners of the six pictures and names: three rows in two columns, with the right
    // column starting at x 254 for pictures and 310 for names.
    const QPoint pictures[] = { { 24, 40 }, { 26, 94 }, { 24, 148 }, { 254, 40 }, { 254, 94 }, { 254, 148 } };
    const QPoint names[] = { { 80, 56 }, { 80, 110 }, { 80, 164 }, { 310, 56 }, { 310, 110 }, { 310, 164 } };
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(options->I_L[size_t(k)]->geometry(), QRect(pictures[k], QSize(48, 48))) << k;
        EXPECT_EQ(options->L_L[size_t(k)]->pos(), names[k]) << k;
        // Object names count from 1 while the array index counts from 0, so slot k carries the
        // number k + 1.
        EXPECT_EQ(options->I_L[size_t(k)]->objectName(), QStringLiteral("I_L%1").arg(k + 1));
        EXPECT_EQ(options->L_L[size_t(k)]->objectName(), QStringLiteral("L_L%1").arg(k + 1));
    }

    EXPECT_EQ(options->CB_En_Con->pos(), QPoint(12, 16));
    EXPECT_EQ(options->CB_Update->pos(), QPoint(36, 47));
    EXPECT_EQ(options->Btn_Check_Update->geometry(), QRect(36, 78, 204, 28));
    EXPECT_EQ(options->LL_Check_Update->pos(), QPoint(40, 120));
    EXPECT_EQ(options->CB_Soft_Set_Jump_Table->pos(), QPoint(12, 16));
    EXPECT_EQ(options->CB_DoubleClick_Auto_Size->pos(), QPoint(12, 39));
    // Everything a screen reader announces carries its caption.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *> { options->CB_En_Con, options->CB_Update,
             options->Btn_Check_Update, options->Btn_Prev, options->Btn_Next, options->Btn_OK, options->Btn_Cancel,
             options->CB_Soft_Set_Jump_Table, options->CB_DoubleClick_Auto_Size }) {
        EXPECT_FALSE(button->text().isEmpty()) << button->objectName().toStdString();
        EXPECT_EQ(button->accessibleName(), button->text()) << button->objectName().toStdString();
    }
    EXPECT_EQ(options->CB_Update->text(), QStringLiteral("Check Software Update at Start of Program"));
}

TEST_F(SoftOptionsTest, ThirteenLanguagesMakeThreePages)
{
    // Zero padding keeps name order and number order the same: Lang09 comes before Lang10, where
    // unpadded Lang10 would sort before Lang2. Thirteen languages at six per page give 6 + 6 + 1,
    // so three pages.
    for (int i = 1; i <= 13; ++i)
        writeLanguage(QStringLiteral("Lang%1").arg(i, 2, 10, QLatin1Char('0')));
    startWithOptions();
    options->FormShow();
    EXPECT_EQ(options->L_Page_Lang->text(), QStringLiteral("Page 1 / 3"));
    EXPECT_EQ(options->L_Sel_Lang->text(), QStringLiteral("Selected Language : English"));
    EXPECT_EQ(shownSlotNames(), QStringList({ "Lang01", "Lang02", "Lang03", "Lang04", "Lang05", "Lang06" }));
    EXPECT_FALSE(shown(options->Btn_Prev));
    EXPECT_TRUE(shown(options->Btn_Next));
    // A slot is a button named after its language for screen readers.
    QAccessibleInterface *slot = QAccessible::queryAccessibleInterface(options->L_L[3]);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->role(), QAccessible::Button);
    EXPECT_EQ(slot->text(QAccessible::Name), QStringLiteral("Lang04"));
    EXPECT_TRUE(slot->actionInterface()
        && slot->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

    QTest::mouseClick(options->Btn_Next, Qt::LeftButton);
    EXPECT_EQ(options->L_Page_Lang->text(), QStringLiteral("Page 2 / 3"));
    EXPECT_EQ(options->L_L[0]->text(), QStringLiteral("Lang07"));
    EXPECT_TRUE(shown(options->Btn_Prev));
    EXPECT_TRUE(shown(options->Btn_Next));

    // The last page holds only the thirteenth language, and the other five slots must hide both
    // picture and name.
    QTest::mouseClick(options->Btn_Next, Qt::LeftButton);
    EXPECT_EQ(options->L_Page_Lang->text(), QStringLiteral("Page 3 / 3"));
    EXPECT_EQ(shownSlotNames(), QStringList { "Lang13" });
    for (int k = 1; k < 6; ++k)
        EXPECT_FALSE(shown(options->I_L[size_t(k)]) || shown(options->L_L[size_t(k)])) << k;
    EXPECT_TRUE(shown(options->Btn_Prev));
    EXPECT_FALSE(shown(options->Btn_Next));

    QTest::mouseClick(options->Btn_Prev, Qt::LeftButton);
    EXPECT_EQ(options->L_Page_Lang->text(), QStringLiteral("Page 2 / 3"));
    // Showing the dialog again starts on page 1.
    options->FormShow();
    EXPECT_EQ(options->L_Page_Lang->text(), QStringLiteral("Page 1 / 3"));
}

TEST_F(SoftOptionsTest, SixLanguagesAndNoneHideThePageButtons)
{
    // Exactly six languages fill one page, so neither page button is needed.
    for (int i = 1; i <= 6; ++i)
        writeLanguage(QStringLiteral("Lang%1").arg(i));
    startWithOptions();
    options->FormShow();
    EXPECT_EQ(options->L_Page_Lang->text(), QStringLiteral("Page 1 / 1"));
    EXPECT_EQ(shownSlotNames().size(), 6);
    EXPECT_FALSE(shown(options->Btn_Prev));
    EXPECT_FALSE(shown(options->Btn_Next));

    // FormShow reads the folder again, so removing the files leaves no language at all.
    for (int i = 1; i <= 6; ++i)
        QFile::remove(exe.filePath(QStringLiteral("LANGUAGE/Lang%1.lng").arg(i)));
    options->FormShow();
    // With no language the count reads 1 / 0. Next stays visible, but clicking it leaves the page
    // as it is.
    EXPECT_EQ(options->L_Page_Lang->text(), QStringLiteral("Page 1 / 0"));
    EXPECT_TRUE(shownSlotNames().isEmpty());
    for (ClickableLabel *picture : options->I_L)
        EXPECT_FALSE(shown(picture));
    EXPECT_FALSE(shown(options->Btn_Prev));
    EXPECT_TRUE(shown(options->Btn_Next));
    QTest::mouseClick(options->Btn_Next, Qt::LeftButton);
    EXPECT_EQ(options->L_Page_Lang->text(), QStringLiteral("Page 1 / 0")) << "Next changes nothing";
}

TEST_F(SoftOptionsTest, FlagsFallBackToTheDefaultPictureAndThenToTheNameAlone)
{
    // Alpha has its own flag, Beta has none, and Gamma's file starts like a bitmap but holds no
    // picture. No default flag exists yet.
    writeLanguage(QStringLiteral("Alpha"));
    writeLanguage(QStringLiteral("Beta"));
    writeLanguage(QStringLiteral("Gamma"));
    writeFlag(QStringLiteral("Alpha.bmp"), Qt::red);
    exe.write(QStringLiteral("LANGUAGE/Gamma.bmp"), "BM not a picture");
    startWithOptions();
    options->FormShow();
    EXPECT_TRUE(shown(options->I_L[0]));
    EXPECT_EQ(options->I_L[0]->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_FALSE(shown(options->I_L[1])) << "no picture of its own and no default: the name alone";
    EXPECT_TRUE(shown(options->L_L[1]));
    EXPECT_FALSE(shown(options->I_L[2])) << "a picture that does not load counts as missing";
    EXPECT_TRUE(shown(options->L_L[2]));

    // A default flag written later is picked up for Beta by the next FormShow, while Alpha keeps
    // its own red one.
    writeFlag(QStringLiteral("DefaultFlag.bmp"), Qt::blue);
    options->FormShow();
    EXPECT_TRUE(shown(options->I_L[1]));
    EXPECT_EQ(options->I_L[1]->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(options->I_L[0]->pixmap().toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(options->I_L[1]->accessibleName(), QStringLiteral("Beta"));

    // A flag drawn on a margin of one colour shows without its margin.
    QImage framed(48, 48, QImage::Format_RGB32);
    framed.fill(Qt::magenta);
    for (int y = 10; y < 38; ++y) {
        for (int x = 2; x < 46; ++x)
            framed.setPixelColor(x, y, Qt::green);
    }
    ASSERT_TRUE(framed.save(exe.filePath(QStringLiteral("LANGUAGE/Alpha.bmp")), "BMP"));
    options->FormShow();
    const QImage shownFlag = options->I_L[0]->pixmap().toImage();
    EXPECT_EQ(shownFlag.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(shownFlag.pixelColor(24, 24), QColor(Qt::green));
}

TEST_F(SoftOptionsTest, ChosenLanguageChangesEveryWindowAtOnceButIsSavedOnlyWithOk)
{
    // The seven Lang files sort ahead of Tedesco, making eight languages. That gives two pages,
    // with Tedesco in the second slot of page 2.
    for (int i = 1; i <= 7; ++i)
        writeLanguage(QStringLiteral("Lang%1").arg(i));
    // Tedesco's file defines the strings that the checks below read.
    writeLanguage(QStringLiteral("Tedesco"),
        "STR15 =Neue Konfiguration\r\nSTR25 =Konfiguration anlegen\r\nSTR40 =Sprache\r\nSTR42 =\xB6Sprache : \xB6\r\n"
        "STR43 =\xB6Seite \xB6\r\nSTR9 =Keine\r\nSTR54 =\xB6Sprache von \xB6\r\nSTR55 =\xB6 nach \xB6\r\n");
    startWithOptions();
    const QString before = mainForm->L_Name_Conf->text();

    // Tedesco is the second language of page 2.
    prompter.questionAnswers = { false, true };
    // The first question, asked on the click on the name, is answered No; the second, asked on the
    // click on the picture, Yes. The steps run while the dialog is modal.
    whenModal(options, [&] {
        QTest::mouseClick(options->Btn_Next, Qt::LeftButton);
        ASSERT_EQ(options->L_L[1]->text(), QStringLiteral("Tedesco"));
        QTest::mouseClick(options->L_L[1], Qt::LeftButton);
        EXPECT_EQ(mainForm->Btn_New->text(), QStringLiteral("New Configuration")) << "No changes nothing";
        QTest::mouseClick(options->I_L[1], Qt::LeftButton);

        EXPECT_EQ(mainForm->Btn_New->text(), QStringLiteral("Neue Konfiguration"));
        EXPECT_EQ(newProject->windowTitle(), QStringLiteral("Konfiguration anlegen"));
        EXPECT_EQ(options->PC_Options->tabText(0), QStringLiteral("Sprache"));
        EXPECT_EQ(options->L_Sel_Lang->text(), QStringLiteral("Sprache : Tedesco"));
        EXPECT_EQ(options->L_Page_Lang->text(), QStringLiteral("Seite 2 / 2")) << "stays on page 2";
        EXPECT_EQ(mainForm->L_Name_Conf->text(), before) << "the configuration line keeps its language";
        // reject closes the dialog the way Cancel does.
        options->reject();
    });
    QTest::mouseClick(mainForm->Btn_Opz, Qt::LeftButton);
    // One question was asked per click, and the first was still worded in English.
    ASSERT_EQ(prompter.calls.size(), 2);
    EXPECT_EQ(prompter.calls[0].text, QStringLiteral("Do you want to change the Language from English to Tedesco?"));

    // Cancel: the texts stay, the language to save does not change.
    EXPECT_EQ(mainForm->Btn_New->text(), QStringLiteral("Neue Konfiguration"));
    EXPECT_EQ(workspace.settings().CurrentLanguage, QStringLiteral("English"));
    EXPECT_FALSE(QFileInfo::exists(settingsPath()));

    // The next showing starts from the saved language again; OK stores the choice.
    prompter.questionAnswers = { true };
    // Reopening shows the saved English as selected while the captions stay in Tedesco. This time
    // the only question is answered Yes, and OK saves.
    whenModal(options, [&] {
        EXPECT_EQ(options->L_Sel_Lang->text(), QStringLiteral("Sprache : English"));
        QTest::mouseClick(options->Btn_Next, Qt::LeftButton);
        QTest::mouseClick(options->L_L[1], Qt::LeftButton);
        QTest::mouseClick(options->Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(mainForm->Btn_Opz, Qt::LeftButton);
    // The question is now worded with Tedesco's own strings.
    EXPECT_EQ(prompter.calls.last().text, QStringLiteral("Sprache von English nach Tedesco?"));
    EXPECT_EQ(workspace.settings().CurrentLanguage, QStringLiteral("Tedesco"));
    // OK writes the settings file, which Cancel never created.
    EXPECT_TRUE(exe.read(QStringLiteral("Meldwerk.xml")).contains("Tedesco"));
}

TEST_F(SoftOptionsTest, CheckBoxRulesAndWhatOkStores)
{
    // Stores the internet, update and jump-table flags all switched on, for the dialog to load.
    rememberProject(QString(),
        "<enable_internet>1</enable_internet><enable_update>1</enable_update>"
        "<enable_jump_field_tables>1</enable_jump_field_tables>");
    startWithOptions();
    // The expected jump-table tick is read from the loaded settings rather than assumed.
    const bool jumpBefore = workspace.settings().EnableJumpFieldTables;
    options->FormShow();
    EXPECT_TRUE(options->CB_En_Con->isChecked());
    EXPECT_TRUE(options->CB_Update->isEnabled());
    EXPECT_TRUE(options->Btn_Check_Update->isEnabled());
    EXPECT_EQ(options->CB_Soft_Set_Jump_Table->isChecked(), jumpBefore);

    // Internet off: the update box and the check are disabled, the tick stays.
    QTest::mouseClick(options->CB_En_Con, Qt::LeftButton);
    EXPECT_FALSE(options->CB_Update->isEnabled());
    EXPECT_TRUE(options->CB_Update->isChecked());
    EXPECT_FALSE(options->Btn_Check_Update->isEnabled());

    // Internet on, update off: a check by hand needs both.
    QTest::mouseClick(options->CB_En_Con, Qt::LeftButton);
    QTest::mouseClick(options->CB_Update, Qt::LeftButton);
    EXPECT_TRUE(options->CB_Update->isEnabled());
    EXPECT_FALSE(options->Btn_Check_Update->isEnabled());

    // OK with internet off and the update box still ticked: stored as it is,
    // and the timer stays off.
    whenModal(options, [&] {
        // Opening through Btn_Opz starts a new showing; inside it, internet is switched off before
        // OK.
        QTest::mouseClick(options->CB_En_Con, Qt::LeftButton);
        QTest::mouseClick(options->Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(mainForm->Btn_Opz, Qt::LeftButton);
    EXPECT_FALSE(workspace.settings().EnableInternet);
    EXPECT_TRUE(workspace.settings().EnableUpdate);
    EXPECT_EQ(workspace.settings().EnableJumpFieldTables, jumpBefore) << "the hidden page's values go back unchanged";
    // With internet off the update timer is not running, even though the update tick is stored.
    EXPECT_FALSE(mainForm->Timer_Update->isActive());
}

TEST_F(SoftOptionsTest, CheckByHandShowsBusyCanBeClosedAndShowsTheAnswer)
{
    rememberProject(QString(), "<enable_internet>1</enable_internet><enable_update>1</enable_update>");
    startWithOptions();
    // The dialog is shown without a modal loop, so the checks below run while a request is
    // pending.
    options->show();
    options->PC_Options->setCurrentWidget(options->TS_Con_Options);

    QTest::mouseClick(options->Btn_Check_Update, Qt::LeftButton);
    // Exactly one request goes out. Until the fake client answers, the progress bar shows and a
    // second check is blocked, while Cancel stays usable.
    ASSERT_EQ(http.requests.size(), 1);
    EXPECT_TRUE(options->isChecking());
    EXPECT_TRUE(options->PB_Check_Update->isVisible());
    EXPECT_FALSE(options->Btn_Check_Update->isEnabled()) << "one check at a time";
    EXPECT_TRUE(options->Btn_Cancel->isEnabled());
    // A reply naming a higher version becomes a link label, and activating the link hands its
    // address to the URL opener.
    http.answer("VER. 2.002");
    EXPECT_FALSE(options->isChecking());
    EXPECT_FALSE(options->PB_Check_Update->isVisible());
    EXPECT_TRUE(options->Btn_Check_Update->isEnabled());
    EXPECT_TRUE(options->LL_Check_Update->isVisible());
    EXPECT_TRUE(options->LL_Check_Update->text().contains(strings[Text::OptionsNewVersionAvailableClickHere]));
    const QString download = QStringLiteral("https://www.tellvane.com/Home/download/download.asp#HD41830");
    EXPECT_TRUE(options->LL_Check_Update->text().contains(download));
    emit options->LL_Check_Update->linkActivated(download);
    ASSERT_EQ(urlOpener.opened.size(), 1);
    EXPECT_EQ(urlOpener.opened[0], QUrl(download));

    // A failure says "No Update Available".
    QTest::mouseClick(options->Btn_Check_Update, Qt::LeftButton);
    EXPECT_FALSE(options->LL_Check_Update->isVisible()) << "the old answer goes while the check runs";
    // An empty reply counts as a failed check.
    http.answer(QByteArray());
    EXPECT_EQ(options->LL_Check_Update->text(), QStringLiteral("No Update Available"));

    // Closed while the check runs: the late answer is dropped, and the next
    // showing starts clean.
    QTest::mouseClick(options->Btn_Check_Update, Qt::LeftButton);
    QTest::mouseClick(options->Btn_Cancel, Qt::LeftButton);
    EXPECT_FALSE(options->isVisible());
    EXPECT_FALSE(options->isChecking());
    http.answer("VER. 2.002");
    options->show();
    EXPECT_FALSE(options->LL_Check_Update->isVisible());
    EXPECT_FALSE(options->PB_Check_Update->isVisible());
    EXPECT_TRUE(options->Btn_Check_Update->isEnabled());
    options->hide();
}

} // namespace
