/*
 * Drives the receive and transmit mapping dialogs of a freshly opened project "P" as a user would,
 * with mouse clicks, key presses and combo selections. Each test writes the frame, register and
 * device files into the project first, then opens the dialog from the main form. Its checks are
 * registered with whenModal before that click, because they must run while the dialog is up and
 * end by closing it. Afterwards the test reads back the XML or CSV the dialog wrote, and the
 * errors and answers recorded by the fixture's prompter.
 */
#include "ui/support/PersonTyping.h"
#include "ui/support/ShellFixture.h"

#include "mapping/TFDefineRecCAN.h"
#include "mapping/TFDefineTraCAN.h"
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

// Two frames: the first says 29-bit with 4 bytes, the second 11-bit with 8 bytes. Dimensin sets
// how many "Byte n" entries the byte lists offer for the selected frame.
const QByteArray TwoFrames = R"x(<COBID><row CobID="0x181" CobType="2.0B (29 bits)" Dimensin="4" Mnemonic="a"/>)x"
                             R"x(<row CobID="0x281" CobType="2.0A (11 bits)" Dimensin="8" Mnemonic="b"/></COBID>)x";
// Only the Select_Device text differs between these two, and it decides whether the transmit
// dialog shows the send-on-write list and the frame type from the file.
const QByteArray EthernetParGen = "<Par_Gen><Select_Device>Device With Ethernet Port</Select_Device></Par_Gen>";
const QByteArray SerialParGen = "<Par_Gen><Select_Device>Device Without Ethernet Port</Select_Device></Par_Gen>";
// Trailer that every XML file saved by the dialogs is expected to end with; a file that was never
// saved is compared without it.
const QByteArray Comment = "<!--SW_VERSION = 2.001-->";

// Returns the visible texts in row order so a whole list can be compared with one QStringList.
QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

QStringList items(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->itemText(i));
    return texts;
}

// The SetUp order matters: the texts must be loaded before strings[...] is compared, and the
// project must exist before the shell starts and opens it.
class MappingDialogTest : public ShellFixture {
protected:
    void SetUp() override
    {
        strings.Load_Default_Texts();
        makeProject(QStringLiteral("P"));
        start();
        workspace.openProject(QStringLiteral("P"));
        receive = qobject_cast<TFDefineRecCAN *>(mainForm->dialog(Dialog::TFDefineRecCAN));
        transmit = qobject_cast<TFDefineTraCAN *>(mainForm->dialog(Dialog::TFDefineTraCAN));
        // Both dialogs come from the main form's registry and must have the expected class, or
        // every test below would dereference null.
        ASSERT_TRUE(receive && transmit);
    }

    // These helpers prefix paths with the project folder, so tests name files as the dialogs store
    // them.
    void write(const QString &name, const QByteArray &data) { exe.write("PROJECTS/P/" + name, data); }
    QByteArray read(const QString &name) const { return exe.read("PROJECTS/P/" + name); }
    bool exists(const QString &name) const { return QFileInfo::exists(projectPath("P/" + name)); }

