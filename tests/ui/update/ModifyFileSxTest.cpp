/*
 * Tests TFModifyFileSx on project "Line", which has two bank images in its bin folder. Each test
 * writes MASTER/VE41830.sx from firmwareLines, or leaves it out, to control whether the dialog can
 * merge and how many steps the merge takes. Clicking LbButton2 merges the firmware into the
 * project folder and then looks for Serprog beside the executable. The checks cover the prompter's
 * errors, the progress bar's values, the files produced and `programRunner.calls`.
 */
#include "ui/support/ShellFixture.h"

#include "support/SrecWriter.h"
#include "update/TFModifyFileSx.h"
#include "update/UpdateTools.h"
#include "widgets/ImageButton.h"

#include <QComboBox>
#include <QProgressBar>
#include <QTest>

using namespace mw;
using namespace mw::test;

namespace {

class ModifyFileSxTest : public ShellFixture {
protected:
    void SetUp() override
    {
        makeProject(QStringLiteral("Line"));
        rememberProject(QStringLiteral("Line"));
        // The bank images are written before start(), so they are already in place when the dialog
        // first looks.
        exe.write(QStringLiteral("PROJECTS/Line/bin/bank1.bin"), bankImage(1));
        exe.write(QStringLiteral("PROJECTS/Line/bin/bank2.bin"), bankImage(2));
        start();
        dialog = qobject_cast<TFModifyFileSx *>(mainForm->dialog(Dialog::TFModifyFileSx));
        ASSERT_NE(dialog, nullptr);
        // A portable copy: the executable's folder is ExeDir.
        dialog->appDir = workspace.ExeDir;
    }

    void TearDown() override { dialog->hide(); }

    TFModifyFileSx *dialog = nullptr;
};

TEST_F(ModifyFileSxTest, OpeningWithoutTheFirmwareSaysSoAndKeepsTheButtonOff)
{
    dialog->show();
    // At the first show the firmware file has not been written yet.
    EXPECT_EQ(prompter.errors(), QStringList { QStringLiteral("Error file VE41830.sx not found") });
    EXPECT_FALSE(dialog->LbButton2->isEnabled());
    dialog->hide();

    exe.write(QStringLiteral("MASTER/VE41830.sx"), joinLines(firmwareLines(0x388000, 0x388100)));
    // The index is changed while the dialog is hidden; the next show resets it to the first of
    // eight ports, COM1 to COM8.
    dialog->cbport->setCurrentIndex(5);
    prompter.clear();
    dialog->show();
    EXPECT_TRUE(prompter.errors().isEmpty());
    EXPECT_TRUE(dialog->LbButton2->isEnabled());
    EXPECT_EQ(dialog->cbport->currentText(), QStringLiteral("COM1"));
    EXPECT_EQ(dialog->cbport->count(), 8);
    EXPECT_EQ(dialog->cbport->itemText(7), QStringLiteral("COM8"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Generate Firmware"));
}

TEST_F(ModifyFileSxTest, ProgressBarAdvancesDuringTheMerge)
{
    // A much wider address range than the other tests use gives the merge enough steps to move the
    // bar several times.
    exe.write(QStringLiteral("MASTER/VE41830.sx"), joinLines(firmwareLines(0x300000, 0x3A0000)));
    dialog->show();
    QList<int> values;
    // The connection is made before the click so that every value the merge sets is recorded.
    QObject::connect(dialog->Avanzamento, &QProgressBar::valueChanged, [&](int value) { values << value; });
    QTest::mouseClick(dialog->LbButton2, Qt::LeftButton);
    const int max = dialog->Avanzamento->maximum();
    EXPECT_GT(values.size(), 6);
    // More than four values strictly between 0 and the maximum show that the bar moved in steps
    // rather than jumping straight to the end.
    EXPECT_GT(std::count_if(values.begin(), values.end(), [max](int v) { return v > 0 && v < max; }), 4);
    EXPECT_EQ(values.last(), max);
    // No Serprog beside the executable: the merge went through, the flashing step says so.
    EXPECT_EQ(prompter.errors(),
        QStringList { UpdateTools::executableName(QStringLiteral("Serprog")) + " Not Found, Procedure Aborted" });
    EXPECT_TRUE(QFileInfo::exists(projectPath(QStringLiteral("Line/New_VE41830.sx"))));
}

TEST_F(ModifyFileSxTest, StoppedMergeStartsNoTool)
{
    exe.write(QStringLiteral("MASTER/VE41830.sx"), joinLines(firmwareLines(0x388000, 0x388100)));
    // With bank1.bin gone the merge must stop. Serprog is present, so an empty `calls` can only
    // come from the stop.
    QFile::remove(projectPath(QStringLiteral("Line/bin/bank1.bin")));
    exe.write(UpdateTools::executableName(QStringLiteral("Serprog")), "");
    dialog->show();
    QTest::mouseClick(dialog->LbButton2, Qt::LeftButton);
    EXPECT_EQ(prompter.errors(), QStringList { QStringLiteral("File bank1.bin Not Found,Abort Procedure") });
    EXPECT_TRUE(programRunner.calls.isEmpty());
    // The stopped merge leaves no B1.sx in the project folder.
    EXPECT_FALSE(QFileInfo::exists(projectPath(QStringLiteral("Line/B1.sx"))));
}

} // namespace
