/*
 * Checks the register map window that the main window builds, as the person sees it. The fixture
 * writes a line configuration, opens it as the remembered project, starts the shell and keeps the
 * map dialog. Each test calls FormShow to read the project into the frames table and the registers
 * table. The tests then check how numbers are shown, how a selection in one table links to the
 * other, how saving picks a format, and that a language change does not read the folder again.
 */
#include "ui/support/ShellFixture.h"

#include "report/TFRegisterMap.h"
#include "support/ShippedLanguage.h"
#include "widgets/ImageButton.h"

#include <QDir>
#include <QTableWidget>
#include <QTest>

using namespace mw;
using namespace mw::test;

namespace {

class RegisterMapWindowTest : public ShellFixture {
protected:
    RegisterMapWindowTest()
    {
        writeLineConfiguration(makeProject(QStringLiteral("Line")));
        rememberProject(QStringLiteral("Line"));
        start();
        // qobject_cast gives null when the dialog is not a TFRegisterMap, which the first test
        // checks before it uses the pointer.
        window = qobject_cast<TFRegisterMap *>(mainForm->dialog(Dialog::TFRegisterMap));
    }

    TFRegisterMap *window = nullptr;
};

TEST_F(RegisterMapWindowTest, ShowsRegistersAndBytesAndLinksTheirSelection)
{
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(mainForm->Btn_Map->accessibleName(), QStringLiteral("Register Map"));
    // FormShow reads the project written in the constructor: two frames and two registers, with
    // indices 7 and 100.
    ASSERT_TRUE(window->FormShow());
    QTableWidget *frames = window->TW_Frames;
    QTableWidget *registers = window->TW_Registers;
    ASSERT_EQ(frames->rowCount(), 2);
    ASSERT_EQ(registers->rowCount(), 2);
    // Sorted by index: 7 before 100.
    EXPECT_EQ(registers->item(0, 1)->text(), QStringLiteral("7"));
    EXPECT_EQ(registers->item(1, 1)->text(), QStringLiteral("100"));
    // Byte 2 of frame 1 is filled twice: red, with the reason.
    const int byteColumn = 4;
    // Byte 1 of a frame sits at column 4, so column 5 is byte 2; it names both registers that fill
    // it.
    QTableWidgetItem *byte2 = frames->item(0, byteColumn + 1);
    EXPECT_EQ(byte2->text(), QStringLiteral("7 L, 100 L"));
    EXPECT_TRUE(byte2->toolTip().contains(QStringLiteral("more than once")));
    // The doubly filled byte is compared with byte 1 of the same frame, which has a single filler,
    // to show that its colour differs.
    EXPECT_NE(byte2->background().color(), frames->item(0, byteColumn)->background().color());
    // Bytes beyond the frame's length are shown as absent.
    EXPECT_EQ(frames->item(0, byteColumn + 5)->flags(), Qt::NoItemFlags);

    // Selecting register 100 marks its two bytes; selecting byte 1 selects register 100.
    registers->selectRow(1);
    // Register 100 fills bytes 1 and 2 of frame 1, so selecting its row selects both byte cells.
    EXPECT_TRUE(frames->item(0, byteColumn)->isSelected());
    EXPECT_TRUE(frames->item(0, byteColumn + 1)->isSelected());
    // The selection is cleared first, so the current row checked below can only come from the link
    // from the frames table.
    registers->clearSelection();
    frames->setCurrentItem(frames->item(0, byteColumn));
    EXPECT_EQ(registers->currentRow(), 1);
}

TEST_F(RegisterMapWindowTest, ShowsNumbersAsTheDeviceUsesThemWithTheFileTextInTheTooltip)
{
    // The Cob-ID is written with leading blanks and an "x" prefix; the test expects the table to
    // show it as 0x00003B8C and keep the raw text in the tooltip.
    exe.write(QStringLiteral("PROJECTS/Line/TCobDef.xml"),
        "<COBID><row CobID=\"  x3B8C\" CobType=\"2.0B (29 bits)\" Dimensin=\"4\" Mnemonic=\"Set points\"/></COBID>");
    // "+$20a0" is hexadecimal 20A0, which is 8192 + 160 = 8352 in decimal, as the later checks
    // expect; "abc" cannot be read as a number.
    exe.write(QStringLiteral("PROJECTS/Line/TInfoCob.xml"),
        "<TInfoCob><row Index=\"abc\" NrPdo=\"1\" PosComp=\"3\" Send_on_Write=\"0\"/>"
        "<row Index=\"+$20a0\" NrPdo=\"1\" PosComp=\"18\" Send_on_Write=\"1\"/></TInfoCob>");
    ASSERT_TRUE(window->FormShow());
    QTableWidget *frames = window->TW_Frames;
    QTableWidget *registers = window->TW_Registers;
    ASSERT_EQ(registers->rowCount(), 2);
    EXPECT_EQ(frames->item(0, 2)->text(), QStringLiteral("0x00003B8C"));
    EXPECT_EQ(frames->item(0, 2)->toolTip(), QStringLiteral("As written in the file: \"  x3B8C\""));
    EXPECT_EQ(frames->item(0, 4)->text(), QStringLiteral("8352 H"));
    EXPECT_EQ(registers->item(0, 1)->text(), QStringLiteral("8352"));
    EXPECT_EQ(registers->item(0, 1)->toolTip(), QStringLiteral("As written in the file: \"+$20a0\""));
    // Column 3 of a register row repeats the Cob-ID of the frame the register fills.
    EXPECT_EQ(registers->item(0, 3)->text(), QStringLiteral("0x00003B8C"));
    // An index that is no number stays as written and carries the build's error.
    EXPECT_EQ(registers->item(1, 1)->text(), QStringLiteral("abc"));
    // Column 7 holds the error from building the map; the index cell shows the same text as its
    // tooltip.
    EXPECT_EQ(registers->item(1, 7)->text(), QStringLiteral("the attribute \"Index\" is not an integer: \"abc\""));
    EXPECT_EQ(registers->item(1, 1)->toolTip(), registers->item(1, 7)->text());
}

TEST_F(RegisterMapWindowTest, SavesTheReportInTheFormatOfTheFileName)
{
    ASSERT_TRUE(window->FormShow());
    const QString html = exe.filePath(QStringLiteral("map.html"));
    const QString json = exe.filePath(QStringLiteral("map.json"));
    const QString png = exe.filePath(QStringLiteral("map.png"));
    // The prompter answers the save questions in this order: the two report clicks get the HTML
    // and JSON names, and the picture click gets the PNG name.
    prompter.saveAnswers = { html, json, png };
    window->Btn_Save_ReportClick();
    window->Btn_Save_ReportClick();
    window->Btn_Save_PictureClick();
    EXPECT_TRUE(exe.read(QStringLiteral("map.html")).startsWith("<!DOCTYPE html>"));
    EXPECT_TRUE(exe.read(QStringLiteral("map.json")).trimmed().startsWith("{"));
    // A PNG file always begins with byte 0x89 followed by "PNG".
    EXPECT_TRUE(exe.read(QStringLiteral("map.png")).startsWith("\x89PNG"));
    EXPECT_TRUE(prompter.errors().isEmpty());
}

// A language change says the map on show again in the new language from what
// was read: the folder may be gone (or changed) by then and is not read again.
TEST_F(RegisterMapWindowTest, ALanguageChangeSaysTheFindingsAgainWithoutReadingTheFolder)
{
    // Both language files are installed so that the switch below finds the Italian texts.
    ASSERT_TRUE(
        installShippedLanguageFiles(exe.path(), { QStringLiteral("English.lng"), QStringLiteral("Italiano.lng") }));
    ASSERT_TRUE(window->FormShow());
    window->show();
    QTableWidget *registers = window->TW_Registers;
    ASSERT_EQ(registers->rowCount(), 2);
    const int findings = TFRegisterMap::FindingsColumn;
    EXPECT_EQ(registers->item(0, findings)->text(),
        QStringLiteral("byte 2 of frame 1 (Cob-ID 0x201) is filled by register 100 and by register 7"));
    // The project folder is deleted, so the Italian findings can only come from what FormShow
    // already read.
    ASSERT_TRUE(QDir(exe.filePath(QStringLiteral("PROJECTS/Line"))).removeRecursively());

    // The setting is changed first, then the strings are loaded from it, and only then is the main
    // window told, so Change_Language sees the new texts.
    workspace.settings().CurrentLanguage = QStringLiteral("Italiano");
    strings.Load_Language(workspace.settings().CurrentLanguage, workspace.LanguageDir);
    mainForm->Change_Language();
    ASSERT_EQ(registers->rowCount(), 2);
    EXPECT_EQ(registers->item(0, findings)->text(),
        QStringLiteral("il byte 2 di frame 1 (Cob-ID 0x201) \u00E8 riempito dal registro 100 e dal registro 7"));
    EXPECT_EQ(registers->item(1, 1)->text(), QStringLiteral("100"));
    // Column 0 of a frame row shows the transmit phrase in whatever language is loaded now.
    EXPECT_EQ(window->TW_Frames->item(0, 0)->text(), strings.say(Phrase(Txt::Transmit)));
    EXPECT_TRUE(prompter.errors().isEmpty());
    window->reject();
}

TEST_F(RegisterMapWindowTest, NeedsAnOpenConfiguration)
{
    // Opening an empty project name leaves no valid configuration, so the map button reports
    // exactly one error.
    workspace.openProject(QString());
    QTest::mouseClick(mainForm->Btn_Map, Qt::LeftButton);
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_EQ(prompter.errors()[0], strings[Text::MainErrorProjectNotValid]);
}

// Not a check: pictures of the main window and the map for the README, into
// the folder named by MELDWERK_SCREENSHOT_DIR.
TEST_F(RegisterMapWindowTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("MELDWERK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "MELDWERK_SCREENSHOT_DIR is not set";
    ASSERT_TRUE(window->FormShow());
    window->show();
    window->TW_Registers->selectRow(1);
    // Events are processed so the selection is painted before the window is grabbed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("register-map.png"))));
    EXPECT_TRUE(mainForm->grab().save(QDir(folder).filePath(QStringLiteral("main-window-title-buttons.png"))));
    window->hide();
}

} // namespace