    static void clickRow(QListWidget *list, int row)
    {
        // Clicks the centre of the row's rectangle in the viewport, so selection goes through the
        // list's own mouse handling and emits the same signals a user's click does.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    // Types an index and picks the byte lists as a user would.
    static void fill(MappingDialog *d, const QString &index, int high, int low)
    {
        // selectAll first so the typed index replaces any text already there. For both byte lists,
        // index 0 is "None" and index n is "Byte n".
        d->E_Index_Modbus->selectAll();
        QTest::keyClicks(d->E_Index_Modbus, index);
        d->CB_Byte_High_Part->setCurrentIndex(high);
        d->CB_Byte_Low_Part->setCurrentIndex(low);
    }

    static void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    TFDefineRecCAN *receive = nullptr;
    TFDefineTraCAN *transmit = nullptr;
};

// The expected PosComp values pack high and low byte as high*16+low: Byte 1 and Byte 2 give 1*16+2
// = 18, and None and Byte 3 give 3. NrPdo is the frame's 1-based position.
TEST_F(MappingDialogTest, ReceiveCreateAndOkWritesTheMapping)
{
    write("RCobDef.xml", TwoFrames);
    bool checked = false;
    whenModal(receive, [&] {
        // No ParGen.xml is written here, so both frames are listed as 11-bit even though the first
        // row in the file says 29-bit.
        EXPECT_EQ(items(receive->LB_CAN_Frames), QStringList({ "0x181\t2.0A (11 bits)", "0x281\t2.0A (11 bits)" }));
        EXPECT_EQ(receive->LB_Modbus_Regs->count(), 0);
        // Before a frame is selected the byte lists hold only "None"; selecting the 4-byte frame
        // adds Byte 1 to Byte 4.
        EXPECT_EQ(items(receive->CB_Byte_High_Part), QStringList({ "None" }));
        clickRow(receive->LB_CAN_Frames, 0);
        EXPECT_EQ(items(receive->CB_Byte_Low_Part), QStringList({ "None", "Byte 1", "Byte 2", "Byte 3", "Byte 4" }));
        fill(receive, "100", 1, 2);
        click(receive->Btn_Create);
        EXPECT_EQ(items(receive->LB_Modbus_Regs), QStringList({ "100; Byte 1; Byte 2;" }));
        // Fields keep their values; a second register with the same index is refused.
        EXPECT_EQ(receive->E_Index_Modbus->text(), "100");
        clickRow(receive->LB_CAN_Frames, 1);
        // Selecting another frame clears the index field, yet index 100 is refused here: indexes
        // must be unique across all frames, not only within one.
        EXPECT_EQ(receive->E_Index_Modbus->text(), "");
        fill(receive, "100", 0, 3);
        click(receive->Btn_Create);
        // The prompter keeps every error, so the next refusal is checked as the second entry.
        EXPECT_EQ(prompter.errors(), QStringList({ strings[Text::RecMapErrorIndexModbusRegisterAlready] }));
        fill(receive, "abc", 0, 3);
        click(receive->Btn_Create);
        EXPECT_EQ(prompter.errors().value(1), strings[Text::RecMapErrorIndexModbusRegisterMust]);
        fill(receive, "101", 0, 3);
        click(receive->Btn_Create);
        // The register list shows only the selected frame's registers, so only 101 appears here.
        EXPECT_EQ(items(receive->LB_Modbus_Regs), QStringList({ "101; None; Byte 3;" }));
        click(receive->Btn_OK);
        checked = true;
    });
    click(mainForm->Btn_Rec_Define_COB);
    // checked proves the lambda ran; without it a dialog that never opened would pass silently.
    ASSERT_TRUE(checked);
    EXPECT_FALSE(receive->isVisible());
    EXPECT_EQ(read("RInfoCob.xml"),
        R"(<RInfoCob><row Index="100" NrPdo="1" PosComp="18"/><row Index="101" NrPdo="2" PosComp="3"/></RInfoCob>)"
            + Comment);
}

TEST_F(MappingDialogTest, SelectingARegisterShowsItAndModifyDeleteWork)
{
    write("RCobDef.xml", TwoFrames);
    // The third row names frame 3, which does not exist. PosComp 98 is Byte 6 and Byte 2, above
    // the 4-byte frame's range.
    write("RInfoCob.xml",
        R"(<RInfoCob><row Index="10" NrPdo="1" PosComp="98"/><row Index="11" NrPdo="1" PosComp="35"/>)"
        R"(<row Index="12" NrPdo="3" PosComp="0"/></RInfoCob>)");
    whenModal(receive, [&] {
        clickRow(receive->LB_CAN_Frames, 0);
        // Byte 6 is above the frame's four bytes: shown as it is and kept.
        EXPECT_EQ(items(receive->LB_Modbus_Regs), QStringList({ "10; Byte 6; Byte 2;", "11; Byte 2; Byte 3;" }));
        clickRow(receive->LB_Modbus_Regs, 0);
        EXPECT_EQ(receive->E_Index_Modbus->text(), "10");
        EXPECT_EQ(receive->CB_Byte_High_Part->currentText(), "Byte 6");
        EXPECT_EQ(receive->CB_Byte_Low_Part->currentText(), "Byte 2");
        fill(receive, "20", 6, 1); // 6 is the kept item's position
        EXPECT_EQ(receive->CB_Byte_High_Part->currentText(), "Byte 6");
        click(receive->Btn_Modify);
        // Byte 6 stays selectable in the high list because it was loaded, so index 6 still picks
        // it after the edit. The Modify also clears the register selection.
        EXPECT_EQ(items(receive->LB_Modbus_Regs), QStringList({ "20; Byte 6; Byte 1;", "11; Byte 2; Byte 3;" }));
        EXPECT_EQ(receive->LB_Modbus_Regs->currentRow(), -1);
        clickRow(receive->LB_Modbus_Regs, 1);
        click(receive->Btn_Delete);
        EXPECT_EQ(items(receive->LB_Modbus_Regs), QStringList({ "20; Byte 6; Byte 1;" }));
        // Delete leaves the fields as they were.
        EXPECT_EQ(receive->E_Index_Modbus->text(), "11");
        click(receive->Btn_OK);
    });
    click(mainForm->Btn_Rec_Define_COB);
    // The row of the third frame (there are two) is gone.
    EXPECT_EQ(read("RInfoCob.xml"), R"(<RInfoCob><row Index="20" NrPdo="1" PosComp="97"/></RInfoCob>)" + Comment);
}

// Every key to whatever has the keyboard, through the event loop: into the
// empty index field after a click, and over its text after Tab.
TEST_F(MappingDialogTest, TheIndexFieldKeepsEveryKeyAPersonTypes)
{
    write("RCobDef.xml", TwoFrames);
    whenModal(receive, [&] {
        // The dialog must be the active window, because typeAsPerson and pressAsPerson deliver
        // keys through the event loop to whatever has focus.
        activate(receive);
        clickRow(receive->LB_CAN_Frames, 0);
        QTest::mouseClick(receive->E_Index_Modbus, Qt::LeftButton);
        typeAsPerson(QStringLiteral("100"));
        EXPECT_EQ(receive->E_Index_Modbus->text(), "100");
        receive->CB_Byte_High_Part->setCurrentIndex(1);
        receive->CB_Byte_Low_Part->setCurrentIndex(2);
        click(receive->Btn_Create);
        EXPECT_EQ(items(receive->LB_Modbus_Regs), QStringList({ "100; Byte 1; Byte 2;" }));
        clickRow(receive->LB_Modbus_Regs, 0);
        // Tab moves focus from the register list to the index field. A QLineEdit that gets focus
        // by Tab selects all its text, so "250" replaces "100".
        pressAsPerson(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), receive->E_Index_Modbus);
        typeAsPerson(QStringLiteral("250"));
        EXPECT_EQ(receive->E_Index_Modbus->text(), "250");
        click(receive->Btn_Modify);
        EXPECT_EQ(items(receive->LB_Modbus_Regs), QStringList({ "250; Byte 1; Byte 2;" }));
        // Cancel closes without saving, so the file checks are left out here.
        click(receive->Btn_Cancel);
    });
    click(mainForm->Btn_Rec_Define_COB);
}

