// Undo and redo, rows to and from spreadsheets, marked cells and search in
// the frame tables, driven by keys sent to the focused widget as a person
// types them.
#include "ui/support/PersonTyping.h"
#include "ui/support/ShellFixture.h"

#include "dbc/TFImportDbc.h"
#include "frames/FrameGridModel.h"
#include "frames/FrameTableDialog.h"
#include "frames/TextGridView.h"
#include "support/TestPaths.h"
#include "widgets/FindBar.h"
#include "widgets/ImageButton.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QUndoStack>

using namespace mw;
using namespace mw::test;

namespace {

const QString ImportedDbc = mw::test::fixturesDir() + QStringLiteral("/dbc/network.dbc");

// Three frames as the table writes them, so that OK on the unchanged table
// writes the same bytes.
const QByteArray ThreeEditedFrames
    = R"x(<COBID><row CobID="0x100" CobType="2.0A (11 bits)" Dimensin="2" TimeOut_Time="0" TimeOut="N" RTR="N" TimeRTR="" DefaultValues="" Mnemonic="Pump"/>)x"
      R"x(<row CobID="0x200" CobType="2.0A (11 bits)" Dimensin="8" TimeOut_Time="500" TimeOut="Y" RTR="N" TimeRTR="" DefaultValues="1,2,3,4,5,6,7,8" Mnemonic="Motor speed"/>)x"
      R"x(<row CobID="0x18FF0A21" CobType="2.0B (29 bits)" Dimensin="4" TimeOut_Time="0" TimeOut="N" RTR="N" TimeRTR="" DefaultValues="" Mnemonic="Tank level"/>)x"
      R"x(</COBID><!--SW_VERSION = 2.001-->)x";
const QByteArray ThreeEditedMappings
    = R"x(<RInfoCob><row Index="10" NrPdo="1" PosComp="18"/><row Index="20" NrPdo="2" PosComp="52"/><row Index="30" NrPdo="3" PosComp="1"/></RInfoCob><!--SW_VERSION = 2.001-->)x";

class TableEditingTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ConfigFolder folder = makeProject(QStringLiteral("Hall"));
        folder.parGen("<Select_Device>DEVICE WITH ETHERNET PORT</Select_Device>");
        exe.write(QStringLiteral("PROJECTS/Hall/RCobDef.xml"), ThreeEditedFrames);
        exe.write(QStringLiteral("PROJECTS/Hall/RInfoCob.xml"), ThreeEditedMappings);
        rememberProject(QStringLiteral("Hall"));
        start();
        d = qobject_cast<FrameTableDialog *>(mainForm->dialog(Dialog::TFReceiveCANFrames_K));
        ASSERT_NE(d, nullptr);
    }

    QByteArray read(const QString &name) const { return exe.read(QStringLiteral("PROJECTS/Hall/") + name); }

    static void typeText(const QString &text)
    {
        for (const QChar c : text) {
            QWidget *focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClicks(focus, QString(c));
            QApplication::processEvents();
        }
    }

    // Moves to a cell with the arrow keys from row 1, column 1.
    void goTo(int row, int column)
    {
        // The modal table is the active window, as on a desktop.
        if (!d->isActiveWindow()) {
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        }
        d->ASG->setFocus();
        d->ASG->setCurrentCell(1, 1);
        for (int r = 1; r < row; ++r)
            pressInActiveWindow(Qt::Key_Down);
        for (int c = 1; c < column; ++c)
            pressInActiveWindow(Qt::Key_Right);
        ASSERT_EQ(d->ASG->currentGridRow(), row);
        ASSERT_EQ(d->ASG->currentGridColumn(), column);
    }

    // F2 opens the cell's editor; the text replaces what it holds; Enter commits.
    void typeCell(int row, int column, const QString &text)
    {
        goTo(row, column);
        pressInActiveWindow(Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        typeText(text);
        pressInActiveWindow(Qt::Key_Return);
        ASSERT_EQ(cell(row, column), text);
    }

    QString cell(int row, int column) const { return d->table().grid().cell(row, column); }
    QPair<int, int> cursor() const { return { d->ASG->currentGridRow(), d->ASG->currentGridColumn() }; }

    void importDbcWithRegisters()
    {
        prompter.fileAnswers.append(ImportedDbc);
        QTimer::singleShot(0, d, [this] {
            auto *import = d->findChild<TFImportDbc *>();
            ASSERT_NE(import, nullptr);
            QTest::mouseClick(import->CB_MapSignals, Qt::LeftButton);
            import->SE_StartIndex->setValue(100);
            QTest::mouseClick(import->Btn_OK, Qt::LeftButton);
        });
        QTest::mouseClick(d->Btn_Import_DBC, Qt::LeftButton);
    }

    FrameTableDialog *d = nullptr;
};

