// The bus monitor's window on Qt's virtual CAN bus (a port of its own on
// 127.0.0.1): a node of the test sends what a plant gets wrong, the window
// shows it in the rows and below, adds a frame in no table to the receive
// table, records and remembers where it listened.
#include "support/SimProcess.h"
#include "ui/support/ShellFixture.h"

#include "report/TFBusMonitor.h"
#include "report/TFRegisterMap.h"
#include "widgets/ImageButton.h"

#include <QAccessible>
#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

#include <iostream>

using namespace mw;
using namespace mw::test;

namespace {

class BusMonitorWindowTest : public ShellFixture {
protected:
    BusMonitorWindowTest()
    {
        basicConfiguration(projectPath(QStringLiteral("Line")));
        rememberProject(QStringLiteral("Line"));
        start();
        map = qobject_cast<TFRegisterMap *>(mainForm->dialog(Dialog::TFRegisterMap));
        window = map->busMonitor();
    }

    // A node on the test's own virtual bus.
    std::unique_ptr<QCanBusDevice> joinBus()
    {
        QString why;
        std::unique_ptr<QCanBusDevice> node(
            QCanBus::instance()->createDevice(QStringLiteral("virtualcan"), virtualBus(busPort), &why));
        EXPECT_TRUE(node) << why.toStdString();
        if (!node)
            return node;
        node->connectDevice();
        waitFor([&] { return node->state() == QCanBusDevice::ConnectedState; }, 5000);
        EXPECT_EQ(node->state(), QCanBusDevice::ConnectedState);
        return node;
    }

    static void send(QCanBusDevice &node, quint32 id, const char *hex)
    {
        EXPECT_TRUE(node.writeFrame(QCanBusFrame(id, QByteArray::fromHex(hex))));
    }

    // The table row of `identifier`, -1 when it is not shown.
    int rowOf(const QString &identifier) const
    {
        for (int r = 0; r < window->TW_Bus->rowCount(); ++r) {
            if (window->TW_Bus->item(r, 0)->text() == identifier)
                return r;
        }
        return -1;
    }

    QStringList findingsListed() const
    {
        QStringList lines;
        for (int i = 0; i < window->LB_Findings->count(); ++i)
            lines.append(window->LB_Findings->item(i)->text());
        return lines;
    }

    // Qt's virtual bus keeps the first server a process starts: one port for
    // every test of this program run in one process.
    static quint16 onePort()
    {
        static const quint16 port = freePort();
        return port;
    }
    const quint16 busPort = onePort();
    TFRegisterMap *map = nullptr;
    TFBusMonitor *window = nullptr;
};

TEST_F(BusMonitorWindowTest, EveryControlHasANameAPersonReads)
{
    ASSERT_TRUE(window->FormShow());
    for (QWidget *w : window->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
            || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w);
        if (!control || !w->isVisibleTo(window) || w->parent() == nullptr
            || qobject_cast<QAbstractItemView *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget())
            || qobject_cast<QLineEdit *>(w->parentWidget()))
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_FALSE(w->objectName().isEmpty()) << w->metaObject()->className();
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
    }
    // The window opens from the register map, beside Connect...
    EXPECT_EQ(map->Btn_Bus_Monitor->text(), QStringLiteral("Bus Monitor..."));
    EXPECT_EQ(map->Btn_Bus_Monitor->y(), map->Btn_Connect->y());
    // Before listening: every configured frame has its row, the bit rate is the configuration's.
    EXPECT_GE(rowOf(QStringLiteral("0x181")), 0);
    EXPECT_TRUE(window->L_Bit_Rate->text().contains(QLatin1String("bit/s")));
    EXPECT_EQ(window->L_Monitor_Status->text(), QStringLiteral("Not listening"));
}