TEST_F(MappingDialogTest, TransmitSendListOnlyOnTheEthernetDevice)
{
    write("TCobDef.xml", TwoFrames);
    write("ParGen.xml", SerialParGen);
    whenModal(transmit, [&] {
        // isVisibleTo checks the dialog's own layout, so the controls are known to be hidden for
        // the serial device, not merely not yet painted.
        EXPECT_FALSE(transmit->CB_SendCAN_OnModWrite->isVisibleTo(transmit));
        EXPECT_FALSE(transmit->L_Send_on_Write->isVisibleTo(transmit));
        EXPECT_EQ(items(transmit->LB_CAN_Frames).value(0), "0x181\t2.0A (11 bits)");
        clickRow(transmit->LB_CAN_Frames, 0);
        fill(transmit, "300", 1, 2);
        click(transmit->Btn_Create);
        click(transmit->Btn_OK);
    });
    click(mainForm->Btn_Tra_Define_COB);
    // Send_on_Write is still written as "0" when the list is hidden.
    EXPECT_EQ(read("TInfoCob.xml"),
        R"(<TInfoCob><row Index="300" NrPdo="1" PosComp="18" Send_on_Write="0"/></TInfoCob>)" + Comment);

    write("ParGen.xml", EthernetParGen);
    // Emptying the register file lets index 300 be created again on the second opening.
    write("TInfoCob.xml", "<TInfoCob/>");
    whenModal(transmit, [&] {
        EXPECT_TRUE(transmit->CB_SendCAN_OnModWrite->isVisible());
        EXPECT_TRUE(transmit->L_Send_on_Write->isVisible());
        EXPECT_EQ(items(transmit->CB_SendCAN_OnModWrite), QStringList({ "False", "True" }));
        // The type comes from the frame file on this device.
        EXPECT_EQ(items(transmit->LB_CAN_Frames).value(0), "0x181\t2.0B (29 bits)");
        clickRow(transmit->LB_CAN_Frames, 0);
        fill(transmit, "300", 1, 2);
        transmit->CB_SendCAN_OnModWrite->setCurrentIndex(1);
        click(transmit->Btn_Create);
        click(transmit->Btn_Export);
        click(transmit->Btn_OK);
    });
    click(mainForm->Btn_Tra_Define_COB);
    EXPECT_EQ(read("TInfoCob.xml"),
        R"(<TInfoCob><row Index="300" NrPdo="1" PosComp="18" Send_on_Write="1"/></TInfoCob>)" + Comment);
    // The export goes next to the XML file, with a header line, a trailing semicolon on each field
    // and CRLF line ends. Its fields are index, frame number, high byte, low byte and the send
    // choice.
    EXPECT_EQ(read("TInfoCob.csv"), "Index MODBUS;Index CAN Frame;High Byte;Low Byte;Send CAN;\r\n300;1;1;2;1;\r\n");
    EXPECT_TRUE(prompter.errors().isEmpty()) << prompter.errors().join('\n').toStdString();
}

