/*
 * Drives the real TFBootTCP dialog through ShellFixture. SetUp remembers project "Hall", builds
 * the windows, remembers a loopback address, fetches the dialog and gives its pings short bounds.
 * Each test opens the dialog, edits the address fields and clicks its buttons, then checks the
 * prompter's errors, the hosts the scripted echo saw, `programRunner.calls`, and the Lanprog.xml
 * written into the temporary ExeDir. The echo's `then` value decides the ping result, and only a
 * found device lets Next reach the options page.
 */
#include "ui/support/ShellFixture.h"

#include "Text.h"
#include "update/TFBootTCP.h"
#include "update/UpdateTools.h"
#include "widgets/ImageButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace mw;
using namespace mw::test;
using namespace std::chrono_literals;

namespace {

// Every address in these tests is on the loopback; the echo is the scripted
// double, so nothing leaves the machine anyway.
class BootTcpTest : public ShellFixture {
protected:
    void SetUp() override
    {
        makeProject(QStringLiteral("Hall"));
        rememberProject(QStringLiteral("Hall"));
        start();
        // This is set after start() but is read when the dialog is shown, which is why the first
        // test can change it between two openings.
        workspace.settings().LastIpAddress = QStringLiteral("127.0.0.9");
        dialog = qobject_cast<TFBootTCP *>(mainForm->dialog(Dialog::TFBootTCP));
        ASSERT_NE(dialog, nullptr);
        // A ping with no answer makes the scripted echo sleep for the request's wait, so short
        // bounds keep these tests quick.
        dialog->pingBounds = PingBounds { 150ms, 10ms, 0ms };
        // A portable copy: the executable's folder is ExeDir.
        dialog->appDir = workspace.ExeDir;
    }

    void TearDown() override { dialog->hide(); }

    void open()
    {
        dialog->show();
        // Making the dialog active lets key clicks and focus reach its fields, which the dot test
        // relies on.
        QApplication::setActiveWindow(dialog);
    }