TEST_F(BusMonitorWindowTest, ShowsTheBusFindingsAddsAFrameRecordsAndRemembers)
{
    ASSERT_TRUE(window->FormShow());
    window->CB_Plugin->setCurrentText(QStringLiteral("virtualcan"));
    window->E_Interface->setText(virtualBus(busPort));
    ASSERT_TRUE(window->Btn_StartClick()) << prompter.errors().join(u'\n').toStdString();
    EXPECT_EQ(workspace.settings().busMonitorOf(QStringLiteral("Line")).interface, virtualBus(busPort));
    std::unique_ptr<QCanBusDevice> node = joinBus();
    ASSERT_TRUE(node);

    const QString log = QDir(projectPath(QStringLiteral("Line"))).filePath(QStringLiteral("bus.log"));
    prompter.saveAnswers = { log };
    window->Btn_RecordClick();
    send(*node, 0x181, "A1B2C3D4E5F60718");
    send(*node, 0x181, "0102");
    send(*node, 0x300, "FFEE");
    send(*node, 0x705, "7F");
    waitFor([&] { return rowOf(QStringLiteral("0x705")) >= 0; }, 5000);
    const int drive = rowOf(QStringLiteral("0x181"));
    const int stranger = rowOf(QStringLiteral("0x300"));
    ASSERT_GE(drive, 0);
    ASSERT_GE(stranger, 0);
    // The registers beside the bytes, from the frame the converter took.
    EXPECT_EQ(window->TW_Bus->item(drive, 5)->text(), QStringLiteral("01 02"));
    EXPECT_EQ(window->TW_Bus->item(drive, 7)->text(), QStringLiteral("100=41394 101=50132"));
    // The findings marked in the row and listed below.
    EXPECT_TRUE(window->TW_Bus->item(drive, 8)->text().contains(QLatin1String("fewer than the Dimension 8")));
    EXPECT_NE(window->TW_Bus->item(drive, 0)->background(), QBrush());
    EXPECT_TRUE(window->TW_Bus->item(stranger, 8)->text().contains(QLatin1String("in no frame table")));
    EXPECT_TRUE(findingsListed().join(u'\n').contains(QLatin1String("CANopen nodes 5 are pre-operational")))
        << findingsListed().join(u'\n').toStdString();

    // The filter keeps the rows that say it.
    window->E_Filter->setText(QStringLiteral("no table"));
    EXPECT_EQ(window->TW_Bus->rowCount(), 1);
    EXPECT_EQ(window->TW_Bus->item(0, 0)->text(), QStringLiteral("0x300"));
    window->E_Filter->clear();

    // Pause holds the table; frames are still counted.
    window->Btn_Pause->setChecked(true);
    const QString before = window->TW_Bus->item(stranger, 3)->text();
    send(*node, 0x300, "FFEE");
    waitFor([&] { return window->monitor()->framesSeen() >= 5; }, 5000);
    waitFor([] { return false; }, 3 * TFBusMonitor::RefreshMs);
    EXPECT_EQ(window->TW_Bus->item(stranger, 3)->text(), before);
    window->Btn_Pause->setChecked(false);
    EXPECT_EQ(window->TW_Bus->item(stranger, 3)->text(), QStringLiteral("2"));

    // Recording ends into the file, one line per frame.
    window->Btn_RecordClick();
    QFile recorded(log);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    const QByteArray lines = recorded.readAll();
    EXPECT_EQ(lines.count('\n'), 5);
    EXPECT_TRUE(lines.contains(" 300#FFEE\n")) << lines.toStdString();

    const QString folder = qEnvironmentVariable("MELDWERK_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        for (int i = 0; i < 5; ++i) {
            send(*node, 0x181, "A1B2C3D4E5F60718");
            send(*node, 0x281, "0A0B0C0D");
            send(*node, 0x201, "AA55000000000000");
            send(*node, 0x555, "0102030405060708");
            waitFor([] { return false; }, 20);
        }
        send(*node, 0x181, "0102");
        waitFor([&] { return rowOf(QStringLiteral("0x555")) >= 0; }, 5000);
        window->resize(1000, 600);
        window->show();
        window->refresh();
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("bus-monitor.png"))));
        window->hide();
    }
    // A frame in no table joins the receive table with its length; the
    // monitor reads the configuration again and keeps listening.
    window->TW_Bus->selectRow(rowOf(QStringLiteral("0x300")));
    ASSERT_TRUE(window->Btn_Add_Receive->isEnabled());
    window->Btn_Add_ReceiveClick();
    EXPECT_TRUE(prompter.errors().isEmpty()) << prompter.errors().join(u'\n').toStdString();
    const QByteArray table = ConfigFolder(projectPath(QStringLiteral("Line"))).read(QStringLiteral("RCobDef.xml"));
    EXPECT_TRUE(table.contains("CobID=\"0x300\" Dimensin=\"2\" CobType=\"2.0A (11 bits)\"")) << table.toStdString();
    EXPECT_TRUE(window->listening());
    const int added = rowOf(QStringLiteral("0x300"));
    ASSERT_GE(added, 0);
    EXPECT_EQ(window->TW_Bus->item(added, 2)->text(), QStringLiteral("receive row 3"));

    window->Btn_StopClick();
    EXPECT_FALSE(window->listening());
    node->disconnectDevice();
}

// A full 1 Mbit/s bus for a second: 8,000 frames, 80 every 10 ms, to the
// window listening and refreshing its table; the longest gap between two
// turns of the window's event loop is printed and stays far below what a
// user feels as a hang.
TEST_F(BusMonitorWindowTest, AFullBusLeavesTheWindowResponsive)
{
    ASSERT_TRUE(window->FormShow());
    window->CB_Plugin->setCurrentText(QStringLiteral("virtualcan"));
    window->E_Interface->setText(virtualBus(busPort));
    window->show();
    ASSERT_TRUE(window->Btn_StartClick()) << prompter.errors().join(u'\n').toStdString();
    std::unique_ptr<QCanBusDevice> node = joinBus();
    ASSERT_TRUE(node);

    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    int sent = 0;
    QTimer sender;
    sender.setInterval(10);
    QObject::connect(&sender, &QTimer::timeout, &sender, [&] {
        for (int i = 0; i < 80 && sent < 8000; ++i, ++sent) {
            QCanBusFrame f(quint32(0x100 + sent % 300), QByteArray(8, char(sent)));
            node->writeFrame(f);
        }
    });
    tick.start();
    sender.start();
    waitFor([&] { return window->monitor()->framesSeen() >= 8000; }, 20000);
    tick.stop();
    sender.stop();
    std::cout << "[ figure   ] longest event-loop block with 8000 frames in " << clock.elapsed() << " ms: " << longest
              << " ms" << std::endl;
    RecordProperty("longest_event_loop_block_ms", int(longest));
    EXPECT_EQ(window->monitor()->framesSeen(), 8000u);
    EXPECT_LT(longest, 500);
    window->refresh();
    EXPECT_GE(window->TW_Bus->rowCount(), 300);
    window->hide();
    node->disconnectDevice();
}

TEST_F(BusMonitorWindowTest, ABusThatCannotOpenIsSaidAndNothingListens)
{
    ASSERT_TRUE(window->FormShow());
    window->CB_Plugin->setCurrentText(QStringLiteral("nosuchplugin"));
    EXPECT_FALSE(window->Btn_StartClick());
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors().first().startsWith(QLatin1String("The CAN bus nosuchplugin:can0 cannot be opened: ")))
        << prompter.errors().first().toStdString();
    EXPECT_FALSE(window->listening());
    EXPECT_TRUE(window->Btn_Start->isEnabled());
}

} // namespace
