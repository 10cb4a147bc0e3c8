// The dialogs are made when first needed and kept: the start costs only the
// main window, a dialog made late still speaks the language in use, and one
// opened again is the same object with what it held.
#include "ui/support/ShellFixture.h"

#include "localization/LanguageFile.h"
#include "mapping/TFDefineTraCAN.h"
#include "shell/DialogFrame.h"
#include "widgets/ImageButton.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace mw;
using namespace mw::test;

namespace {

class DialogLifetimeTest : public ShellFixture {
protected:
    // The program as main() starts it: no stand-ins, nothing opened.
    void startBare()
    {
        mainForm = createWindows(context, exe.path());
        mainForm->show();
    }

    // A language in which every text is the English one marked "de:".
    void switchToMarkedLanguage()
    {
        QList<LanguageLine> lines;
        for (int n = 0; n < StringTable::Size; ++n)
            lines.append({ n, QStringLiteral("de:") + StringTable::defaultTextAt(n) });
        exe.write(QStringLiteral("LANGUAGE/Deutsch.lng"), writeLanguageFile(QStringLiteral("Deutsch"), lines));
        workspace.settings().CurrentLanguage = QStringLiteral("Deutsch");
        strings.Load_Language(workspace.settings().CurrentLanguage, workspace.LanguageDir);
        mainForm->Change_Language();
    }

