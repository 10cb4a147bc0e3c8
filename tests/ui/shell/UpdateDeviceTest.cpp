/*
 * Tests the Update Device button on a configuration named Press, which SetUp makes and remembers
 * before each test's start(). A click builds the bank files into Press/bin and then opens an
 * update dialog chosen by Select_Device in ParGen.xml: TFBootTCP for the ethernet text, and
 * TFModifyFileSx for the serial text or when no ParGen.xml was written. press() drives and rejects
 * that dialog from inside its modal loop, and programRunner records the tool the dialog runs. A
 * failing check or a missing bin folder must stop the click before any dialog opens.
 */
#include "ui/support/ShellFixture.h"

#include "support/SrecWriter.h"
#include "support/TestPaths.h"
#include "update/TFBootTCP.h"
#include "update/TFModifyFileSx.h"
#include "update/UpdateTools.h"
#include "widgets/ImageButton.h"

#include <QApplication>
#include <QComboBox>

#include <QTest>

using namespace mw;
using namespace mw::test;

namespace {

// The nine files that a successful build leaves in the configuration's bin folder.
const QStringList kOutputFiles = { QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin"),
    QStringLiteral("bank3.bin"), QStringLiteral("bank4.bin"), QStringLiteral("bank5.bin"), QStringLiteral("bankg.c"),
    QStringLiteral("bank_K60.bin"), QStringLiteral("bank_ESP32_1.bin"), QStringLiteral("bank_ESP32_2.bin") };

class UpdateDeviceTest : public ShellFixture {
protected:
    void SetUp() override
    {
        makeProject(QStringLiteral("Press"));
        rememberProject(QStringLiteral("Press"));
    }

    QString binFile(const QString &name) const { return projectPath(QStringLiteral("Press/bin/")) + name; }

    // Both files are rewritten whole, and RCobDef.xml gets a single complete row so that the
    // build's check passes.
    void writeParGen(const char *selectDevice)
    {
        exe.write(QStringLiteral("PROJECTS/Press/ParGen.xml"),
            QByteArray("<Par_Gen><Select_Device>") + selectDevice
                + "</Select_Device><BaudRateCAN>5</BaudRateCAN><CANType>0</CANType><Baud_Ser>3</Baud_Ser>"
                  "<Par_Ser>0</Par_Ser><IDDev_Ser>1</IDDev_Ser></Par_Gen>");
        exe.write(QStringLiteral("PROJECTS/Press/RCobDef.xml"),
            "<COBID><row CobID=\"0x181\" Dimensin=\"8\" Mnemonic=\"status\"/></COBID>");
    }

    // Presses Update Device; the update dialog that opens gets `whileOpen`
    // and is closed afterwards, and its name goes to `opened`.
    void press(const std::function<void(QDialog *)> &whileOpen = {})
    {
        // Queued before the click: the click enters the dialog's modal loop, which runs this
        // timer, so activeModalWidget is then the update dialog. When the build stops with an
        // error, no modal dialog is up and opened stays empty.
        QTimer::singleShot(0, mainForm.get(), [this, whileOpen] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                opened << dialog->objectName();
                if (whileOpen)
                    whileOpen(dialog);
                // Rejected after the handler, so the click returns and the test goes on.
                dialog->reject();
            }
        });
        QTest::mouseClick(mainForm->Btn_CreateBin, Qt::LeftButton);
    }

    // The stand-in tools beside the executable, as an installation has the real ones.
    void installTool(const char *name)
    {
        // Copied under the name UpdateTools gives the tool; a failed copy ends only this helper,
        // and the test is marked failed.
        const QString file = UpdateTools::executableName(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::copy(mw::test::binDir() + QStringLiteral("/") + file, exe.filePath(file))) << name;
    }

    QStringList opened;
};

