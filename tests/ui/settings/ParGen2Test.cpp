/*
 * Drives the communication settings dialog through the main window, reading and writing the
 * ParGen.xml file of a project. The fixture opens a project and keeps the dialog the main window
 * built. openDialog presses the main window's button, runs a callback while the dialog is modal,
 * and reports whether it appeared and how it closed. showActive shows the dialog without a modal
 * loop, so keyboard, focus and wheel input can be sent. The tests cover defaults, the round trip
 * of every value, how the device entry shows and hides panels and rows, folding, moving along the
 * address fields with the point key, read and write failures, accessibility texts, language
 * changes and wheel scrolling.
 */
#include "ui/support/PersonTyping.h"
#include "ui/support/ShellFixture.h"

#include "settings/CategoryPanel.h"
#include "settings/ParGen.h"
#include "settings/TFParGen2.h"
#include "support/ParGenDefaultFile.h"
#include "widgets/ImageButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace mw;
using namespace mw::test;

namespace {

class ParGen2Test : public ShellFixture {
protected:
    void SetUp() override
    {
        makeProject(QStringLiteral("Hall"));
        rememberProject(QStringLiteral("Hall"));
        start();
        dialog = qobject_cast<TFParGen2 *>(mainForm->dialog(Dialog::TFParGen2));
        // A fatal assertion in SetUp stops gtest from running the test body, so every test can use
        // dialog without a check.
        ASSERT_NE(dialog, nullptr) << "the main window creates the real dialog";
    }

    QString parGenPath() const { return projectPath(QStringLiteral("Hall/ParGen.xml")); }
    void writeParGen(const QByteArray &text) { exe.write(QStringLiteral("PROJECTS/Hall/ParGen.xml"), text); }
    QByteArray readParGen() const { return exe.read(QStringLiteral("PROJECTS/Hall/ParGen.xml")); }

    // Presses "Set Communication" and runs `whileOpen` inside the dialog;
    // returns whether it opened and how it closed.
    struct Opened {
        // Stays false when the button press ends without the dialog ever becoming visible, for
        // example when the file cannot be read.
        bool shown = false;
        // -1 means no result has been captured yet.
        int result = -1;
    };
    Opened openDialog(const std::function<void()> &whileOpen = {})
    {
        Opened opened;
        whenModal(dialog, [&] {
            opened.shown = dialog->isVisible();
            if (whileOpen)
                whileOpen();
        });
        // The lambda holds a reference to the local opened, so the connection is removed again
        // before this method returns.
        QObject::connect(dialog, &QDialog::finished, dialog, [&](int r) { opened.result = r; });
        // The click only returns after the modal dialog has closed, so whileOpen has already run
        // by the next line.
        QTest::mouseClick(mainForm->Btn_Prm_Gen, Qt::LeftButton);
        QObject::disconnect(dialog, &QDialog::finished, dialog, nullptr);
        // When the dialog never opened, finished may not have fired, so the dialog's own result is
        // read instead.
        if (!opened.shown)
            opened.result = dialog->result();
        QCoreApplication::processEvents(); // the guard timer of a dialog that did not open
        return opened;
    }

    // Shown without a modal loop, for keyboard and wheel input.
    void showActive()
    {
        // FormShow loads the file into the controls, just as opening through the button does,
        // before the dialog is shown.
        dialog->FormShow();
        dialog->show();
        // Activation gives the dialog the keyboard, which QTest key events sent to the focus
        // widget need.
        activate(dialog);
    }

    // isVisibleTo also tells whether a widget would be visible inside a dialog that is hidden,
    // which the modal callbacks and the layout checks need.
    static bool shownIn(QWidget *w, QWidget *top) { return w->isVisibleTo(top); }

    // Keys sent to no widget in particular go to the one with the focus.
    static inline QWidget *const focused = nullptr;