    void setAddress(const QString &a, const QString &b, const QString &c, const QString &d)
    {
        dialog->E_IP1->setText(a);
        dialog->E_IP2->setText(b);
        dialog->E_IP3->setText(c);
        dialog->E_IP4->setText(d);
    }

    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    TFBootTCP *dialog = nullptr;
};

TEST_F(BootTcpTest, OpensOnTheAddressPageWithTheRememberedAddressWhenItIsValid)
{
    // The size is checked before the first show.
    EXPECT_EQ(dialog->size(), QSize(350, 233));
    open();
    EXPECT_EQ(dialog->ipAddress(), QStringLiteral("127.0.0.9"));
    EXPECT_TRUE(dialog->Btn_Next->isVisible());
    EXPECT_FALSE(dialog->Btn_Update->isVisible());
    EXPECT_EQ(dialog->L_IP_Address->text(), QStringLiteral("Insert the IP Address of DE41830"));
    EXPECT_EQ(dialog->E_IP3->accessibleName(), QStringLiteral("IP Address 3"));
    dialog->hide();

    // A remembered address of three parts leaves the fields as they were.
    setAddress("0", "0", "0", "0");
    workspace.settings().LastIpAddress = QStringLiteral("127.0.1");
    open();
    EXPECT_EQ(dialog->ipAddress(), QStringLiteral("0.0.0.0"));
}

TEST_F(BootTcpTest, DotMovesToTheNextField)
{
    open();
    dialog->E_IP1->clear();
    dialog->E_IP1->setFocus();
    // The dot is not typed into the field; it moves focus on, leaving "12" in the first field and
    // focus in the second.
    QTest::keyClicks(dialog->E_IP1, QStringLiteral("12."));
    EXPECT_EQ(dialog->E_IP1->text(), QStringLiteral("12"));
    EXPECT_TRUE(dialog->E_IP2->hasFocus());
    // The last field has no next field, so the dot is kept: the remembered "9" becomes "9.".
    QTest::keyClick(dialog->E_IP4, '.');
    EXPECT_EQ(dialog->E_IP4->text(), QStringLiteral("9."));
}

TEST_F(BootTcpTest, PingDecidesWhetherNextMayGoOn)
{
    open();
    // Next before any ping reports the error and stays on page 1.
    click(dialog->Btn_Next);
    EXPECT_EQ(prompter.errors(), QStringList { strings[Text::BootTcpDeviceNotFoundNetwork] });
    EXPECT_FALSE(dialog->onOptionsPage());

    // The outcome list is empty, so `then` answers every ping: 0 is a time-out, -1 makes the echo
    // throw AppError, and 32 counts as bytes received.
    const struct {
        const char *name;
        int then;
        const char *shown;
        bool found;
    } cases[] = {
        { "no answer", 0, "Device Not Found!", false },
        { "address that cannot be used", -1, "Error!!! Check the Ip Address", false },
        { "answers", 32, "Device Found!", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        icmpEcho.then = c.then;
        click(dialog->Btn_Ping);
        EXPECT_EQ(dialog->LPing->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(dialog->Esegui_Ping, c.found);
        EXPECT_EQ(
            dialog->LPing->palette().color(QPalette::WindowText), c.found ? QColor(0, 128, 0) : QColor(200, 0, 0));
        if (!c.found) {
            click(dialog->Btn_Next);
            // The prompter is cleared for each case, so exactly one error comes from this Next.
            EXPECT_EQ(prompter.errors().size(), 1);
            EXPECT_FALSE(dialog->onOptionsPage());
        }
    }
    // All these pings went to the remembered 127.0.0.9.
    EXPECT_EQ(icmpEcho.hosts.last(), QStringLiteral("127.0.0.9"));

    setAddress("127", "0", "0", "42");
    // `then` is still 32 from the last case, so this ping finds the device.
    click(dialog->Btn_Ping);
    click(dialog->Btn_Next);
    EXPECT_TRUE(dialog->onOptionsPage());
    EXPECT_EQ(workspace.settings().LastIpAddress, QStringLiteral("127.0.0.42")) << "remembered on Next";
    EXPECT_FALSE(dialog->Btn_Cancel->isVisible());
    EXPECT_FALSE(dialog->E_IP1->isVisible());
    EXPECT_EQ(dialog->L_Options->pos(), QPoint(16, 75));
    EXPECT_EQ(dialog->CB_Firmware->pos(), QPoint(36, 96));
    EXPECT_EQ(dialog->CB_Read_Firm->pos(), QPoint(56, 119));
    EXPECT_EQ(dialog->CB_Conf->pos(), QPoint(36, 142));
    EXPECT_EQ(dialog->CB_Read_Conf->pos(), QPoint(56, 165));
    EXPECT_EQ(dialog->Btn_Update->x(), 16);

    // Every opening starts on page 1 again, with the ping to do anew.
    dialog->hide();
    open();
    EXPECT_FALSE(dialog->onOptionsPage());
    EXPECT_FALSE(dialog->Esegui_Ping);
    EXPECT_EQ(dialog->LPing->text(), QString());
    EXPECT_EQ(dialog->ipAddress(), QStringLiteral("127.0.0.42"));
}

TEST_F(BootTcpTest, ExecuteUpdateWritesTheParametersAndRunsTheTool)
{
    // The tool is an empty file and the runner does not run for real, so the update only records a
    // call that answers Ended.
    const QString tool = exe.write(UpdateTools::executableName(QStringLiteral("Lanprog")), "");
    open();
    icmpEcho.then = 32;
    click(dialog->Btn_Ping);
    click(dialog->Btn_Next);
    dialog->CB_Firmware->setChecked(false);
    click(dialog->Btn_Update);

    EXPECT_TRUE(prompter.errors().isEmpty()) << prompter.errors().join(u'\n').toStdString();
    ASSERT_EQ(programRunner.calls.size(), 1);
    EXPECT_EQ(programRunner.calls[0].program, tool);
    // No arguments are passed, so the address and options reach the tool only through Lanprog.xml,
    // read here from ExeDir.
    EXPECT_EQ(programRunner.calls[0].arguments, QStringList());
    EXPECT_FALSE(programRunner.calls[0].hidden);
    const QByteArray xml = exe.read(QStringLiteral("Lanprog.xml"));
    // The fields were never edited, so the written address is the remembered 127.0.0.9.
    EXPECT_TRUE(xml.contains("<IP_Address_Dev>127.0.0.9</IP_Address_Dev>"));
    EXPECT_FALSE(xml.contains("sim41830.sim")) << "firmware not chosen";
    EXPECT_TRUE(dialog->onOptionsPage()) << "stays on page 2";

    // The check boxes keep their state to the next opening.
    dialog->hide();
    open();
    EXPECT_FALSE(dialog->CB_Firmware->isChecked());
    // The configuration box was never touched and keeps its checked default.
    EXPECT_TRUE(dialog->CB_Conf->isChecked());
}

TEST_F(BootTcpTest, MissingToolIsReported)
{
    // No Lanprog executable is written into ExeDir in this test, so Update must stop at the lookup
    // without recording any start.
    open();
    icmpEcho.then = 32;
    click(dialog->Btn_Ping);
    click(dialog->Btn_Next);
    click(dialog->Btn_Update);
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors()[0].contains(QStringLiteral("Not Found"))) << prompter.errors()[0].toStdString();
    EXPECT_TRUE(programRunner.calls.isEmpty());
}

} // namespace
