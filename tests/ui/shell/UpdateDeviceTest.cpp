#include "ui/support/ShellFixture.h"

#include "shell/ImageButton.h"

#include <QTest>
#include <optional>

using namespace mw;
using namespace mw::test;

namespace {

class UpdateDeviceTest : public ShellFixture {
protected:
    void SetUp() override
    {
        m_project.emplace(makeProject(QStringLiteral("Press")));
        rememberProject(QStringLiteral("Press"));
    }

    const ConfigFolder &project() const { return *m_project; }
    QString binFile(const QString &name) const { return project().filePath(QStringLiteral("bin/") + name); }

    void press() { QTest::mouseClick(mainForm->Btn_CreateBin, Qt::LeftButton); }

private:
    std::optional<ConfigFolder> m_project;
};

TEST_F(UpdateDeviceTest, BuildsTheImagesThenOpensTheUpdateDialogOfTheDevice)
{
    const struct {
        const char *selectDevice;
        const char *dialog;
    } cases[] = {
        { "Device with Ethernet Port", "TFBootTCP" },
        { "Device without Ethernet Port", "TFModifyFileSx" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialog);
        project().write(QStringLiteral("ParGen.xml"),
            QByteArray("<Par_Gen><Select_Device>") + c.selectDevice
                + "</Select_Device><BaudRateCAN>5</BaudRateCAN><CANType>0</CANType><Baud_Ser>3</Baud_Ser>"
                  "<Par_Ser>0</Par_Ser><IDDev_Ser>1</IDDev_Ser></Par_Gen>");
        project().write(QStringLiteral("RCobDef.xml"), "<COBID><row CobID=\"0x181\" Dimensin=\"8\"/></COBID>");
        if (!mainForm)
            start();
        log.clear();
        prompter.clear();

        press();

        EXPECT_TRUE(prompter.errors().isEmpty()) << prompter.errors().join(u'\n').toStdString();
        EXPECT_EQ(shownDialogs(), QStringList { QStringLiteral("shown ") + QString::fromLatin1(c.dialog) });
        for (const QString &name : outputFileNames())
            EXPECT_TRUE(QFileInfo(binFile(name)).isFile()) << name.toStdString();
        // Receive frame 0x181 is frame 0 in the 11-bit lookup table.
        const QByteArray bank1 = exe.read(QStringLiteral("PROJECTS/Press/bin/bank1.bin"));
        ASSERT_EQ(bank1.size(), 16384);
        EXPECT_EQ(bank1.mid(0x181 * 2, 2), QByteArray("\x00\x00", 2));
    }
}

TEST_F(UpdateDeviceTest, BuildErrorIsShownAndNothingIsWrittenOrOpened)
{
    start();
    press(); // a first, good build
    const QByteArray firstK60 = exe.read(QStringLiteral("PROJECTS/Press/bin/bank_K60.bin"));
    log.clear();

    project().write(QStringLiteral("RCobDef.xml"),
        "<COBID><row CobID=\"0x181\" Dimensin=\"8\"/>"
        "<row Dimensin=\"8\"/></COBID>");
    press();
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors()[0].contains(QStringLiteral("RCobDef.xml"))) << prompter.errors()[0].toStdString();
    EXPECT_TRUE(prompter.errors()[0].contains(QStringLiteral("CobID"))) << prompter.errors()[0].toStdString();
    EXPECT_TRUE(shownDialogs().isEmpty());
    EXPECT_EQ(exe.read(QStringLiteral("PROJECTS/Press/bin/bank_K60.bin")), firstK60);
}

TEST_F(UpdateDeviceTest, MissingBinFolderIsReportedAndNoDialogOpens)
{
    QDir(projectPath(QStringLiteral("Press/bin"))).removeRecursively();
    start();
    press();
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors()[0].contains(QStringLiteral("bin"))) << prompter.errors()[0].toStdString();
    EXPECT_TRUE(shownDialogs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(binFile(QStringLiteral("bankg.c"))));
}

} // namespace