TEST_F(UpdateDeviceTest, EthernetDeviceEndsInARunOfTheUpdateTool)
{
    // Mixed letter case and padding spaces must still select the ethernet dialog.
    writeParGen("  device WITH ethernet port ");
    exe.write(QStringLiteral("MASTER/sim41830.sim"), joinLines(firmwareLines(0x8000, 0x8400)));
    exe.write(QStringLiteral("MASTER/sim41830_ESP32.sim"), joinLines(firmwareLines(0x110000, 0x110400)));
    installTool("Lanprog");
    start();
    workspace.settings().LastIpAddress = QStringLiteral("127.0.0.1");
    icmpEcho.then = 32;
    programRunner.runForReal = true;

    press([](QDialog *dialog) {
        auto *boot = qobject_cast<TFBootTCP *>(dialog);
        ASSERT_NE(boot, nullptr);
        // Ping, Next and Update in that order, as a user goes through the dialog.
        QTest::mouseClick(boot->Btn_Ping, Qt::LeftButton);
        QTest::mouseClick(boot->Btn_Next, Qt::LeftButton);
        QTest::mouseClick(boot->Btn_Update, Qt::LeftButton);
    });

    EXPECT_EQ(opened, QStringList { QStringLiteral("TFBootTCP") });
    EXPECT_TRUE(prompter.errors().isEmpty()) << prompter.errors().join(u'\n').toStdString();
    for (const QString &name : kOutputFiles)
        EXPECT_TRUE(QFileInfo(binFile(name)).isFile()) << name.toStdString();
    // Expects exactly one program run, of the tool copied beside the executable, which must end
    // with exit code 0.
    ASSERT_EQ(programRunner.calls.size(), 1);
    const RecordingProgramRunner::Call &run = programRunner.calls[0];
    EXPECT_EQ(run.run.outcome, ProgramRun::Outcome::Ended);
    EXPECT_EQ(run.run.exitCode, 0) << run.output.constData();
    EXPECT_TRUE(run.output.contains("Would transfer to 127.0.0.1")) << run.output.constData();
    EXPECT_TRUE(run.output.contains("bank_ESP32_2.bin")) << run.output.constData();
    // Expects two echo requests, each to the address set in the settings above.
    EXPECT_EQ(icmpEcho.hosts, QStringList({ QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1") }));
}

TEST_F(UpdateDeviceTest, SerialDeviceEndsInARunOfTheFlashingTool)
{
    writeParGen("Device without Ethernet Port");
    exe.write(QStringLiteral("MASTER/VE41830.sx"), joinLines(firmwareLines(0x380000, 0x3A0000)));
    installTool("Serprog");
    start();
    programRunner.runForReal = true;

    press([](QDialog *dialog) {
        auto *modify = qobject_cast<TFModifyFileSx *>(dialog);
        ASSERT_NE(modify, nullptr);
        // Row 7 is passed on as the argument 7, and the tool's output then names COM8.
        modify->cbport->setCurrentIndex(7);
        QTest::mouseClick(modify->LbButton2, Qt::LeftButton);
    });

    EXPECT_EQ(opened, QStringList { QStringLiteral("TFModifyFileSx") });
    EXPECT_TRUE(prompter.errors().isEmpty()) << prompter.errors().join(u'\n').toStdString();
    const QString result = projectPath(QStringLiteral("Press/New_VE41830.sx"));
    ASSERT_TRUE(QFileInfo(result).isFile());
    // Bank 1 as the build wrote it, in the merged firmware.
    const QByteArray merged = exe.read(QStringLiteral("PROJECTS/Press/New_VE41830.sx"));
    const QByteArray bank1 = exe.read(QStringLiteral("PROJECTS/Press/bin/bank1.bin"));
    // The bank 1 records built from this build's bin file must appear in the merged firmware.
    EXPECT_TRUE(merged.contains(FirmwareMerge::bankRecords(1, bank1)));
    ASSERT_EQ(programRunner.calls.size(), 1);
    const RecordingProgramRunner::Call &run = programRunner.calls[0];
    // The flashing tool is started detached, with the merged file in native separators and the
    // chosen row as its arguments.
    EXPECT_TRUE(run.detached);
    EXPECT_EQ(run.arguments, QStringList({ QDir::toNativeSeparators(result), QStringLiteral("7") }));
    EXPECT_EQ(run.run.exitCode, 0) << run.output.constData();
    EXPECT_TRUE(run.output.contains("through COM8")) << run.output.constData();
}

TEST_F(UpdateDeviceTest, BuildErrorIsShownAndNothingIsWrittenOrOpened)
{
    start();
    // No ParGen.xml is written here, yet the first build still opens TFModifyFileSx; its
    // bank_K60.bin is kept for the comparison below.
    press(); // a first, good build
    ASSERT_EQ(opened, QStringList { QStringLiteral("TFModifyFileSx") });
    const QByteArray firstK60 = exe.read(QStringLiteral("PROJECTS/Press/bin/bank_K60.bin"));
    opened.clear();
    prompter.clear();

    exe.write(QStringLiteral("PROJECTS/Press/RCobDef.xml"),
        "<COBID><row CobID=\"0x181\" Dimensin=\"8\" Mnemonic=\"a\"/>"
        "<row Dimensin=\"8\" Mnemonic=\"b\"/></COBID>");
    press();
    // The check shows every finding in one list and nothing is built.
    EXPECT_TRUE(prompter.errors().isEmpty());
    ASSERT_EQ(prompter.findingLists.size(), 1);
    const QString findings = prompter.findingLists[0].join(u'\n');
    EXPECT_TRUE(findings.contains(QStringLiteral("RCobDef.xml:2: error:"))) << findings.toStdString();
    EXPECT_TRUE(findings.contains(QStringLiteral("CobID"))) << findings.toStdString();
    EXPECT_TRUE(opened.isEmpty());
    // bank_K60.bin keeps the first build's bytes, so the failed check wrote nothing.
    EXPECT_EQ(exe.read(QStringLiteral("PROJECTS/Press/bin/bank_K60.bin")), firstK60);
}

TEST_F(UpdateDeviceTest, MissingBinFolderIsReportedAndNoDialogOpens)
{
    // Removed before start(), so the program starts with a configuration whose bin folder is gone.
    QDir(projectPath(QStringLiteral("Press/bin"))).removeRecursively();
    start();
    press();
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors()[0].contains(QStringLiteral("bin"))) << prompter.errors()[0].toStdString();
    EXPECT_TRUE(opened.isEmpty());
    // bankg.c, one of the build's outputs, was not written.
    EXPECT_FALSE(QFileInfo::exists(binFile(QStringLiteral("bankg.c"))));
}

} // namespace