TEST_F(TableEditingTest, UndoingEveryKindOfStepGivesBackTheFilesAsOpened)
{
    bool ran = false;
    whenModal(d, [&] {
        QUndoStack *stack = d->undoStack();
        EXPECT_EQ(stack->count(), 0);
        EXPECT_FALSE(d->undoAction()->isEnabled());

        typeCell(2, 8, "Motor rpm"); // 1: a cell
        goTo(1, 1);
        QTest::mouseClick(d->Btn_InsRow, Qt::LeftButton); // 2: Insert Row above the first frame
        goTo(3, 1);
        QTest::mouseClick(d->Btn_CopyRow, Qt::LeftButton);
        goTo(1, 1);
        QTest::mouseClick(d->Btn_PasteRow, Qt::LeftButton); // 3: Paste Row into the new row
        goTo(4, 1);
        prompter.questionAnswers = { true };
        QTest::mouseClick(d->Btn_DelRow, Qt::LeftButton); // 4: Delete Row (the 29-bit frame and its register)
        QGuiApplication::clipboard()->setText("0x300\t2.0A (11 bits)\t1\t0\tN\t\t\tFan\r\n");
        goTo(4, 1);
        prompter.questionAnswers = { true };
        pressInActiveWindow(Qt::Key_V, Qt::ControlModifier); // 5: Paste of spreadsheet rows
        importDbcWithRegisters(); // 6: DBC import, frames and registers
        ASSERT_EQ(stack->count(), 6);
        EXPECT_EQ(cell(4, 8), "Fan");
        EXPECT_EQ(cell(5, 1), "0x181");
        const int proposed = d->table().pendingRegisterCount();
        EXPECT_GT(proposed, 0);
        const QByteArray changed = d->table().frameFileData();

        // Undo with the keys; each puts the cursor where its change was.
        d->ASG->setFocus();
        pressInActiveWindow(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(d->table().pendingRegisterCount(), 0);
        EXPECT_EQ(cell(5, 1), "");
        EXPECT_EQ(cursor(), qMakePair(5, 1));
        pressInActiveWindow(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(cell(4, 1), "");
        EXPECT_EQ(cursor(), qMakePair(4, 1));
        for (int i = 0; i < 3; ++i)
            pressInActiveWindow(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(cell(2, 8), "Motor rpm");
        d->ASG->setCurrentCell(9, 3);
        pressInActiveWindow(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(cell(2, 8), "Motor speed");
        EXPECT_EQ(cursor(), qMakePair(2, 8));
        EXPECT_FALSE(d->undoAction()->isEnabled());

        // Redo all (Ctrl+Y and Ctrl+Shift+Z), then undo all again.
        for (int i = 0; i < 3; ++i)
            pressInActiveWindow(Qt::Key_Y, Qt::ControlModifier);
        for (int i = 0; i < 3; ++i)
            pressInActiveWindow(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(d->table().frameFileData(), changed);
        EXPECT_EQ(d->table().pendingRegisterCount(), proposed);
        while (stack->canUndo())
            pressInActiveWindow(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(stack->isClean());
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
        EXPECT_EQ(stack->count(), 0); // dropped on OK
        ran = true;
    });
    EXPECT_EQ(d->exec(), QDialog::Accepted);
    ASSERT_TRUE(ran);
    EXPECT_EQ(read("RCobDef.xml"), ThreeEditedFrames);
    EXPECT_EQ(read("RInfoCob.xml"), ThreeEditedMappings);
}

TEST_F(TableEditingTest, TheHistoryStartsEmptyAndOnlyTheCloseButtonAsksBeforeDiscarding)
{
    whenModal(d, [&] {
        typeCell(1, 8, "Changed");
        EXPECT_EQ(d->undoStack()->count(), 1);
        EXPECT_TRUE(d->undoAction()->isEnabled());
        prompter.clear();
        prompter.questionAnswers = { false };
        d->close();
        EXPECT_TRUE(d->isVisible()); // No keeps it open
        ASSERT_EQ(prompter.calls.size(), 1);
        EXPECT_EQ(prompter.calls[0].text, "Discard the changes made in this window?");
        prompter.questionAnswers = { true };
        d->close();
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(d->exec(), QDialog::Rejected);
    EXPECT_EQ(read("RCobDef.xml"), ThreeEditedFrames);

    whenModal(d, [&] {
        EXPECT_EQ(d->undoStack()->count(), 0); // a new opening, a new history
        EXPECT_EQ(cell(1, 8), "Pump");
        typeCell(1, 8, "Changed");
        prompter.clear();
        QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
        EXPECT_TRUE(prompter.calls.isEmpty()); // Cancel never asks
    });
    EXPECT_EQ(d->exec(), QDialog::Rejected);

    whenModal(d, [&] {
        prompter.clear();
        d->close(); // nothing changed: nothing to ask
        EXPECT_TRUE(prompter.calls.isEmpty());
    });
    d->exec();
}

TEST_F(TableEditingTest, RowsGoToASpreadsheetAndComeBack)
{
    whenModal(d, [&] {
        // A spreadsheet's text: CR LF, a quoted cell with a tab, a row with
        // more columns than the table and one with fewer.
        QGuiApplication::clipboard()->setText(
            "0x181\t2.0A (11 bits)\t8\t100\tN\t\t\t\"Motor\tstatus\"\textra\tcolumns\r\n"
            "0x281\t2.0A (11 bits)\t2\r\n"
            "0x381\t2.0A (11 bits)\t4\t0\tN\tN\t1,2,3,4\t\"He said \"\"go\"\"\"\r\n");
        goTo(3, 1);
        prompter.clear();
        prompter.questionAnswers = { true };
        pressInActiveWindow(Qt::Key_V, Qt::ControlModifier);
        ASSERT_GE(prompter.calls.size(), 1);
        EXPECT_EQ(prompter.calls[0].text,
            "Paste 3 rows from the clipboard at row 3: 1 row in use will be overwritten, 2 rows added. Continue?");
        EXPECT_EQ(d->table().grid().rowTexts(3),
            (QStringList { "0x181", "2.0A (11 bits)", "8", "100", "N", "", "", "Motor status" }));
        EXPECT_EQ(d->table().grid().rowTexts(4), (QStringList { "0x281", "2.0A (11 bits)", "2", "", "", "", "", "" }));
        EXPECT_EQ(cell(5, 8), "He said \"go\"");
        EXPECT_EQ(d->undoStack()->count(), 1);

        // Select rows 3 to 5 with Shift and the arrows, copy, and paste them
        // at row 10: the same rows again.
        goTo(3, 2);
        pressInActiveWindow(Qt::Key_Down, Qt::ShiftModifier);
        pressInActiveWindow(Qt::Key_Down, Qt::ShiftModifier);
        pressInActiveWindow(Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        EXPECT_EQ(copied.count(u'\n'), 3);
        EXPECT_TRUE(copied.startsWith("0x181\t2.0A (11 bits)\t8\t100\tN\t\t\tMotor status\n")) << copied.toStdString();
        goTo(10, 1);
        prompter.questionAnswers = { true };
        pressInActiveWindow(Qt::Key_V, Qt::ControlModifier);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(d->table().grid().rowTexts(10 + r), d->table().grid().rowTexts(3 + r));

        // Declined: nothing changes and nothing is recorded.
        goTo(20, 1);
        prompter.questionAnswers = { false };
        pressInActiveWindow(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(cell(20, 1), "");
        EXPECT_EQ(d->undoStack()->count(), 2);

        // The one-row clipboard still works beside it.
        goTo(1, 1);
        QTest::mouseClick(d->Btn_CopyRow, Qt::LeftButton);
        goTo(30, 1);
        QTest::mouseClick(d->Btn_PasteRow, Qt::LeftButton);
        EXPECT_EQ(d->table().grid().rowTexts(30), d->table().grid().rowTexts(1));
        EXPECT_EQ(d->undoStack()->count(), 3);
    });
    d->exec();
}

TEST_F(TableEditingTest, EveryRefusedCellIsMarkedWithTheChecksMessage)
{
    whenModal(d, [&] {
        FrameGridModel *model = d->model();
        EXPECT_EQ(model->markCount(), 0);
        typeCell(2, 3, "9"); // dimension
        const QString dimension = d->table().check().message(strings);
        EXPECT_TRUE(dimension.contains("2")) << dimension.toStdString();
        EXPECT_EQ(model->markAt(2, 3), dimension) << model->markAt(2, 3).toStdString();
        const QModelIndex at = model->index(1, 3);
        EXPECT_EQ(at.data(Qt::ToolTipRole).toString(), dimension);
        EXPECT_EQ(at.data(Qt::BackgroundRole).value<QColor>(), FrameGridModel::markColour());
        EXPECT_FALSE(model->index(1, 2).data(Qt::BackgroundRole).isValid());

        // Pasted rows: the cursor goes to the first refused cell of the paste
        // and the check's message is shown.
        QGuiApplication::clipboard()->setText("0x181\t2.0A (11 bits)\t8\t0\tN\n0x900\t2.0A (11 bits)\t0\t0\tN\n");
        goTo(4, 1);
        prompter.clear();
        prompter.questionAnswers = { true };
        pressInActiveWindow(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(cursor(), qMakePair(5, 1));
        EXPECT_EQ(prompter.errors(), QStringList { model->markAt(5, 1) });
        EXPECT_FALSE(model->markAt(5, 1).isEmpty());
        EXPECT_FALSE(model->markAt(5, 3).isEmpty()); // the dimension of the same row too
        EXPECT_EQ(model->markCount(), 3);

        // Undo takes the marks with it; OK's check names the first of them.
        pressInActiveWindow(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(model->markCount(), 1);
        prompter.clear();
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
        EXPECT_EQ(prompter.errors(), QStringList { dimension });
        pressInActiveWindow(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(model->markCount(), 0);
    });
    d->exec();
}

TEST_F(TableEditingTest, CtrlFFindsACobIdInAnyNotationOrAMnemonic)
{
    whenModal(d, [&] {
        goTo(1, 1);
        pressInActiveWindow(Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(d->findBar->isVisible());
        ASSERT_EQ(QApplication::focusWidget(), d->findBar->E_Find);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(d->findBar->E_Find)->text(QAccessible::Name),
            "Find Cob-ID, register index or Mnemonic");
        typeText("512"); // 0x200
        pressInActiveWindow(Qt::Key_Return);
        EXPECT_EQ(cursor(), qMakePair(2, 1));
        EXPECT_TRUE(d->isVisible()); // Enter found, it did not press OK
        d->findBar->E_Find->clear();
        typeText("tank");
        pressInActiveWindow(Qt::Key_Return);
        EXPECT_EQ(cursor(), qMakePair(3, 8));
        d->findBar->E_Find->clear();
        typeText("$999");
        prompter.clear();
        pressInActiveWindow(Qt::Key_Return);
        EXPECT_EQ(cursor(), qMakePair(3, 8));
        ASSERT_EQ(prompter.calls.size(), 1);
        EXPECT_EQ(prompter.calls[0].text, "\"$999\" was not found.");
        pressInActiveWindow(Qt::Key_Escape); // closes the field, not the dialog
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(d->findBar->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d->ASG);
    });
    d->exec();
}

// Not a check: saves a picture of the extended receive table with refused
// cells marked and the search field open into the folder named by
// MELDWERK_SCREENSHOT_DIR, for the README.
TEST_F(TableEditingTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("MELDWERK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "MELDWERK_SCREENSHOT_DIR is not set";
    whenModal(d, [&] {
        QGuiApplication::clipboard()->setText("0x900\t2.0A (11 bits)\t8\t100\tN\t\t\tValve state\n"
                                              "0x301\t2.0A (11 bits)\t2\t100\tY\t\t1,2,3\tValve command\n");
        goTo(4, 1);
        prompter.questionAnswers = { true };
        pressInActiveWindow(Qt::Key_V, Qt::ControlModifier);
        pressInActiveWindow(Qt::Key_F, Qt::ControlModifier);
        typeText("motor");
        pressInActiveWindow(Qt::Key_Return);
        QTest::qWait(20);
        EXPECT_TRUE(d->grab().save(QDir(folder).filePath(QStringLiteral("receive-frames-marked.png"))));
    });
    d->exec();
    auto *mapping = mainForm->dialog(Dialog::TFDefineRecCAN);
    whenModal(qobject_cast<QDialog *>(mapping), [&] {
        pressInActiveWindow(Qt::Key_F, Qt::ControlModifier);
        QTest::qWait(20);
        EXPECT_TRUE(mapping->grab().save(QDir(folder).filePath(QStringLiteral("mapping-find.png"))));
    });
    qobject_cast<QDialog *>(mapping)->exec();
}

} // namespace
