/*
 * Exercises the four frame table dialogs of project Hall: each variant's layout, typing by keys
 * and clicks, the checks on OK, and row delete, insert, copy and paste with the register mappings
 * that follow their frames. It also covers how files that cannot be read or written are reported.
 * The helpers move only by arrow keys from row 1, column 1, and type through the editor the first
 * key opens, so every edit goes the way a user's would. Grid rows and columns count from 1, with
 * column 0 holding the row number, while model indexes count rows from 0.
 */
#include "ui/support/PersonTyping.h"
#include "ui/support/ShellFixture.h"

#include "frames/FrameGridModel.h"
#include "frames/FrameTableDialog.h"
#include "frames/TextGridView.h"
#include "widgets/ImageButton.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mw;
using namespace mw::test;

namespace {

class FrameTableDialogTest : public ShellFixture {
protected:
    void SetUp() override
    {
        // A fresh project without ParGen.xml; tests that need a CAN type write one first.
        makeProject(QStringLiteral("Hall"));
        rememberProject(QStringLiteral("Hall"));
        start();
    }

    FrameTableDialog *dialog(Dialog id) const { return qobject_cast<FrameTableDialog *>(mainForm->dialog(id)); }

    // Absolute path of a project file, as the error and information texts name it.
    QString file(const QString &name) const { return projectPath(QStringLiteral("Hall/") + name); }
    QByteArray read(const QString &name) const { return exe.read(QStringLiteral("PROJECTS/Hall/") + name); }
    void write(const QString &name, const QByteArray &data) const
    {
        exe.write(QStringLiteral("PROJECTS/Hall/") + name, data);
    }

    // Opens `d` modally, runs `whileOpen` in it and returns the dialog's result.
    int run(FrameTableDialog *d, std::function<void()> whileOpen)
    {
        // Registered before exec, which blocks until the block or the user closes the dialog.
        whenModal(d, std::move(whileOpen));
        return d->exec();
    }

    // Moves to a cell with the arrow keys from row 1, column 1, as a user does.
    static void goTo(FrameTableDialog *d, int row, int column)
    {
        // Starting from 1,1 every time makes the presses row-1 Down and column-1 Right; for
        // example, goTo(d, 2, 3) presses Down once and Right twice.
        d->ASG->setCurrentCell(1, 1);
        for (int r = 1; r < row; ++r)
            QTest::keyClick(d->ASG, Qt::Key_Down);
        for (int c = 1; c < column; ++c)
            QTest::keyClick(d->ASG, Qt::Key_Right);
        // A fatal failure here ends only this helper; the calling test goes on.
        ASSERT_EQ(d->ASG->currentGridRow(), row);
        ASSERT_EQ(d->ASG->currentGridColumn(), column);
    }

    // Types into the current cell (the first key opens the editor) and commits with Enter.
    static void type(FrameTableDialog *d, const QString &text)
    {
        // text must not be empty and its first character must be Latin-1, because it is sent as
        // one key press that also opens the editor.
        QTest::keyClick(d->ASG, text.at(0).toLatin1());
        auto *editor = qobject_cast<QLineEdit *>(d->ASG->indexWidget(d->ASG->currentIndex()));
        ASSERT_NE(editor, nullptr);
        // The rest goes into the editor that the first key opened.
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // Without this, the check below would read the cell before the queued commit.
        QApplication::processEvents(); // the view commits on a queued call
        ASSERT_EQ(d->ASG->currentIndex().data(Qt::EditRole).toString(), text); // Enter committed it
    }

    static void typeRow(FrameTableDialog *d, int row, const QStringList &texts)
    {
        for (int c = 0; c < texts.size(); ++c) {
            // A null entry skips its column. Pass QString(), not "", because type() needs at least
            // one character.
            if (texts[c].isNull())
                continue;
            // Grid column c+1, because column 0 holds the row numbers.
            goTo(d, row, c + 1);
            type(d, texts[c]);
        }
    }