TEST_F(MappingDialogTest, ABrokenFileKeepsTheDialogClosed)
{
    // The row has no CobType, Dimensin or Mnemonic, so loading fails before the dialog is shown.
    write("RCobDef.xml", R"(<COBID><row CobID="1"/></COBID>)");
    bool shown = false;
    whenModal(receive, [&] { shown = receive->isVisible(); });
    click(mainForm->Btn_Rec_Define_COB);
    QCoreApplication::processEvents(); // the check above runs now, on the dialog that did not open
    EXPECT_FALSE(shown);
    // Exactly one error is shown, and it names both the file and the missing attribute.
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors()[0].contains("RCobDef.xml")) << prompter.errors()[0].toStdString();
    EXPECT_TRUE(prompter.errors()[0].contains("Dimensin"));
}

TEST_F(MappingDialogTest, FailedSaveKeepsTheDialogOpenAndCancelWritesNothing)
{
    write("RCobDef.xml", TwoFrames);
    // A folder where the file should go: the save cannot replace it.
    QDir().mkpath(projectPath("P/RInfoCob.xml"));
    whenModal(receive, [&] {
        clickRow(receive->LB_CAN_Frames, 0);
        fill(receive, "7", 1, 1);
        click(receive->Btn_Create);
        click(receive->Btn_OK);
        EXPECT_TRUE(receive->isVisible());
        ASSERT_EQ(prompter.errors().size(), 1);
        EXPECT_TRUE(prompter.errors()[0].contains("RInfoCob.xml")) << prompter.errors()[0].toStdString();
        EXPECT_EQ(items(receive->LB_Modbus_Regs), QStringList({ "7; Byte 1; Byte 1;" }));
        click(receive->Btn_Cancel);
    });
    click(mainForm->Btn_Rec_Define_COB);
    EXPECT_FALSE(receive->isVisible());
    // Cancel wrote nothing, so the directory is still in place.
    EXPECT_TRUE(QFileInfo(projectPath("P/RInfoCob.xml")).isDir());
}

