// Undo and redo and search in the register mapping editors, driven by keys
// sent to the focused widget.
#include "ui/support/PersonTyping.h"
#include "ui/support/ShellFixture.h"

#include "mapping/TFDefineRecCAN.h"
#include "widgets/FindBar.h"
#include "widgets/ImageButton.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QUndoStack>

using namespace mw;
using namespace mw::test;

namespace {

// All three frames are 11-bit; the registers written in SetUp put one register on each frame.
const QByteArray ThreeMappedFrames
    = R"x(<COBID><row CobID="0x181" CobType="2.0A (11 bits)" Dimensin="4" Mnemonic="a"/>)x"
      R"x(<row CobID="0x281" CobType="2.0A (11 bits)" Dimensin="8" Mnemonic="b"/>)x"
      R"x(<row CobID="0x381" CobType="2.0A (11 bits)" Dimensin="8" Mnemonic="c"/></COBID>)x";

class MappingEditingTest : public ShellFixture {
protected:
    // SetUp opens the dialog and presses OK once, so that opened holds the file as the editor
    // writes it. The undo test can then expect an unchanged save to match it byte for byte.
    void SetUp() override
    {
        makeProject(QStringLiteral("P"));
        start();
        workspace.openProject(QStringLiteral("P"));
        exe.write("PROJECTS/P/RCobDef.xml", ThreeMappedFrames);
        exe.write("PROJECTS/P/RInfoCob.xml",
            R"x(<RInfoCob><row Index="10" NrPdo="1" PosComp="18"/><row Index="20" NrPdo="2" PosComp="52"/>)x"
            R"x(<row Index="30" NrPdo="3" PosComp="1"/></RInfoCob>)x");
        d = qobject_cast<TFDefineRecCAN *>(mainForm->dialog(Dialog::TFDefineRecCAN));
        ASSERT_NE(d, nullptr);
        // The file as the editor writes it, so that an unchanged OK keeps its bytes.
        whenModal(d, [this] { QTest::mouseClick(d->Btn_OK, Qt::LeftButton); });
        ASSERT_EQ(d->exec(), QDialog::Accepted);
        opened = read("RInfoCob.xml");
    }

    QByteArray read(const QString &name) const { return exe.read("PROJECTS/P/" + name); }