    // Only the Information calls, in the order they were made.
    QStringList informations() const
    {
        QStringList texts;
        for (const RecordingPrompter::Call &call : prompter.calls) {
            if (call.kind == RecordingPrompter::Kind::Information)
                texts.append(call.text);
        }
        return texts;
    }

    static QString cell(FrameTableDialog *d, int row, int column) { return d->table().grid().cell(row, column); }
    // The current cell counts as being edited while it has an index widget.
    static bool editing(FrameTableDialog *d) { return d->ASG->indexWidget(d->ASG->currentIndex()) != nullptr; }
};

TEST_F(FrameTableDialogTest, EachVariantHasItsSizeButtonsColumnsAndNames)
{
    // For each variant: dialog id, size, column titles and widths, whether it has Copy and Paste
    // Row, and window title.
    const struct {
        Dialog id;
        QSize size;
        QStringList titles;
        QList<int> widths;
        bool copyPaste;
        const char *title;
    } cases[] = {
        { Dialog::TFReceiveCANFrames_A, { 700, 337 }, { "N", "Cob-ID", "Dimension", "Mnemonic" }, { 40, 100, 100, 380 },
            false, "Receive CAN Frames" },
        { Dialog::TFReceiveCANFrames_K, { 910, 337 },
            { "N", "Cob-ID", "Type", "Dimension", "TimeOut", "RTR", "Time RTR", "Default Values", "Mnemonic" },
            { 40, 100, 100, 99, 100, 31, 79, 140, 195 }, true, "Receive CAN Frames" },
        { Dialog::TFTransmitCANFrames_A, { 700, 337 }, { "N", "Cob-ID", "Dimension", "RTR", "Mnemonic" },
            { 40, 100, 100, 32, 400 }, false, "Transmit CAN Frames" },
        { Dialog::TFTransmitCANFrames_K, { 910, 337 },
            { "N", "Cob-ID", "Type", "Dimension", "RTR", "On Change", "On Timer", "Timer (ms)", "Default Values",
                "Mnemonic" },
            { 40, 100, 100, 100, 31, 75, 66, 100, 140, 130 }, true, "Transmit CAN Frames" },
    };
    for (const auto &c : cases) {
        FrameTableDialog *d = dialog(c.id);
        ASSERT_NE(d, nullptr);
        SCOPED_TRACE(d->objectName().toStdString());
        EXPECT_EQ(d->size(), c.size);
        EXPECT_EQ(d->windowTitle(), QLatin1String(c.title));
        EXPECT_EQ(d->L_SW_Code->text(), "DE41830");
        EXPECT_EQ(d->L_SW_Desc->text(), QLatin1String(c.title) + " Definition");
        EXPECT_EQ(d->ASG->objectName(), "ASG");
        // 250 rows in every variant.
        EXPECT_EQ(d->ASG->model()->rowCount(), 250);
        QStringList titles;
        QList<int> widths;
        for (int col = 0; col < d->ASG->model()->columnCount(); ++col) {
            titles.append(d->ASG->model()->headerData(col, Qt::Horizontal).toString());
            widths.append(d->ASG->columnWidth(col));
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(widths, c.widths);
        // The grid fills the width between a 69-pixel top and a 40-pixel button bar; a 910x337
        // dialog gives a grid 228 pixels high.
        EXPECT_EQ(d->ASG->geometry(), QRect(0, 69, c.size.width(), c.size.height() - 69 - 40));

        QStringList buttons;
        for (ImageButton *b : d->P_Button->findChildren<ImageButton *>()) {
            // Each button's accessible name is its visible text.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name), b->text());
            buttons.append(b->objectName() + "=" + b->text());
        }
        // Expected in findChildren order; Copy and Paste Row only appear in the extended variants.
        QStringList expected { "Btn_OK=OK", "Btn_Cancel=Cancel", "Btn_DelRow=Delete Row", "Btn_InsRow=Insert Row" };
        if (c.copyPaste)
            expected << "Btn_CopyRow=Copy Row"
                     << "Btn_PasteRow=Paste Row";
        expected << "Btn_Import_DBC=Import DBC..."
                 << "Btn_Import_EDS=Import EDS/DCF...";
        EXPECT_EQ(buttons, expected);
        // Left to right, inside the bar, not overlapping.
        int right = 0;
        // Buttons missing from a variant come back null and are skipped. Each present one must
        // start at or after the previous right edge and show its whole text.
        for (const char *name : { "Btn_OK", "Btn_Cancel", "Btn_DelRow", "Btn_InsRow", "Btn_CopyRow", "Btn_PasteRow",
                 "Btn_Import_DBC", "Btn_Import_EDS" }) {
            if (auto *b = d->P_Button->findChild<ImageButton *>(name)) {
                EXPECT_GE(b->x(), right) << name;
                right = b->geometry().right();
                EXPECT_TRUE(b->textFits()) << name;
            }
        }
        EXPECT_LT(right, c.size.width());
    }
}

TEST_F(FrameTableDialogTest, OpeningNumbersTheRowsAndOkOnAnEmptyTableWritesTheBareFile)
{
    FrameTableDialog *d = dialog(Dialog::TFReceiveCANFrames_K);
    const int result = run(d, [&] {
        // Model row 249, column 0 numbers the last row as 250.
        EXPECT_EQ(d->ASG->model()->index(249, 0).data().toString(), "250");
        EXPECT_EQ(cell(d, 1, 1), "");
        // -1 stands for no configured type when ParGen.xml is missing.
        EXPECT_EQ(d->CAN_Type(), -1); // no ParGen.xml
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // An empty table still writes the root element and the version comment, and asks nothing.
    EXPECT_EQ(read("RCobDef.xml"), "<COBID/><!--SW_VERSION = 2.001-->");
    EXPECT_TRUE(prompter.calls.isEmpty());
}

TEST_F(FrameTableDialogTest, TypingIntoTheExtendedReceiveTableAndSaving)
{
    FrameTableDialog *d = dialog(Dialog::TFReceiveCANFrames_K);
    const int result = run(d, [&] {
        // Fills Cob-ID, Dimension, TimeOut, Time RTR, Default Values and Mnemonic, leaving Type
        // and RTR to the keyboard and mouse below. The 500 in TimeOut is saved as TimeOut_Time 500
        // with TimeOut Y.
        typeRow(d, 1, { "0x181", QString(), "4", "500", QString(), "100", "1,2,3,4", "Engine" });
        // The type list opens from the keyboard; Down and Enter choose 29-bit.
        goTo(d, 1, 2);
        // F2 opens the Type editor together with its list.
        QTest::keyClick(d->ASG, Qt::Key_F2);
        auto *combo = qobject_cast<QComboBox *>(d->ASG->indexWidget(d->ASG->currentIndex()));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->accessibleName(), "Type");
        // One millisecond of event loop lets the popup show.
        QTest::qWait(1);
        ASSERT_TRUE(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        EXPECT_EQ(cell(d, 1, 2), "2.0B (29 bits)");
        // Space ticks RTR; a click on a check box cell toggles it as well.
        goTo(d, 1, 5);
        QTest::keyClick(d->ASG, Qt::Key_Space);
        EXPECT_EQ(cell(d, 1, 5), "Y");
        // Model row 1 is grid row 2. The first click near its corner ticks RTR, and the second
        // click at its centre unticks it.
        const QRect rtr = d->ASG->visualRect(d->ASG->model()->index(1, 5));
        QTest::mouseClick(d->ASG->viewport(), Qt::LeftButton, {}, rtr.topLeft() + QPoint(3, 3));
        EXPECT_EQ(cell(d, 2, 5), "Y");
        QTest::mouseClick(d->ASG->viewport(), Qt::LeftButton, {}, rtr.center());
        EXPECT_EQ(cell(d, 2, 5), "N");
        // Model row 0, grid row 1, reports its tick as Y to accessibility.
        EXPECT_EQ(d->ASG->model()->index(0, 5).data(Qt::AccessibleTextRole).toString(), "Y");
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(read("RCobDef.xml"),
        "<COBID><row CobID=\"0x181\" CobType=\"2.0B (29 bits)\" Dimensin=\"4\" TimeOut_Time=\"500\" TimeOut=\"Y\" "
        "RTR=\"Y\" TimeRTR=\"100\" DefaultValues=\"1,2,3,4\" Mnemonic=\"Engine\"/></COBID><!--SW_VERSION = 2.001-->");
}

// Every key to whatever has the keyboard, through the event loop: into an
// empty cell and over a cell's text, in a text, list and number column, both
// after moving there with the arrow keys and after a click on the selected
// cell (the way a person picks a cell, and where the first key was lost).
TEST_F(FrameTableDialogTest, TypingAsAPersonKeepsEveryKey)
{
    // Row 1 holds text, so some cases type over it; row 2 starts empty.
    write("RCobDef.xml",
        "<COBID><row CobID=\"0x100\" CobType=\"2.0A (11 bits)\" Dimensin=\"8\" TimeOut_Time=\"0\" TimeOut=\"N\" "
        "RTR=\"N\" TimeRTR=\"0\" DefaultValues=\"\" Mnemonic=\"Engine\"/></COBID><!--SW_VERSION = 2.001-->");
    const struct {
        int row, column;
        const char *keys, *cell;
    } cases[] = {
        { 1, 1, "0x181", "0x181" }, // over text
        { 1, 8, "Pump", "Pump" },
        { 2, 1, "0x182", "0x182" }, // empty
        { 2, 2, "2.0B", "2.0B (29 bits)" }, // the Type list picks by the first letters
        { 2, 3, "8", "8" },
        { 2, 4, "500", "500" },
        { 2, 8, "Valve", "Valve" },
    };
    FrameTableDialog *d = dialog(Dialog::TFReceiveCANFrames_K);
    run(d, [&] {
        // The keys go to whichever widget has focus, so the dialog must be active first.
        activate(d);
        // Each case runs first after the arrow keys alone, then again after a click on the already
        // selected cell.
        for (const bool click : { false, true }) {
            for (const auto &c : cases) {
                SCOPED_TRACE(QStringLiteral("%1 in row %2, column %3%4")
                                 .arg(QLatin1String(c.keys))
                                 .arg(c.row)
                                 .arg(c.column)
                                 .arg(click ? QStringLiteral(" after a click") : QString())
                                 .toStdString());
                goTo(d, c.row, c.column);
                if (click) {
                    const QRect rect = d->ASG->visualRect(d->ASG->currentIndex());
                    QTest::mouseClick(d->ASG->viewport(), Qt::LeftButton, {}, rect.center());
                }
                typeAsPerson(QLatin1String(c.keys));
                pressAsPerson(Qt::Key_Return);
                // Enter must commit and close the editor; in the Type list the typed 2.0B picks
                // the full entry.
                EXPECT_EQ(cell(d, c.row, c.column), QLatin1String(c.cell));
                EXPECT_FALSE(editing(d));
                // Row 2 is empty again for the second round; row 1 holds text in both.
                if (c.row == 2)
                    d->ASG->model()->setData(d->ASG->currentIndex(), QString(), Qt::EditRole);
            }
        }
        // Nothing opens late: the click's edit gave way to the keys.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        EXPECT_FALSE(editing(d));
        // A click on the selected cell alone still edits it, once no double click can follow.
        goTo(d, 3, 1);
        QTest::mouseClick(d->ASG->viewport(), Qt::LeftButton, {}, d->ASG->visualRect(d->ASG->currentIndex()).center());
        EXPECT_FALSE(editing(d));
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        EXPECT_TRUE(editing(d));
        // The late editor takes the focus, so further keys go into it.
        EXPECT_EQ(QApplication::focusWidget(), d->ASG->indexWidget(d->ASG->currentIndex()));
    });
}

TEST_F(FrameTableDialogTest, AFailingCheckKeepsTheDialogOpenWithTheCursorOnTheCell)
{
    // CANType 0 gives the rows the 2.0A (11 bits) type in the saved file.
    write("ParGen.xml", "<Par_Gen><CANType>0</CANType></Par_Gen>");
    FrameTableDialog *d = dialog(Dialog::TFTransmitCANFrames_A);
    bool stillOpen = false;
    const int result = run(d, [&] {
        // Transmit A columns are Cob-ID, Dimension, RTR and Mnemonic, so row 1's RTR stays empty.
        typeRow(d, 1, { "0x10", "8", QString(), "Valve" });
        // 0x800 is refused on OK, and 0x7FF is accepted below.
        typeRow(d, 2, { "0x800", "8" });
        // The cursor is put elsewhere so the check can be seen moving it to the bad cell.
        goTo(d, 1, 1);
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
        stillOpen = d->isVisible();
        EXPECT_EQ(prompter.errors(), QStringList { "Error row 2!! Cob-ID must be between 0 and 2048" });
        EXPECT_EQ(d->ASG->currentGridRow(), 2);
        EXPECT_EQ(d->ASG->currentGridColumn(), 1);
        EXPECT_EQ(cell(d, 2, 1), "0x800");
        // Fixing the cell lets OK through.
        type(d, "0x7FF");
        // type() wrote into row 2, column 1, where the check left the cursor; Space then ticks RTR
        // in column 3.
        goTo(d, 2, 3);
        QTest::keyClick(d->ASG, Qt::Key_Space);
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, QDialog::Accepted);
    // Row 1's untouched RTR is written empty and row 2's as Y.
    EXPECT_EQ(read("TCobDef.xml"),
        "<COBID><row CobID=\"0x10\" CobType=\"2.0A (11 bits)\" Dimensin=\"8\" RTR=\"\" OnChange=\"N\" OnTimer=\"N\" "
        "Timer=\"0\" Mnemonic=\"Valve\"/><row CobID=\"0x7FF\" CobType=\"2.0A (11 bits)\" Dimensin=\"8\" RTR=\"Y\" "
        "OnChange=\"N\" OnTimer=\"N\" Timer=\"0\" Mnemonic=\"\"/></COBID><!--SW_VERSION = 2.001-->");
}

// Frames 1 to 3 without a Type; the mappings put register 100 on frame 1, 200 on frame 2 and 300
// on frame 3.
const QByteArray ThreeFrames = "<COBID><row CobID=\"1\" Dimensin=\"8\" Mnemonic=\"one\"/>"
                               "<row CobID=\"2\" Dimensin=\"8\" Mnemonic=\"two\"/>"
                               "<row CobID=\"3\" Dimensin=\"8\" Mnemonic=\"three\"/></COBID>"
                               "<!--SW_VERSION = 2.001-->";
const QByteArray ThreeMappings = "<RInfoCob><row Index=\"100\" NrPdo=\"1\" PosComp=\"18\"/>"
                                 "<row Index=\"200\" NrPdo=\"2\" PosComp=\"18\"/>"
                                 "<row Index=\"300\" NrPdo=\"3\" PosComp=\"18\"/></RInfoCob>"
                                 "<!--SW_VERSION = 2.001-->";

TEST_F(FrameTableDialogTest, DeletingAFrameTakesItsRegistersAlongAndSaysSo)
{
    write("RCobDef.xml", ThreeFrames);
    write("RInfoCob.xml", ThreeMappings);
    FrameTableDialog *d = dialog(Dialog::TFReceiveCANFrames_A);
    const int result = run(d, [&] {
        goTo(d, 2, 3);
        // The first delete question is answered No, the second Yes.
        prompter.questionAnswers = { false, true };
        QTest::mouseClick(d->Btn_DelRow, Qt::LeftButton);
        EXPECT_EQ(cell(d, 2, 1), "2"); // No keeps the row
        QTest::mouseClick(d->Btn_DelRow, Qt::LeftButton);
        EXPECT_EQ(cell(d, 2, 1), "3");
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    ASSERT_GE(prompter.calls.size(), 2);
    EXPECT_EQ(prompter.calls[0].text, "Are you sure to delete the Row number 2");
    // Deleting frame 2 drops register 200 and moves 300 from frame 3 to frame 2.
    EXPECT_EQ(read("RInfoCob.xml"),
        "<RInfoCob><row Index=\"100\" NrPdo=\"1\" PosComp=\"18\"/><row Index=\"300\" NrPdo=\"2\" PosComp=\"18\"/>"
        "</RInfoCob><!--SW_VERSION = 2.001-->");
    EXPECT_EQ(informations(),
        QStringList { QStringLiteral("The register mappings in \"%1\" follow their frames: 1 register(s) renumbered, "
                                     "1 register(s) of frames that no longer exist removed.")
                          .arg(QDir::toNativeSeparators(file("RInfoCob.xml"))) });
}

TEST_F(FrameTableDialogTest, InsertingAboveTheFirstFrameMovesEveryRegisterAndCancelWritesNothing)
{
    write("RCobDef.xml", ThreeFrames);
    write("RInfoCob.xml", ThreeMappings);
    FrameTableDialog *d = dialog(Dialog::TFReceiveCANFrames_A);
    int result = run(d, [&] {
        // Insert Row at the current row, row 1 on opening, pushes the three frames down one row.
        QTest::mouseClick(d->Btn_InsRow, Qt::LeftButton);
        typeRow(d, 1, { "9", "1", "new" });
        QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Cancel leaves both files exactly as written above.
    EXPECT_EQ(read("RCobDef.xml"), ThreeFrames);
    EXPECT_EQ(read("RInfoCob.xml"), ThreeMappings);

    result = run(d, [&] {
        EXPECT_EQ(cell(d, 1, 1), "1"); // the cancelled edit is gone
        QTest::mouseClick(d->Btn_InsRow, Qt::LeftButton);
        typeRow(d, 1, { "9", "1", "new" });
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // Every mapping follows its frame one row down: frames 1, 2 and 3 become 2, 3 and 4.
    EXPECT_EQ(read("RInfoCob.xml"),
        "<RInfoCob><row Index=\"100\" NrPdo=\"2\" PosComp=\"18\"/><row Index=\"200\" NrPdo=\"3\" PosComp=\"18\"/>"
        "<row Index=\"300\" NrPdo=\"4\" PosComp=\"18\"/></RInfoCob><!--SW_VERSION = 2.001-->");
}

TEST_F(FrameTableDialogTest, CopyAndPasteRowsWithinOneOpening)
{
    write("TCobDef.xml",
        "<COBID><row CobID=\"5\" CobType=\"2.0A (11 bits)\" Dimensin=\"2\" RTR=\"Y\" OnChange=\"N\" OnTimer=\"Y\" "
        "Timer=\"10\" DefaultValues=\"1,2\" Mnemonic=\"a\"/></COBID>");
    // A one-cell clipboard is not a valid row, so the first Paste is refused.
    rowClipboard.setCells({ "stale" });
    FrameTableDialog *d = dialog(Dialog::TFTransmitCANFrames_K);
    const int result = run(d, [&] {
        goTo(d, 2, 1);
        QTest::mouseClick(d->Btn_PasteRow, Qt::LeftButton);
        EXPECT_EQ(prompter.errors(), QStringList { "Error!!! Copy a valid row before Paste it" });
        // Copy takes the whole row from any column of it.
        goTo(d, 1, 4);
        QTest::mouseClick(d->Btn_CopyRow, Qt::LeftButton);
        goTo(d, 2, 1);
        QTest::mouseClick(d->Btn_PasteRow, Qt::LeftButton);
        EXPECT_EQ(d->table().grid().rowTexts(2), d->table().grid().rowTexts(1));
        // Row 2 is in use now: pasting again asks first.
        QTest::mouseClick(d->Btn_PasteRow, Qt::LeftButton);
        EXPECT_EQ(prompter.calls.last().text, "Row Already used. Do you want to overwrite the values?");
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // Row 1 and its copy both reach the file.
    EXPECT_EQ(read("TCobDef.xml").count("Mnemonic=\"a\""), 2);
    // The next opening forgets the copy.
    run(d, [&] {
        prompter.clear();
        // Paste after reopening is refused again.
        QTest::mouseClick(d->Btn_PasteRow, Qt::LeftButton);
        EXPECT_EQ(prompter.errors(), QStringList { "Error!!! Copy a valid row before Paste it" });
    });
}

TEST_F(FrameTableDialogTest, AFileThatCannotBeOpenedIsReportedAndTheDialogStaysShut)
{
    // RCobDef.xml starts with a comment and TCobDef.xml lacks Mnemonic; each file alone should
    // keep its dialog from showing.
    write("RCobDef.xml", "<!--by hand--><COBID><row CobID=\"1\" Dimensin=\"8\" Mnemonic=\"a\"/></COBID>");
    write("TCobDef.xml", "<COBID><row CobID=\"1\" Dimensin=\"8\"/></COBID>");
    bool shown = false;
    for (Dialog id : { Dialog::TFReceiveCANFrames_K, Dialog::TFTransmitCANFrames_A }) {
        FrameTableDialog *d = dialog(id);
        // Acts only if the dialog got shown: it records that and closes the dialog, so exec
        // returns.
        QTimer::singleShot(0, d, [&shown, d] {
            if (d->isVisible()) {
                shown = true;
                d->reject();
            }
        });
        EXPECT_EQ(d->exec(), QDialog::Rejected);
    }
    // Lets any pending timer run before shown is checked.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    const QStringList errors = prompter.errors();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Error in the file \"%1\": the frame table must start")
                                         .arg(QDir::toNativeSeparators(file("RCobDef.xml")))));
    EXPECT_EQ(errors[1],
        QStringLiteral("Error in the file \"%1\", row 1: the attribute \"Mnemonic\" is missing")
            .arg(QDir::toNativeSeparators(file("TCobDef.xml"))));
    // The refused file is not rewritten.
    EXPECT_EQ(read("RCobDef.xml").left(14), "<!--by hand-->");
}

TEST_F(FrameTableDialogTest, AFailedWriteKeepsTheDialogOpenWithTheTable)
{
    FrameTableDialog *d = dialog(Dialog::TFReceiveCANFrames_A);
    bool stillOpen = false;
    run(d, [&] {
        typeRow(d, 1, { "1", "8", "m" });
        // A folder at the file's path makes the write fail.
        QDir().mkpath(file("RCobDef.xml")); // a folder where the file should go
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
        stillOpen = d->isVisible();
        // The typed row stays in the grid after the failure.
        EXPECT_EQ(cell(d, 1, 3), "m");
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors()[0].contains(QDir::toNativeSeparators(file("RCobDef.xml"))));
}

TEST_F(FrameTableDialogTest, TheMainWindowOpensTheVariantOfTheDevice)
{
    // An Ethernet device with CANType 1. The main window is expected to open the extended receive
    // variant and to give rows without CobType the 29-bit type.
    write("ParGen.xml",
        "<Par_Gen><Select_Device>Device With Ethernet Port</Select_Device><CANType>1</CANType></Par_Gen>");
    write("RCobDef.xml", "<COBID><row CobID=\"1\" Dimensin=\"8\" Mnemonic=\"a\"/></COBID>");
    QString opened;
    // Armed before the click, it inspects whichever frame table is modal and closes it.
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<FrameTableDialog *>(QApplication::activeModalWidget())) {
            opened = d->objectName();
            EXPECT_EQ(cell(d, 1, 2), "2.0B (29 bits)"); // no CobType: the configuration's type
            d->reject();
        }
    });
    QTest::mouseClick(mainForm->Btn_Receive_COB, Qt::LeftButton);
    EXPECT_EQ(opened, "TFReceiveCANFrames_K");
}

TEST_F(FrameTableDialogTest, GridHelpersFollowTheProgramSettings)
{
    FrameTableDialog *d = dialog(Dialog::TFReceiveCANFrames_A);
    TextGridView *grid = d->ASG;
    run(d, [&] {
        // The frame tables leave Enter alone.
        goTo(d, 250, 3);
        // Without grid helpers, Enter leaves the cursor on row 250.
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->currentGridRow(), 250);

        grid->setGridHelpers(&workspace);
        // With jumps on, Enter on the last row wraps to row 1, column 1, and the next Enter moves
        // one column right.
        workspace.settings().EnableJumpFieldTables = true;
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->currentGridRow(), 1);
        EXPECT_EQ(grid->currentGridColumn(), 1);
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->currentGridColumn(), 2);

        // A mnemonic wider than the column, for the auto-size check.
        typeRow(d, 1, { QString(), QString(), "a rather long mnemonic for this column" });
        workspace.settings().DoubleClickAutoSize = false;
        // Double-clicking the header keeps the width while DoubleClickAutoSize is off, and sizes
        // the column to the text's width once it is on.
        emit grid->horizontalHeader()->sectionDoubleClicked(3);
        EXPECT_EQ(grid->columnWidth(3), 380);
        workspace.settings().DoubleClickAutoSize = true;
        emit grid->horizontalHeader()->sectionDoubleClicked(3);
        EXPECT_EQ(grid->columnWidth(3),
            grid->fontMetrics().horizontalAdvance(QStringLiteral("a rather long mnemonic for this column")));
        // Removes the helpers and restores the width, so the dialog ends as it started.
        grid->setGridHelpers(nullptr);
        grid->setColumnWidth(3, 380);
    });
}

} // namespace

namespace {

// Not a check: saves a picture of the extended receive table holding a few
// frames into the folder named by MELDWERK_SCREENSHOT_DIR, for the README.
TEST_F(FrameTableDialogTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("MELDWERK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "MELDWERK_SCREENSHOT_DIR is not set";
    // Three frames, including a 29-bit one, for the extended receive picture.
    write("RCobDef.xml",
        "<COBID><row CobID=\"0x181\" CobType=\"2.0A (11 bits)\" Dimensin=\"8\" TimeOut_Time=\"500\" TimeOut=\"Y\" "
        "RTR=\"N\" TimeRTR=\"\" DefaultValues=\"0,0,0,0,0,0,0,0\" Mnemonic=\"Motor status\"/>"
        "<row CobID=\"0x281\" CobType=\"2.0A (11 bits)\" Dimensin=\"4\" TimeOut_Time=\"1000\" TimeOut=\"Y\" RTR=\"Y\" "
        "TimeRTR=\"250\" DefaultValues=\"\" Mnemonic=\"Motor speed\"/>"
        "<row CobID=\"0x18FF0A21\" CobType=\"2.0B (29 bits)\" Dimensin=\"2\" TimeOut_Time=\"0\" TimeOut=\"N\" "
        "RTR=\"N\" TimeRTR=\"\" DefaultValues=\"1,2\" Mnemonic=\"Tank level\"/></COBID><!--SW_VERSION = 2.001-->");
    FrameTableDialog *d = dialog(Dialog::TFReceiveCANFrames_K);
    run(d, [&] {
        goTo(d, 2, 1);
        // The pause lets the dialog paint before grab().
        QTest::qWait(20);
        EXPECT_TRUE(d->grab().save(QDir(folder).filePath(QStringLiteral("receive-frames-extended.png"))));
    });
    write("TCobDef.xml",
        "<COBID><row CobID=\"0x201\" CobType=\"2.0A (11 bits)\" Dimensin=\"2\" RTR=\"N\" OnChange=\"Y\" "
        "OnTimer=\"Y\" Timer=\"100\" DefaultValues=\"0,0\" Mnemonic=\"Valve command\"/></COBID>");
    FrameTableDialog *t = dialog(Dialog::TFTransmitCANFrames_K);
    run(t, [&] {
        QTest::qWait(20);
        EXPECT_TRUE(t->grab().save(QDir(folder).filePath(QStringLiteral("transmit-frames-extended.png"))));
    });
}

} // namespace