TEST_F(MappingDialogTest, ImportAsksReadsAndReports)
{
    write("RCobDef.xml", TwoFrames);
    write("RInfoCob.xml", R"(<RInfoCob><row Index="1" NrPdo="1" PosComp="17"/></RInfoCob>)");
    // After the header line there are four data lines. A hex index like 0x10 is read as 16. Frame
    // 9 does not exist, and Byte 9 is beyond the second frame's 8 bytes.
    write("in.csv",
        "Index MODBUS;Index CAN Frame;High Byte;Low Byte;\r\n0x10;1;1;2;\r\n5;9;1;2;\r\n5;2;2\r\n6;2;9;1;\r\n");
    const QString csvPath = projectPath("P/in.csv");
    whenModal(receive, [&] {
        clickRow(receive->LB_CAN_Frames, 0);
        // No, and Yes with the file dialog cancelled, change nothing.
        prompter.threeWayAnswers = { Prompter::Answer::No, Prompter::Answer::Yes };
        click(receive->Btn_Import);
        click(receive->Btn_Import);
        EXPECT_EQ(items(receive->LB_Modbus_Regs), QStringList({ "1; Byte 1; Byte 1;" }));
        // Only the Yes reached the file dialog, which opens in the project folder with a CSV
        // filter.
        EXPECT_EQ(prompter.openFileDirs, QStringList({ workspace.ProjectDir }));
        EXPECT_EQ(prompter.openFileFilters.value(0), "CSV File (*.csv)");
        // A file that cannot be read: its name in the error, the registers kept.
        prompter.threeWayAnswers = { Prompter::Answer::Yes, Prompter::Answer::Yes };
        prompter.fileAnswers = { projectPath("P/missing.csv"), csvPath };
        click(receive->Btn_Import);
        ASSERT_EQ(prompter.errors().size(), 1);
        EXPECT_TRUE(prompter.errors()[0].contains("missing.csv"));
        EXPECT_EQ(items(receive->LB_Modbus_Regs), QStringList({ "1; Byte 1; Byte 1;" }));
        click(receive->Btn_Import);
        EXPECT_EQ(prompter.calls.last().kind, RecordingPrompter::Kind::Information);
        // The header line is not counted among the lines read.
        EXPECT_TRUE(prompter.calls.last().text.contains("4 lines read, 2 registers imported, 2 lines skipped"))
            << prompter.calls.last().text.toStdString();
        // Nothing is selected afterwards.
        EXPECT_EQ(receive->LB_CAN_Frames->currentRow(), -1);
        EXPECT_EQ(receive->LB_Modbus_Regs->count(), 0);
        clickRow(receive->LB_CAN_Frames, 0);
        // The earlier register 1 on this frame is no longer listed: the import replaced the
        // mapping rather than adding to it.
        EXPECT_EQ(items(receive->LB_Modbus_Regs), QStringList({ "16; Byte 1; Byte 2;" }));
        clickRow(receive->LB_CAN_Frames, 1);
        EXPECT_EQ(items(receive->LB_Modbus_Regs), QStringList({ "5; None; Byte 2;" }));
        // Saved only by OK.
        click(receive->Btn_Cancel);
    });
    click(mainForm->Btn_Rec_Define_COB);
    // The file still has its original bytes, without the trailer a save would add.
    EXPECT_EQ(read("RInfoCob.xml"), R"(<RInfoCob><row Index="1" NrPdo="1" PosComp="17"/></RInfoCob>)");
}

TEST_F(MappingDialogTest, CopyBufferLastsFromOneOpeningToTheNext)
{
    write("TCobDef.xml", TwoFrames);
    write("ParGen.xml", EthernetParGen);
    write("TInfoCob.xml", R"(<TInfoCob><row Index="40" NrPdo="2" PosComp="52" Send_on_Write="1"/></TInfoCob>)");
    whenModal(transmit, [&] {
        clickRow(transmit->LB_CAN_Frames, 0);
        // Pasting with nothing copied leaves the fields at their empty defaults.
        click(transmit->Btn_Paste); // nothing copied yet
        EXPECT_EQ(transmit->E_Index_Modbus->text(), "");
        EXPECT_EQ(transmit->CB_Byte_High_Part->currentText(), "None");
        EXPECT_EQ(transmit->CB_SendCAN_OnModWrite->currentText(), "False");
        clickRow(transmit->LB_CAN_Frames, 1);
        // The register file maps index 40 to NrPdo 2, so it is listed under the second frame.
        // PosComp 52 is Byte 3 and Byte 4 (3*16+4).
        clickRow(transmit->LB_Modbus_Regs, 0);
        EXPECT_EQ(transmit->CB_SendCAN_OnModWrite->currentText(), "True");
        click(transmit->Btn_Copy);
        click(transmit->Btn_Cancel);
    });
    click(mainForm->Btn_Tra_Define_COB);
    whenModal(transmit, [&] {
        // Reopening starts with empty fields, yet the copied register survives for the paste
        // below.
        EXPECT_EQ(transmit->E_Index_Modbus->text(), "");
        clickRow(transmit->LB_CAN_Frames, 0);
        click(transmit->Btn_Paste);
        EXPECT_EQ(transmit->E_Index_Modbus->text(), "40");
        EXPECT_EQ(transmit->CB_Byte_High_Part->currentText(), "Byte 3");
        EXPECT_EQ(transmit->CB_Byte_Low_Part->currentText(), "Byte 4");
        EXPECT_EQ(transmit->CB_SendCAN_OnModWrite->currentText(), "True");
        // Pasting creates nothing; the copied index is still in use.
        EXPECT_EQ(transmit->LB_Modbus_Regs->count(), 0);
        click(transmit->Btn_Create);
        // Index 40 still belongs to the second frame, so a create on the first frame is refused.
        EXPECT_EQ(prompter.errors(), QStringList({ strings[Text::TraMapErrorIndexModbusRegisterAlready] }));
        click(transmit->Btn_Cancel);
    });
    click(mainForm->Btn_Tra_Define_COB);
}