    static void clickRow(QListWidget *list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    void fill(const QString &index, int high, int low)
    {
        d->E_Index_Modbus->selectAll();
        QTest::keyClicks(d->E_Index_Modbus, index);
        d->CB_Byte_High_Part->setCurrentIndex(high);
        d->CB_Byte_Low_Part->setCurrentIndex(low);
    }

    // The frame index and register index the editor holds as selected, with -1 for the register
    // when none is selected.
    QPair<int, int> selection() const { return { d->editor().selectedFrame(), d->editor().selectedRegister() }; }

    TFDefineRecCAN *d = nullptr;
    QByteArray opened;
};

TEST_F(MappingEditingTest, CreateModifyDeleteAndCsvImportUndoBackToTheFileAsOpened)
{
    // CSV frame numbers are 1-based, so register 500 lands on the second frame and 501 on the
    // third.
    const QString csv = exe.write("PROJECTS/P/import.csv", "Index;Frame;High;Low;\r\n500;2;1;2;\r\n501;3;0;1;\r\n");
    bool ran = false;
    whenModal(d, [&] {
        QUndoStack *stack = d->undoStack();
        EXPECT_EQ(stack->count(), 0);
        clickRow(d->LB_CAN_Frames, 0);
        fill("100", 1, 2);
        QTest::mouseClick(d->Btn_Create, Qt::LeftButton);
        clickRow(d->LB_CAN_Frames, 1);
        clickRow(d->LB_Modbus_Regs, 0);
        fill("21", 3, 4);
        QTest::mouseClick(d->Btn_Modify, Qt::LeftButton);
        clickRow(d->LB_CAN_Frames, 2);
        clickRow(d->LB_Modbus_Regs, 0);
        QTest::mouseClick(d->Btn_Delete, Qt::LeftButton);
        prompter.threeWayAnswers = { Prompter::Answer::Yes };
        prompter.fileAnswers = { csv };
        QTest::mouseClick(d->Btn_Import, Qt::LeftButton);
        // Create, modify, delete and import each push one command.
        ASSERT_EQ(stack->count(), 4);
        // A copy of the state after all four changes, compared after the redos below.
        const std::vector<TCAN_Frame> changed = d->editor().Lista_CAN_Frame();
        EXPECT_EQ(changed[1].Lista_Mod_Reg.front().Ind_Mod, "500");

        d->LB_CAN_Frames->setFocus();
        // The keys go to the active window while the frame list has focus, so the shortcuts must
        // work from the list and not only from the dialog's buttons.
        pressInActiveWindow(Qt::Key_Z, Qt::ControlModifier); // the import
        EXPECT_EQ(d->editor().Lista_CAN_Frame()[1].Lista_Mod_Reg.front().Ind_Mod, "21");
        pressInActiveWindow(Qt::Key_Z, Qt::ControlModifier); // the delete: the register is back and selected
        EXPECT_EQ(selection(), qMakePair(2, 0));
        EXPECT_EQ(d->E_Index_Modbus->text(), "30");
        EXPECT_EQ(d->LB_Modbus_Regs->currentRow(), 0);
        pressInActiveWindow(Qt::Key_Z, Qt::ControlModifier); // the modify
        EXPECT_EQ(selection(), qMakePair(1, 0));
        EXPECT_EQ(d->E_Index_Modbus->text(), "20");
        pressInActiveWindow(Qt::Key_Z, Qt::ControlModifier); // the create
        // Undoing the create leaves its frame selected with no register, and only the original
        // register 10 in the list.
        EXPECT_EQ(selection(), qMakePair(0, -1));
        EXPECT_EQ(d->LB_Modbus_Regs->count(), 1);
        EXPECT_FALSE(d->undoAction()->isEnabled());

        // Ctrl+Y and Ctrl+Shift+Z are both redo; two of each replay all four commands.
        for (int i = 0; i < 2; ++i)
            pressInActiveWindow(Qt::Key_Y, Qt::ControlModifier);
        for (int i = 0; i < 2; ++i)
            pressInActiveWindow(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(d->editor().Lista_CAN_Frame()[1].Lista_Mod_Reg == changed[1].Lista_Mod_Reg);
        EXPECT_TRUE(d->editor().Lista_CAN_Frame()[2].Lista_Mod_Reg == changed[2].Lista_Mod_Reg);
        while (stack->canUndo())
            pressInActiveWindow(Qt::Key_Z, Qt::ControlModifier);
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
        // OK clears the stack, so the next opening starts with no history.
        EXPECT_EQ(stack->count(), 0);
        ran = true;
    });
    EXPECT_EQ(d->exec(), QDialog::Accepted);
    ASSERT_TRUE(ran);
    // Undoing every command and saving gives back the same bytes as the file as opened.
    EXPECT_EQ(read("RInfoCob.xml"), opened);
}

TEST_F(MappingEditingTest, TheCloseButtonAsksOnlyWithChangesAndCtrlFFindsFramesAndRegisters)
{
    whenModal(d, [&] {
        d->LB_CAN_Frames->setFocus();
        // Ctrl+F from the frame list moves focus to the find field.
        pressInActiveWindow(Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(QApplication::focusWidget(), d->findBar->E_Find);
        QTest::keyClicks(d->findBar->E_Find, "0x14"); // register 20
        pressInActiveWindow(Qt::Key_Return);
        // The hex text matches register 20 and selects it together with its frame.
        EXPECT_EQ(selection(), qMakePair(1, 0));
        d->findBar->E_Find->clear();
        QTest::keyClicks(d->findBar->E_Find, "897"); // 0x381
        pressInActiveWindow(Qt::Key_Return);
        // A decimal number matches a frame's ID; only the frame is selected.
        EXPECT_EQ(selection(), qMakePair(2, -1));
        // Escape closes the find bar, not the dialog, and returns focus to the frame list.
        pressInActiveWindow(Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d->LB_CAN_Frames);

        prompter.clear();
        d->close(); // nothing changed
        // With no changes, closing asks no question.
        EXPECT_TRUE(prompter.calls.isEmpty());
    });
    EXPECT_EQ(d->exec(), QDialog::Rejected);

    whenModal(d, [&] {
        EXPECT_EQ(d->undoStack()->count(), 0);
        clickRow(d->LB_CAN_Frames, 2);
        clickRow(d->LB_Modbus_Regs, 0);
        QTest::mouseClick(d->Btn_Delete, Qt::LeftButton);
        prompter.clear();
        // The delete is an unsaved change, so closing asks once; answering no keeps the dialog
        // open.
        prompter.questionAnswers = { false };
        d->close();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(prompter.calls.size(), 1);
        QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton); // Cancel never asks
        EXPECT_EQ(prompter.calls.size(), 1);
    });
    EXPECT_EQ(d->exec(), QDialog::Rejected);
    EXPECT_EQ(read("RInfoCob.xml"), opened);
}

} // namespace
