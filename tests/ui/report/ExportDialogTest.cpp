/*
 * Tests the export dialog that the register map window opens. The first test walks the dialog's
 * widget tree and checks that every input control has an object name and a name a screen reader
 * can read. The second test drives the modal dialog through whenModal and answers the save prompt
 * in advance. It checks that an empty address is refused and that the file written equals what
 * exportNodeRed builds for the same options. It also checks that the dialog reopens with the last
 * choices and that a cancelled save writes nothing.
 */
#include "ui/support/ShellFixture.h"

#include "exports/ExportFormats.h"
#include "report/TFExport.h"
#include "report/TFRegisterMap.h"
#include "widgets/ImageButton.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace mw;
using namespace mw::test;

namespace {

// What a screen reader or GUI automation reads as the control's name: the
// name set, else what Qt derives (a button's caption).
QString exportDialogAccessibleName(QWidget *control)
{
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    // When Qt has no accessible interface for the widget, this returns an empty name, so the
    // caller's check fails.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

class ExportDialogTest : public ShellFixture {
protected:
    ExportDialogTest()
    {
        writeLineConfiguration(makeProject(QStringLiteral("Line")));
        rememberProject(QStringLiteral("Line"));
        start();
        // qobject_cast yields null when the dialog is not a TFRegisterMap, which is why the first
        // test asserts on the pointer before using it.
        window = qobject_cast<TFRegisterMap *>(mainForm->dialog(Dialog::TFRegisterMap));
    }

    TFRegisterMap *window = nullptr;
};

TEST_F(ExportDialogTest, EveryControlHasANameAndAnAccessibleName)
{
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Btn_Export->objectName(), QStringLiteral("Btn_Export"));
    EXPECT_EQ(exportDialogAccessibleName(window->Btn_Export), QStringLiteral("Export..."));
    TFExport *dialog = window->exportDialog;
    int controls = 0;
    // Only buttons, line edits, combo boxes and spin boxes count; labels and layout containers are
    // skipped.
    for (QWidget *control : dialog->findChildren<QWidget *>()) {
        if (!qobject_cast<QAbstractButton *>(control) && !qobject_cast<QLineEdit *>(control)
            && !qobject_cast<QComboBox *>(control) && !qobject_cast<QAbstractSpinBox *>(control))
            continue;
        // A spin box owns an inner QLineEdit that has no name of its own, so it is left out.
        if (control->parent() && qobject_cast<QAbstractSpinBox *>(control->parent()))
            continue; // the spin box's own line edit
        ++controls;
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_FALSE(control->objectName().isEmpty()) << control->metaObject()->className();
        EXPECT_FALSE(exportDialogAccessibleName(control).isEmpty());
    }
    // Requiring more than eight guards against the filter matching almost nothing and the loop
    // passing emptily.
    EXPECT_GT(controls, 8);
    EXPECT_EQ(dialog->CB_Format->count(), 3);
    EXPECT_EQ(dialog->E_Host->accessibleName(), QStringLiteral("Address"));
    // The checkbox sets no name, so its caption must come through as the derived one.
    EXPECT_EQ(exportDialogAccessibleName(dialog->CB_Join_32), dialog->CB_Join_32->text());
    EXPECT_EQ(exportDialogAccessibleName(dialog->CB_Format), QStringLiteral("Format"));
}

TEST_F(ExportDialogTest, WritesTheChosenExportWhereTheUserSaysAndRefusesAnEmptyAddress)
{
    ASSERT_TRUE(window->FormShow());
    TFExport *dialog = window->exportDialog;
    const QString path = exe.filePath(QStringLiteral("flow.json"));
    prompter.saveAnswers = { path };
    QString configured;
    // The lambda runs once the dialog is shown modally, which the click on Btn_Export further down
    // causes.
    whenModal(dialog, [&] {
        configured = dialog->L_Configured->text();
        EXPECT_TRUE(dialog->RB_Configuration->isChecked());
        EXPECT_FALSE(dialog->E_Host->isEnabled());
        dialog->CB_Format->setCurrentIndex(1);
        dialog->CB_Join_32->setChecked(true);
        dialog->RB_Tcp->setChecked(true);
        EXPECT_TRUE(dialog->E_Host->isEnabled());
        // The address is still empty here, so OK shows the one expected error and leaves the
        // dialog open.
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        dialog->E_Host->setText(QStringLiteral(" 127.0.0.1 "));
        dialog->SE_Port->setValue(1502);
        if (const QByteArray dir = qgetenv("MELDWERK_SCREENSHOT_DIR"); !dir.isEmpty())
            dialog->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("export.png")));
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(window->Btn_Export, Qt::LeftButton);
    // The configuration's device has an Ethernet port at the default address.
    EXPECT_EQ(configured, QStringLiteral("Modbus TCP at 192.168.0.5:502, slave address 1"));
    EXPECT_EQ(prompter.errors(),
        QStringList {
            QStringLiteral("Enter the address of the device (127.0.0.1 for the simulator on this computer).") });
    ExportOptions options;
    options.join32 = true;
    options.tcp = HostPort { QStringLiteral("127.0.0.1"), 1502 };
    // The expected file is built independently from the same project and options, so any
    // difference in the export shows up here.
    EXPECT_EQ(exe.read(QStringLiteral("flow.json")), exportNodeRed(readRegisterExport(workspace.ProjectDir, options)));

    // The next export offers the last choice; a cancelled save writes nothing.
    prompter.saveAnswers = { QString() };
    whenModal(dialog, [&] {
        EXPECT_EQ(dialog->CB_Format->currentIndex(), 1);
        EXPECT_TRUE(dialog->RB_Tcp->isChecked());
        EXPECT_EQ(dialog->E_Host->text(), QStringLiteral("127.0.0.1"));
        dialog->CB_Format->setCurrentIndex(0);
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    window->Btn_ExportClick();
    // Format index 0 was chosen, yet no file exists because the save was cancelled.
    EXPECT_FALSE(QFile::exists(exe.filePath(QStringLiteral("PROJECTS/Line/Line-registers.csv"))));
    // Still one error: the cancel adds no error box.
    EXPECT_EQ(prompter.errors().size(), 1);
}

} // namespace