    TFParGen2 *dialog = nullptr;
};

TEST_F(ParGen2Test, WithoutParGenTheDialogShowsDefaultsAndOkWritesTheDefaultFile)
{
    const Opened opened = openDialog([&] {
        EXPECT_EQ(dialog->CB_Select_Device_Device->currentText(), QStringLiteral("Device Without Ethernet Port"));
        EXPECT_EQ(dialog->CB_CAN_Baudrate->currentText(), QStringLiteral("1000K"));
        EXPECT_EQ(dialog->CB_CAN_Type->currentText(), QStringLiteral("CAN 2.0A (CobID 11 bits)"));
        EXPECT_EQ(dialog->E_CAN_TimeOut->text(), QStringLiteral("1000"));
        EXPECT_EQ(dialog->E_CAN_Mod_Reg_Timeout->text(), QStringLiteral("100"));
        EXPECT_EQ(dialog->CB_ModbusSlave_Serial->currentText(), QStringLiteral("RS232"));
        EXPECT_EQ(dialog->CB_ModbusSlave_Baudrate->currentText(), QStringLiteral("115200"));
        EXPECT_EQ(dialog->CB_ModbusSlave_Parity->currentText(), QStringLiteral("NONE"));
        EXPECT_EQ(dialog->CB_ModbusSlave_StopBits->currentText(), QStringLiteral("1 Stop Bits"));
        EXPECT_EQ(dialog->E_ModbusSlave_IDDevice->text(), QStringLiteral("1"));
        for (QCheckBox *box : { dialog->CB_ModbusSlave_ReadInput, dialog->CB_ModbusSlave_CancelDataAfterRead,
                 dialog->CB_ModbusSlave_NoCancelIfReadInputReg, dialog->CB_Ethernet_En_GAT })
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        QStringList ip, mask, gateway;
        for (int i = 0; i < 4; ++i) {
            ip << dialog->E_Ethernet_IP[size_t(i)]->text();
            mask << dialog->E_Ethernet_SM[size_t(i)]->text();
            gateway << dialog->E_Ethernet_GAT[size_t(i)]->text();
        }
        EXPECT_EQ(ip.join(u'.'), QStringLiteral("192.168.0.5"));
        EXPECT_EQ(mask.join(u'.'), QStringLiteral("255.255.255.0"));
        EXPECT_EQ(gateway.join(u'.'), QStringLiteral("192.168.0.1"));
        // The project starts without ParGen.xml, so a file can only appear when OK is pressed.
        EXPECT_FALSE(QFileInfo::exists(parGenPath())) << "showing writes nothing";
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    EXPECT_TRUE(opened.shown);
    EXPECT_EQ(opened.result, QDialog::Accepted);
    EXPECT_TRUE(prompter.errors().isEmpty()) << prompter.errors().join(u'\n').toStdString();
    // OK must write the defaults byte for byte as ParGenDefaultFile.
    EXPECT_EQ(readParGen(), ParGenDefaultFile);
}

TEST_F(ParGen2Test, EveryValueGoesThroughTheControlsAndBack)
{
    // Every field is moved off its default. Text fields hold values that are not valid numbers or
    // bytes (" 2500", "abc", an empty mask byte, a gateway byte of 300), so the round trip must
    // keep the text exactly as given.
    ParGenSettings changed;
    changed.Select_Device = 1;
    changed.BaudRateCAN = 0;
    changed.CANType = 1;
    changed.TimeOut_Data = QStringLiteral(" 2500");
    changed.TO_ModReg = QStringLiteral("abc");
    changed.Serial = 1;
    changed.Baud_Ser = 3;
    changed.Par_Ser = 2;
    changed.StopBits_Ser = 1;
    changed.IDDev_Ser = QStringLiteral("247");
    changed.Read_With_Input_Functions = true;
    changed.Cancel_Data = true;
    changed.Can_Data_Inp_Reg = true;
    changed.Ethernet_IP = { QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("77") };
    changed.Ethernet_SM = { QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("0"), QStringLiteral("") };
    changed.Ethernet_GAT = { QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("300") };
    changed.Ethernet_EN_GAT = true;
    saveParGen(parGenPath(), changed);

    const Opened opened = openDialog([&] {
        // Reading the controls back must give the saved settings exactly; BaudRateCAN 0 is the
        // first list entry, "10K".
        EXPECT_EQ(dialog->collectValues(), changed);
        EXPECT_EQ(dialog->CB_CAN_Baudrate->currentText(), QStringLiteral("10K"));
        EXPECT_EQ(dialog->E_Ethernet_GAT[3]->text(), QStringLiteral("300"));
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(opened.result, QDialog::Accepted);
    // Pressing OK without changes must write the same settings back.
    EXPECT_EQ(loadParGen(parGenPath()), changed);
}

TEST_F(ParGen2Test, DeviceTextInOtherCaseOrWithBlanks)
{
    const struct {
        QByteArray text;
        int entry;
        bool ethernet; // as the main window decides
    } cases[] = {
        { "DEVICE WITH ETHERNET PORT", 1, true },
        { " Device With Ethernet Port", 0, true },
        { "device without ethernet port", 0, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.constData());
        // A comment after the root element must not stop the file from being read.
        writeParGen("<Par_Gen><Select_Device>" + c.text + "</Select_Device></Par_Gen><!--SW_VERSION = 2.001-->");
        openDialog([&] {
            EXPECT_EQ(dialog->CB_Select_Device_Device->currentIndex(), c.entry);
            // The Ethernet panel is shown only when the second entry is selected.
            EXPECT_EQ(shownIn(dialog->CP_Ethernet, dialog), c.entry == 1);
        });
        // The expectations differ for the entry with a leading blank: the dialog falls back to
        // entry 0, while the main window still counts it as an Ethernet device.
        EXPECT_EQ(mainForm->IsEthernetDevice(), c.ethernet);
    }
    EXPECT_TRUE(prompter.errors().isEmpty());
}

TEST_F(ParGen2Test, IndexOutsideTheListShowsNothingAndSavesMinusOne)
{
    // 12 is beyond the baud rate list, -3 is a negative index, and "x" is not a number at all.
    writeParGen("<Par_Gen><BaudRateCAN>12</BaudRateCAN><Par_Ser>-3</Par_Ser><Baud_Ser>x</Baud_Ser></Par_Gen>");
    openDialog([&] {
        EXPECT_EQ(dialog->CB_CAN_Baudrate->currentIndex(), -1);
        EXPECT_EQ(dialog->CB_CAN_Baudrate->currentText(), QString());
        EXPECT_EQ(dialog->CB_ModbusSlave_Parity->currentIndex(), -1);
        // An index that cannot be read keeps the default 115200, which is saved below as index 7.
        EXPECT_EQ(dialog->CB_ModbusSlave_Baudrate->currentText(), QStringLiteral("115200")) << "not a number";
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    const QByteArray saved = readParGen();
    // An index that matches no list entry is saved as -1, not as the value that was read.
    EXPECT_TRUE(saved.contains("<BaudRateCAN>-1</BaudRateCAN>")) << saved.constData();
    EXPECT_TRUE(saved.contains("<Par_Ser>-1</Par_Ser>")) << saved.constData();
    EXPECT_TRUE(saved.contains("<Baud_Ser>7</Baud_Ser>")) << saved.constData();
}

TEST_F(ParGen2Test, DeviceEntryShowsAndHidesRowsAndHiddenValuesAreSaved)
{
    TFParGen2 *d = dialog;
    openDialog([&] {
        // Device without Ethernet port: three panels, every CAN row, both switches.
        QList<CategoryPanel *> shown;
        for (CategoryPanel *p : d->CPG->panels()) {
            if (shownIn(p, d))
                shown << p;
        }
        // With the first device entry, the Ethernet panel is the only one hidden.
        EXPECT_EQ(shown, (QList<CategoryPanel *> { d->CP_Select_Device, d->CP_CAN, d->CP_Modbus_Slave }));
        EXPECT_EQ(d->CP_Select_Device->caption(), QStringLiteral("1. Select Device"));
        EXPECT_EQ(d->CP_CAN->caption(), QStringLiteral("2. CAN"));
        EXPECT_EQ(d->CP_Modbus_Slave->caption(), QStringLiteral("3. Modbus Slave"));
        EXPECT_EQ(d->CP_Ethernet->caption(), QStringLiteral("4. Ethernet"));
        for (QWidget *w : { static_cast<QWidget *>(d->CB_CAN_Type), static_cast<QWidget *>(d->E_CAN_TimeOut),
                 static_cast<QWidget *>(d->E_CAN_Mod_Reg_Timeout),
                 static_cast<QWidget *>(d->CB_ModbusSlave_CancelDataAfterRead),
                 static_cast<QWidget *>(d->CB_ModbusSlave_NoCancelIfReadInputReg) })
            EXPECT_TRUE(shownIn(w, d)) << w->objectName().toStdString();
        // Never shown; the ID row sits in the stop-bits row.
        for (QWidget *w :
            { static_cast<QWidget *>(d->CB_ModbusSlave_StopBits), static_cast<QWidget *>(d->L_ModbusSlave_StopBits),
                static_cast<QWidget *>(d->CB_ModbusSlave_ReadInput) })
            EXPECT_FALSE(shownIn(w, d)) << w->objectName().toStdString();
        // The ID row takes the place of the hidden stop-bits row: the label sits level with it,
        // the edit 3 pixels higher, and the two switches follow 28 pixels apart.
        EXPECT_EQ(d->L_ModbusSlave_IDDevice->y(), d->L_ModbusSlave_StopBits->y());
        EXPECT_EQ(d->E_ModbusSlave_IDDevice->y(), d->L_ModbusSlave_StopBits->y() - 3);
        EXPECT_EQ(d->CB_ModbusSlave_CancelDataAfterRead->y(), d->L_ModbusSlave_StopBits->y() + 28);
        EXPECT_EQ(d->CB_ModbusSlave_NoCancelIfReadInputReg->y(), d->L_ModbusSlave_StopBits->y() + 56);
        const int header = CategoryPanel::HeaderHeight;
        // geometry().bottom() is y + height - 1, so a panel's height is the bottom edge of its
        // last shown control plus 1, plus the header and a 12 pixel margin.
        EXPECT_EQ(d->CP_CAN->height(), d->E_CAN_Mod_Reg_Timeout->geometry().bottom() + 1 + header + 12);
        EXPECT_EQ(d->CP_Modbus_Slave->height(),
            d->CB_ModbusSlave_NoCancelIfReadInputReg->geometry().bottom() + 1 + header + 12);

        // Values the user sets before the rows disappear.
        d->CB_CAN_Type->setCurrentIndex(1);
        d->E_CAN_TimeOut->setText(QStringLiteral("40"));
        d->CB_ModbusSlave_CancelDataAfterRead->setChecked(true);
        // Selecting the Ethernet device hides the CAN type, the timeouts and both Modbus switches,
        // and shows the Ethernet panel without its port rows.
        d->CB_Select_Device_Device->setCurrentIndex(1);

        EXPECT_TRUE(shownIn(d->CP_Ethernet, d));
        // The Ethernet panel starts right where the Modbus panel ends.
        EXPECT_EQ(d->CP_Ethernet->y(), d->CP_Modbus_Slave->y() + d->CP_Modbus_Slave->height()) << "panel 4";
        for (QWidget *w : { static_cast<QWidget *>(d->CB_CAN_Type), static_cast<QWidget *>(d->L_CAN_TimeOut),
                 static_cast<QWidget *>(d->E_CAN_Mod_Reg_Timeout),
                 static_cast<QWidget *>(d->CB_ModbusSlave_CancelDataAfterRead),
                 static_cast<QWidget *>(d->CB_ModbusSlave_NoCancelIfReadInputReg),
                 static_cast<QWidget *>(d->E_Ethernet_TCP_Port), static_cast<QWidget *>(d->L_Ethernet_UDP_Port) })
            EXPECT_FALSE(shownIn(w, d)) << w->objectName().toStdString();
        EXPECT_TRUE(shownIn(d->E_Ethernet_GAT[3], d));
        // Once rows are hidden, each panel shrinks to its last shown control, using the same
        // height rule as above.
        EXPECT_EQ(d->CP_CAN->height(), d->CB_CAN_Baudrate->geometry().bottom() + 1 + header + 12);
        EXPECT_EQ(d->CP_Modbus_Slave->height(), d->E_ModbusSlave_IDDevice->geometry().bottom() + 1 + header + 12);
        EXPECT_EQ(d->CP_Ethernet->height(), d->E_Ethernet_GAT[3]->geometry().bottom() + 1 + header + 12);
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    const ParGenSettings saved = loadParGen(parGenPath());
    EXPECT_EQ(saved.Select_Device, 1);
    EXPECT_EQ(saved.CANType, 1);
    EXPECT_EQ(saved.TimeOut_Data, QStringLiteral("40"));
    EXPECT_TRUE(saved.Cancel_Data);
    const QByteArray bytes = readParGen();
    // The stop bits, the ID and the read-input switch are never shown here, yet their default
    // values are written next to each other.
    EXPECT_TRUE(bytes.contains("<StopBits_Ser>0</StopBits_Ser><IDDev_Ser>1</IDDev_Ser>"
                               "<Read_With_Input_Functions>0</Read_With_Input_Functions>"))
        << "the controls nobody sees are saved too";
}

TEST_F(ParGen2Test, HeaderFoldsItsPanelAndThePanelsBelowMoveUp)
{
    showActive();
    CategoryPanel *can = dialog->CP_CAN;
    const int expanded = can->height();
    // Clicking the header folds the panel down to the header height, and the panel below moves up
    // to follow.
    QTest::mouseClick(can->header(), Qt::LeftButton);
    EXPECT_TRUE(can->isCollapsed());
    EXPECT_EQ(can->height(), CategoryPanel::HeaderHeight);
    EXPECT_FALSE(dialog->CB_CAN_Baudrate->isVisible());
    EXPECT_EQ(dialog->CP_Modbus_Slave->y(), can->y() + CategoryPanel::HeaderHeight);
    // The device entry changes the heights; the folded panel stays folded until clicked again.
    dialog->CB_Select_Device_Device->setCurrentIndex(1);
    EXPECT_EQ(can->height(), CategoryPanel::HeaderHeight);
    // Space on the focused header unfolds the panel as a click does.
    QTest::keyClick(can->header(), Qt::Key_Space);
    EXPECT_FALSE(can->isCollapsed());
    // After the device change only the baud rate row is left, so the panel is lower than before it
    // was folded.
    EXPECT_LT(can->height(), expanded) << "only the baud rate row is left";
    EXPECT_EQ(dialog->CP_Modbus_Slave->y(), can->y() + can->height());
    EXPECT_EQ(can->header()->accessibleName(), QStringLiteral("2. CAN"));
    dialog->hide();
}

TEST_F(ParGen2Test, PointMovesAlongTheAddressFields)
{
    writeParGen("<Par_Gen><Select_Device>Device With Ethernet Port</Select_Device></Par_Gen>");
    showActive();
    dialog->E_Ethernet_IP[0]->clear();
    dialog->E_Ethernet_IP[0]->setFocus();
    // The point ends the first field and moves to the next with its text selected, so "168"
    // replaces what that field held.
    QTest::keyClicks(focused, QStringLiteral("192.168"));
    EXPECT_EQ(dialog->E_Ethernet_IP[0]->text(), QStringLiteral("192"));
    EXPECT_EQ(dialog->E_Ethernet_IP[1]->text(), QStringLiteral("168")) << "the selected text is replaced";
    EXPECT_EQ(QApplication::focusWidget(), dialog->E_Ethernet_IP[1]);

    // Through the whole chain, from IP 4 into the mask and on into the gateway.
    const auto chain = dialog->addressChain();
    for (size_t i = 3; i + 1 < chain.size(); ++i) {
        chain[i]->setFocus();
        QTest::keyClick(focused, '.');
        EXPECT_EQ(QApplication::focusWidget(), chain[i + 1]) << chain[i]->objectName().toStdString();
    }
    // The last field only swallows it; a field that cannot take the focus is skipped over.
    const QString last = chain[11]->text();
    // The point in the last field neither moves the focus nor adds a point.
    QTest::keyClick(focused, '.');
    EXPECT_EQ(QApplication::focusWidget(), chain[11]);
    EXPECT_EQ(chain[11]->text(), last);
    // With the next field disabled, the point leaves the focus on chain[4] and is not typed there.
    chain[5]->setEnabled(false);
    chain[4]->setFocus();
    QTest::keyClick(focused, '.');
    EXPECT_EQ(QApplication::focusWidget(), chain[4]);
    EXPECT_FALSE(chain[4]->text().contains(u'.'));
    // Elsewhere the point is typed.
    dialog->E_CAN_TimeOut->clear();
    dialog->E_CAN_TimeOut->setFocus();
    // The timeout row was hidden with the Ethernet device, so the first setFocus could not take;
    // the device is switched back and focus is set again.
    dialog->CB_Select_Device_Device->setCurrentIndex(0);
    dialog->E_CAN_TimeOut->setFocus();
    QTest::keyClicks(focused, QStringLiteral("1.5"));
    EXPECT_EQ(dialog->E_CAN_TimeOut->text(), QStringLiteral("1.5"));
    dialog->hide();
}

// Every key to whatever has the keyboard, through the event loop: over a
// field's text after a click and Ctrl+A, after Tab, and along the address
// fields, where the point moves on.
TEST_F(ParGen2Test, FieldsKeepEveryKeyAPersonTypes)
{
    writeParGen("<Par_Gen><Select_Device>Device With Ethernet Port</Select_Device></Par_Gen>");
    showActive();
    QTest::mouseClick(dialog->E_Ethernet_IP[0], Qt::LeftButton);
    // Ctrl+A selects the field's text, so the typed address replaces it.
    pressAsPerson(Qt::Key_A, Qt::ControlModifier);
    typeAsPerson(QStringLiteral("10.1.2.3"));
    QStringList ip;
    for (QLineEdit *field : dialog->E_Ethernet_IP)
        ip.append(field->text());
    EXPECT_EQ(ip, QStringList({ "10", "1", "2", "3" }));
    // Tab from the last IP field goes to the first mask field.
    pressAsPerson(Qt::Key_Tab);
    auto *next = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next, dialog->E_Ethernet_SM[0]);
    typeAsPerson(QStringLiteral("255"));
    EXPECT_EQ(next->text(), QStringLiteral("255"));

    dialog->CB_Select_Device_Device->setCurrentIndex(0);
    // The CAN timeout row is shown again by the device change above before it is clicked.
    QTest::mouseClick(dialog->E_CAN_TimeOut, Qt::LeftButton);
    pressAsPerson(Qt::Key_A, Qt::ControlModifier);
    typeAsPerson(QStringLiteral("2500"));
    EXPECT_EQ(dialog->E_CAN_TimeOut->text(), QStringLiteral("2500"));
    dialog->hide();
}

TEST_F(ParGen2Test, FileThatCannotBeReadIsShownAndTheDialogDoesNotOpen)
{
    const struct {
        QByteArray text;
        QString expected;
    } cases[] = {
        { "<Par_Gen><BaudRateCAN>2</Par_Gen>", QStringLiteral("at line 1, column") },
        { "<!--SW_VERSION = 2.001--><Par_Gen><BaudRateCAN>2</BaudRateCAN></Par_Gen>",
            QStringLiteral("the file must begin with the element \"Par_Gen\", but it begins with a comment") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.constData());
        writeParGen(c.text);
        // Errors are cleared for each case, so exactly one error per attempt can be counted.
        prompter.clear();
        const Opened opened = openDialog();
        EXPECT_FALSE(opened.shown);
        EXPECT_EQ(opened.result, QDialog::Rejected);
        ASSERT_EQ(prompter.errors().size(), 1);
        const QString message = prompter.errors()[0];
        EXPECT_TRUE(
            message.startsWith(QStringLiteral("Error in the file \"%1\"").arg(QDir::toNativeSeparators(parGenPath()))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.expected)) << message.toStdString();
        // A failed read must not change the file.
        EXPECT_EQ(readParGen(), c.text) << "left as it was";
    }
}

TEST_F(ParGen2Test, FailedWriteKeepsTheDialogOpenWithWhatWasTyped)
{
    openDialog([&] {
        dialog->E_ModbusSlave_IDDevice->setText(QStringLiteral("12"));
        // A folder in the file's place: the write cannot replace it.
        QDir().mkpath(parGenPath());
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_EQ(prompter.errors().size(), 1);
        EXPECT_TRUE(prompter.errors()[0].contains(QDir::toNativeSeparators(parGenPath())))
            << prompter.errors()[0].toStdString();
        // The typed ID must still be in the dialog after the failed save.
        EXPECT_EQ(dialog->E_ModbusSlave_IDDevice->text(), QStringLiteral("12"));

        // With the folder removed, the second OK saves and closes the dialog.
        QDir().rmdir(parGenPath());
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(loadParGen(parGenPath()).IDDev_Ser, QStringLiteral("12"));
}

TEST_F(ParGen2Test, CancelWritesNothingAndEveryShowReloads)
{
    writeParGen(ParGenDefaultFile);
    const Opened opened = openDialog([&] {
        dialog->E_CAN_TimeOut->setText(QStringLiteral("5"));
        dialog->CB_Select_Device_Device->setCurrentIndex(1);
        // Cancel must drop both the typed timeout and the device change.
        QTest::mouseClick(dialog->Btn_Cancel, Qt::LeftButton);
    });
    EXPECT_EQ(opened.result, QDialog::Rejected);
    EXPECT_EQ(readParGen(), ParGenDefaultFile);
    // The next opening reads the file again, so the changes made before Cancel are gone.
    openDialog([&] {
        EXPECT_EQ(dialog->E_CAN_TimeOut->text(), QStringLiteral("1000"));
        EXPECT_FALSE(shownIn(dialog->CP_Ethernet, dialog));
    });
}

TEST_F(ParGen2Test, AccessibleNamesAndHints)
{
    TFParGen2 *d = dialog;
    const struct {
        QWidget *control;
        const char *name;
        const char *description;
    } cases[] = {
        { d->CB_Select_Device_Device, "Select Device", "Select the Device Hardware Type" },
        { d->CB_CAN_Baudrate, "Baudrate", "Select Baudrate to use in CAN Port" },
        { d->E_CAN_Mod_Reg_Timeout, "Modbus Register TimeOut",
            "Insert the Modbus Register to undestand if the Data is not TimeOut Expired" },
        { d->E_ModbusSlave_IDDevice, "ID Device", "Insert the ID Device of Modbus Slave, between 1 and 247" },
        { d->CB_ModbusSlave_NoCancelIfReadInputReg, "No Cancel If Read Input Register",
            "Enable/disable the Cancel Data Only If Resd Holding Register" },
        { d->E_Ethernet_IP[0], "IP Address 1", "Insert First byte of IP Address" },
        { d->E_Ethernet_IP[3], "IP Address 4", "Insert Fourth byte of IP Address" },
        { d->E_Ethernet_SM[1], "SubNet Mask 2", "Insert Second byte of SubNet Mask" },
        { d->CB_Ethernet_En_GAT, "Gateway", "Enable/disable the Default Gateway" },
        { d->E_Ethernet_GAT[2], "Gateway 3", "Insert Third byte of Default Gateway" },
        { d->E_Ethernet_UDP_Port, "UDP Port", "Insert UDP port for the communication" },
        { d->Btn_OK, "OK", "Confirm and Save the current configuration" },
        { d->Btn_Cancel, "Cancel", "Exit and Discard the current configuration" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        // Buttons and check boxes may have no accessible name; then their visible text serves as
        // the name.
        const QString name = c.control->accessibleName().isEmpty() ? qobject_cast<QAbstractButton *>(c.control)->text()
                                                                   : c.control->accessibleName();
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_EQ(c.control->toolTip(), QString::fromUtf8(c.description));
    }
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Set Communication"));
    EXPECT_EQ(d->L_SW_Desc->text(), QStringLiteral("Set Communication Setting"));
    EXPECT_EQ(d->L_SW_Code->text(), QStringLiteral("DE41830"));

    // Every named control carries an accessible name.
    for (QWidget *w : d->findChildren<QWidget *>()) {
        if ((qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)) && !w->objectName().isEmpty()) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
    }
}

TEST_F(ParGen2Test, LanguageChangeReachesEverythingButThePanelHeaders)
{
    // The German file sets only a few ParGen2 keys; every other text keeps its English value.
    exe.write(QStringLiteral("LANGUAGE/Deutsch.lng"),
        "[ParGen2]\r\nSTR600 = Kommunikation\r\nSTR678 = CAN-Bus\r\nSTR679 = Bitrate\r\nSTR688 = IP-Adresse\r\n"
        "STR689 = Erstes Byte\r\n");
    workspace.settings().CurrentLanguage = QStringLiteral("Deutsch");
    strings.Load_Language(workspace.settings().CurrentLanguage, workspace.LanguageDir);
    mainForm->Change_Language();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Kommunikation"));
    EXPECT_EQ(dialog->L_CAN_Baudrate->text(), QStringLiteral("Bitrate"));
    EXPECT_EQ(dialog->CB_CAN_Baudrate->accessibleName(), QStringLiteral("Bitrate"));
    // The IP fields take their name from the translated phrase plus the field's number.
    EXPECT_EQ(dialog->E_Ethernet_IP[0]->accessibleName(), QStringLiteral("IP-Adresse 1"));
    EXPECT_EQ(dialog->E_Ethernet_IP[0]->toolTip(), QStringLiteral("Erstes Byte"));
    // The panel captions stay as they were when the dialog was built.
    EXPECT_EQ(dialog->CP_CAN->caption(), QStringLiteral("2. CAN")) << "headers keep the language of the start";
}

TEST_F(ParGen2Test, WheelScrollsThePanelGroupAndWidthStaysFixed)
{
    writeParGen("<Par_Gen><Select_Device>Device With Ethernet Port</Select_Device></Par_Gen>");
    showActive();
    // The width is fixed at ClientWidth whatever is asked; only the height follows the resize.
    dialog->resize(700, 300);
    EXPECT_EQ(dialog->width(), TFParGen2::ClientWidth);
    EXPECT_EQ(dialog->height(), 300);
    // Events are processed so the scroll range matches the new height before it is read.
    QCoreApplication::processEvents();
    QScrollBar *bar = dialog->CPG->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the panels no longer fit";

    const auto wheel = [](QWidget *target, int delta) {
        // The wheel event is sent to the centre of the target, with a vertical angle delta; -120
        // is one notch downwards.
        const QPoint local(target->width() / 2, target->height() / 2);
        QWheelEvent event(QPointF(local), QPointF(target->mapToGlobal(local)), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    const int lines = QApplication::wheelScrollLines();
    ASSERT_GE(lines, 1);
    // Over a list the group scrolls; the list keeps its entry.
    const int baud = dialog->CB_CAN_Baudrate->currentIndex();
    wheel(dialog->CB_CAN_Baudrate, -120);
    // One notch scrolls wheelScrollLines times LineStep, capped at the bar's maximum; the combo
    // box under the pointer keeps its entry.
    EXPECT_EQ(bar->value(), std::min(bar->maximum(), lines * CategoryPanelGroup::LineStep));
    EXPECT_EQ(dialog->CB_CAN_Baudrate->currentIndex(), baud);
    wheel(dialog->CPG->viewport(), 120);
    EXPECT_EQ(bar->value(), 0);
    // Outside the group the wheel is left alone.
    wheel(dialog->CPG->viewport(), -120);
    const int scrolled = bar->value();
    // FormMouseWheel returns false for a point over the title, and the scroll position does not
    // change.
    EXPECT_FALSE(dialog->FormMouseWheel(dialog->P_Title->mapToGlobal(QPoint(10, 10)), 120));
    EXPECT_EQ(bar->value(), scrolled);
    dialog->hide();
}

} // namespace

namespace {

// Not a check: saves a picture of the dialog for each device kind into the
// folder named by MELDWERK_SCREENSHOT_DIR, for the README.
TEST_F(ParGen2Test, Screenshots)
{
    const QString folder = qEnvironmentVariable("MELDWERK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "MELDWERK_SCREENSHOT_DIR is not set";
    const struct {
        const char *device;
        const char *file;
    } kinds[] = {
        { "Device Without Ethernet Port", "communication-without-ethernet.png" },
        { "Device With Ethernet Port", "communication-with-ethernet.png" },
    };
    for (const auto &kind : kinds) {
        // Each device kind is written to the file, and showActive reloads it, so the picture shows
        // that kind's panels.
        writeParGen(QByteArray("<Par_Gen><Select_Device>") + kind.device + "</Select_Device></Par_Gen>");
        showActive();
        dialog->CB_CAN_Baudrate->setFocus();
        // Events are processed so the focus and layout are painted before the grab.
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(QDir(folder).filePath(QString::fromLatin1(kind.file))));
        dialog->hide();
    }
}

} // namespace