TEST_F(MappingDialogTest, ControlsAreNamedAndCaptionsFit)
{
    // Both dialogs share one layout, so the same geometry and names are checked on each.
    for (MappingDialog *d : std::initializer_list<MappingDialog *> { receive, transmit }) {
        EXPECT_EQ(d->size(), QSize(629, 496));
        EXPECT_EQ(d->LB_CAN_Frames->size(), QSize(201, 342));
        EXPECT_EQ(d->LB_Modbus_Regs->size(), QSize(178, 342));
        const bool rec = d == receive;
        EXPECT_EQ(
            d->windowTitle(), strings[rec ? Text::RecMapDefineReceiveCANFrames : Text::TraMapDefineTransmitCANFrames]);
        EXPECT_EQ(d->LB_CAN_Frames->accessibleName(),
            strings[rec ? Text::RecMapListReceiveCANFrames : Text::TraMapListTransmitCANFrames]);
        EXPECT_EQ(d->LB_Modbus_Regs->accessibleName(), "List of Modbus Registers Relative to the PGN Selected");
        EXPECT_EQ(d->E_Index_Modbus->accessibleName(), "Index of Modbus Register");
        EXPECT_EQ(
            d->CB_Byte_High_Part->accessibleName(), "Select the Byte to Put in the High Part of the Modbus Register");
        EXPECT_EQ(
            d->CB_Byte_Low_Part->accessibleName(), "Select the Byte to Put in the Low Part of the Modbus Register");
        for (ImageButton *b : { d->Btn_Create, d->Btn_Modify, d->Btn_Delete, d->Btn_Copy, d->Btn_Paste, d->Btn_OK,
                 d->Btn_Cancel, d->Btn_Export, d->Btn_Import }) {
            // Every button must have a caption, and its accessible name must equal that caption.
            EXPECT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
            EXPECT_EQ(b->accessibleName(), b->text());
            // The caption fits its button (icon-less buttons keep a small margin).
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 24, b->width()) << b->objectName().toStdString();
        }
        // Every caption ends before the next column (or the dialog's edge).
        for (QLabel *label : d->findChildren<QLabel *>()) {
            // Only labels placed directly on the dialog are checked, because their x positions are
            // compared with the dialog's own columns.
            if (label->parentWidget() != d)
                continue;
            // A label's limit is the x of the next column to its right: the register list, then
            // the index field, then the dialog's width.
            const int limit = label->x() < d->LB_Modbus_Regs->x() ? d->LB_Modbus_Regs->x()
                : label->x() < d->E_Index_Modbus->x()             ? d->E_Index_Modbus->x()
                                                                  : d->width();
            EXPECT_LE(label->x() + label->width(), limit) << label->objectName().toStdString();
        }
    }
    EXPECT_EQ(transmit->CB_SendCAN_OnModWrite->accessibleName(), "Send CAN frame on Modbus Write");
    // The receive dialog has no send-on-write label at all; only the transmit one creates it.
    EXPECT_EQ(receive->L_Send_on_Write, nullptr);
}

} // namespace