    // Runs `whileOpen` on whatever dialog the click opens, then closes it.
    static void whenAnyModal(const std::function<void(QDialog *)> &whileOpen)
    {
        QTimer::singleShot(0, [whileOpen] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            whileOpen(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    static void clickRow(QListWidget *list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
};

TEST_F(DialogLifetimeTest, StartMakesNoDialogAndTheFirstOpeningMakesOne)
{
    strings.Load_Default_Texts();
    startBare();
    for (const WindowEntry &entry : windowTable())
        EXPECT_EQ(mainForm->existingDialog(entry.id), nullptr) << entry.name;

    QDialog *shown = nullptr;
    whenAnyModal([&](QDialog *d) { shown = d; });
    QTest::mouseClick(mainForm->Btn_Info, Qt::LeftButton);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(mainForm->existingDialog(Dialog::TFAbout), shown);
    EXPECT_EQ(shown->parentWidget(), mainForm.get()) << "the main window owns it";
    for (const WindowEntry &entry : windowTable()) {
        if (entry.id != Dialog::TFAbout) {
            EXPECT_EQ(mainForm->existingDialog(entry.id), nullptr) << entry.name;
        }
    }
}

TEST_F(DialogLifetimeTest, DialogsMadeBeforeAndAfterALanguageSwitchAllShowTheNewLanguage)
{
    startBare();
    // Every other dialog exists before the switch and hears the broadcast;
    // the rest are first made after it.
    QList<const WindowEntry *> early, late;
    for (const WindowEntry &entry : windowTable()) {
        // The firmware window's title is fixed English and the register map's
        // a keyed text; the marked language carries the numbered entries.
        if (!entry.create || entry.languageRank < 0 || entry.id == Dialog::TFModifyFileSx
            || entry.id == Dialog::TFRegisterMap)
            continue;
        ((early.size() <= late.size()) ? early : late).append(&entry);
    }
    ASSERT_FALSE(late.isEmpty());
    for (const WindowEntry *entry : early)
        ASSERT_NE(mainForm->dialog(entry->id), nullptr) << entry->name;
    switchToMarkedLanguage();
    for (const WindowEntry *entry : late)
        EXPECT_EQ(mainForm->existingDialog(entry->id), nullptr) << entry->name << " is not made by the broadcast";

    for (const QList<const WindowEntry *> &group : { early, late }) {
        for (const WindowEntry *entry : group) {
            SCOPED_TRACE(entry->name);
            auto *frame = qobject_cast<DialogFrame *>(mainForm->dialog(entry->id));
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("de:"))) << frame->windowTitle().toStdString();
            EXPECT_TRUE(frame->L_SW_Desc->text().startsWith(QStringLiteral("de:")))
                << frame->L_SW_Desc->text().toStdString();
        }
    }
    EXPECT_EQ(mainForm->Btn_New->text(), QStringLiteral("de:") + StringTable::defaultText(Text::MainNewConfiguration));
}

TEST_F(DialogLifetimeTest, BroadcastKeepsItsOrderAndSkipsDialogsNotMadeYet)
{
    strings.Load_Default_Texts();
    start(); // stand-ins log their Set_Lang
    const QList<Dialog> made = { Dialog::TFCOBSetting, Dialog::TFBootSer, Dialog::TFParGen };
    for (Dialog id : made)
        ASSERT_NE(mainForm->dialog(id), nullptr);
    log.clear();
    mainForm->Change_Language();
    EXPECT_EQ(log,
        QStringList({ QStringLiteral("lang TFBootSer"), QStringLiteral("lang TFParGen"),
            QStringLiteral("lang TFCOBSetting") }));
    EXPECT_EQ(mainForm->existingDialog(Dialog::TFCOBRequest), nullptr);
}

TEST_F(DialogLifetimeTest, DialogOpenedClosedAndOpenedAgainIsTheSameObjectWithItsState)
{
    strings.Load_Default_Texts();
    makeProject(QStringLiteral("P"));
    rememberProject(QStringLiteral("P"));
    exe.write(QStringLiteral("PROJECTS/P/ParGen.xml"),
        "<Par_Gen><Select_Device>Device With Ethernet Port</Select_Device></Par_Gen>");
    exe.write(QStringLiteral("PROJECTS/P/TCobDef.xml"),
        R"x(<COBID><row CobID="0x201" CobType="2.0A (11 bits)" Dimensin="4" Mnemonic="a"/></COBID>)x");
    exe.write(QStringLiteral("PROJECTS/P/TInfoCob.xml"),
        R"x(<TInfoCob><row Index="100" NrPdo="1" PosComp="33" Send_on_Write="1"/></TInfoCob>)x");
    startBare();
    ASSERT_EQ(mainForm->existingDialog(Dialog::TFDefineTraCAN), nullptr);

    // The first opening makes the dialog; a register is copied, then Cancel.
    QDialog *first = nullptr;
    whenAnyModal([&](QDialog *d) {
        first = d;
        auto *editor = qobject_cast<TFDefineTraCAN *>(d);
        ASSERT_NE(editor, nullptr);
        clickRow(editor->LB_CAN_Frames, 0);
        clickRow(editor->LB_Modbus_Regs, 0);
        QTest::mouseClick(editor->Btn_Copy, Qt::LeftButton);
    });
    QTest::mouseClick(mainForm->Btn_Tra_Define_COB, Qt::LeftButton);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isVisible());

    // The second opening shows the same object, which still holds the copy.
    QDialog *second = nullptr;
    QString pasted;
    whenAnyModal([&](QDialog *d) {
        second = d;
        auto *editor = qobject_cast<TFDefineTraCAN *>(d);
        ASSERT_NE(editor, nullptr);
        clickRow(editor->LB_CAN_Frames, 0);
        QTest::mouseClick(editor->Btn_Paste, Qt::LeftButton);
        pasted = editor->E_Index_Modbus->text() + QLatin1Char(' ') + editor->CB_Byte_High_Part->currentText()
            + QLatin1Char(' ') + editor->CB_Byte_Low_Part->currentText();
    });
    QTest::mouseClick(mainForm->Btn_Tra_Define_COB, Qt::LeftButton);
    EXPECT_EQ(second, first);
    EXPECT_EQ(pasted, QStringLiteral("100 Byte 2 Byte 1"));
    EXPECT_EQ(mainForm->existingDialog(Dialog::TFDefineTraCAN), first);
}

} // namespace
