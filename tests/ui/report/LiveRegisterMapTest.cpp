// The register map as a live view: against meldwerk-sim over Modbus TCP on
// 127.0.0.1 with Qt's virtual CAN bus on a port of its own, against a device
// that accepts and never answers, and the connection and write dialogs.
#include "support/SimProcess.h"
#include "ui/support/ShellFixture.h"

#include "FeatureText.h"
#include "io/LoadedHttpClient.h"
#include "live/LivePoller.h"
#include "live/ModbusPlugin.h"
#include "report/TFLiveConnect.h"
#include "report/TFRegisterMap.h"
#include "report/TFWriteRegister.h"
#include "support/ShippedLanguage.h"
#include "support/TestPaths.h"
#include "widgets/ImageButton.h"

#include <QCanBus>
#include <QCanBusDevice>
#include <QCanBusFrame>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <iostream>
#include <optional>

using namespace mw;
using namespace mw::test;

namespace {

// Waits for `done` while the event loop turns; its last answer.
bool eventually(const std::function<bool()> &done, int ms)
{
    waitFor(done, ms);
    return done();
}

class LiveRegisterMapTest : public ShellFixture {
protected:
    LiveRegisterMapTest()
    {
        // Receive frame 0x181 fills registers 100 (bytes 1, 2) and 101 (3, 4),
        // 0x281 register 102; transmit frame 0x201 takes 200 (bytes 1, 2,
        // Send on Write) and 201 (3, 4); slave address 7. No time-outs, so a
        // value stays however slow the machine; the transmit frame goes out
        // only on Send on Write, so the frame the test hears comes from it.
        const ConfigFolder folder = basicConfiguration(projectPath(QStringLiteral("Line")));
        QByteArray transmit = folder.read(QStringLiteral("TCobDef.xml"));
        transmit.replace("OnChange=\"Y\" OnTimer=\"Y\"", "OnChange=\"N\" OnTimer=\"N\"");
        folder.write(QStringLiteral("TCobDef.xml"), transmit);
        folderPath = folder.path();
        rememberProject(QStringLiteral("Line"));
        start();
        window = qobject_cast<TFRegisterMap *>(mainForm->dialog(Dialog::TFRegisterMap));
    }

    ~LiveRegisterMapTest() override
    {
        if (window)
            window->reject();
    }

    LiveConnectionSetting tcp(quint16 port) const
    {
        LiveConnectionSetting setting;
        setting.port = port;
        return setting;
    }

    // The row of register `index` of `direction`.
    int rowOf(Direction direction, int index) const
    {
        const QList<MapRegister> &registers = window->map().registers;
        for (int row = 0; row < registers.size(); ++row) {
            if (registers[row].direction == direction && registers[row].indexValue == index)
                return row;
        }
        return -1;
    }

    QString cell(Direction direction, int index, int column) const
    {
        return window->TW_Registers->item(rowOf(direction, index), column)->text();
    }

    QString status() const { return window->L_Live_Status->text(); }

    TFRegisterMap *window = nullptr;
    QString folderPath;
};

TEST_F(LiveRegisterMapTest, ShowsTheSimulatorsRegistersFollowsTheBusAndWritesWithConfirmation)
{
    const quint16 port = freePort();
    const quint16 busPort = freePort();
    auto sim = startSim(mw::test::simProgram(),
        { folderPath, QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--can"),
            QStringLiteral("virtualcan:") + virtualBus(busPort) });
    ASSERT_TRUE(window->FormShow());
    window->show();
    EXPECT_TRUE(window->TW_Registers->isColumnHidden(TFRegisterMap::ColValue));
    EXPECT_EQ(status(), QStringLiteral("Not connected"));

    ASSERT_TRUE(window->connectTo(tcp(port)));
    EXPECT_FALSE(window->Btn_Connect->isEnabled());
    EXPECT_TRUE(window->Btn_Disconnect->isEnabled());
    EXPECT_FALSE(window->TW_Registers->isColumnHidden(TFRegisterMap::ColValue));
    // The Default Values 1..8 of frame 0x181 before any frame.
    ASSERT_TRUE(eventually([&] { return cell(Direction::Receive, 100, TFRegisterMap::ColValue) == u"258"; }, 10000))
        << status().toStdString();
    EXPECT_EQ(cell(Direction::Receive, 100, TFRegisterMap::ColHex), QStringLiteral("0x0102"));
    EXPECT_EQ(cell(Direction::Receive, 100, TFRegisterMap::ColBytes), QStringLiteral("B1=01 B2=02"));
    EXPECT_EQ(cell(Direction::Receive, 101, TFRegisterMap::ColValue), QStringLiteral("772"));
    EXPECT_FALSE(cell(Direction::Receive, 100, TFRegisterMap::ColLastChange).isEmpty());
    // The frame grid shows the bytes the registers make.
    EXPECT_EQ(window->TW_Frames->item(0, 4)->text(), QStringLiteral("100 H = 01"));
    EXPECT_EQ(window->TW_Frames->item(0, 7)->text(), QStringLiteral("101 L = 04"));
    EXPECT_TRUE(status().startsWith(QStringLiteral("Reading 127.0.0.1:%1").arg(port))) << status().toStdString();
    EXPECT_TRUE(status().contains(QStringLiteral("time-outs 0, exceptions 0"))) << status().toStdString();

    // A frame on the virtual bus changes the shown value, marked as changed
    // in the poll that saw it.
    QString why;
    std::unique_ptr<QCanBusDevice> node(
        QCanBus::instance()->createDevice(QStringLiteral("virtualcan"), virtualBus(busPort), &why));
    ASSERT_TRUE(node) << why.toStdString();
    ASSERT_TRUE(node->connectDevice());
    ASSERT_TRUE(eventually([&] { return node->state() == QCanBusDevice::ConnectedState; }, 5000));
    bool markedChanged = false;
    QObject::connect(window->poller(), &LivePoller::pollFinished, window,
        [&] { markedChanged = markedChanged || cell(Direction::Receive, 100, TFRegisterMap::ColRead) == u"changed"; });
    ASSERT_TRUE(node->writeFrame(QCanBusFrame(0x181, QByteArray::fromHex("A1B2C3D4E5F60718"))));
    ASSERT_TRUE(eventually([&] { return cell(Direction::Receive, 100, TFRegisterMap::ColValue) == u"41394"; }, 10000));
    EXPECT_TRUE(markedChanged);
    EXPECT_EQ(cell(Direction::Receive, 100, TFRegisterMap::ColHex), QStringLiteral("0xA1B2"));
    EXPECT_EQ(window->TW_Frames->item(0, 5)->text(), QStringLiteral("100 L = B2"));
    // The next poll without news clears the mark.
    EXPECT_TRUE(eventually([&] { return cell(Direction::Receive, 100, TFRegisterMap::ColRead).isEmpty(); }, 5000));

    // A double-click on a receive register writes nothing.
    const int row200 = rowOf(Direction::Transmit, 200);
    window->writeRegisterAt(rowOf(Direction::Receive, 100));
    EXPECT_FALSE(window->writeDialog->isVisible());

    // Cancel in the write dialog writes nothing; Write writes with function 6,
    // and the Send on Write register makes the simulator send its frame.
    QList<QCanBusFrame> heard;
    QObject::connect(node.get(), &QCanBusDevice::framesReceived, node.get(), [&] {
        while (node->framesAvailable()) {
            const QCanBusFrame frame = node->readFrame();
            if (frame.frameId() == 0x201) // not the remote requests of 0x281
                heard.append(frame);
        }
    });
    QString note;
    whenModal(window->writeDialog, [&] {
        note = window->writeDialog->L_Send_Note->text();
        window->writeDialog->E_Value->setText(QStringLiteral("0x1234"));
        QTest::mouseClick(window->writeDialog->Btn_Cancel, Qt::LeftButton);
    });
    window->writeRegisterAt(row200);
    EXPECT_EQ(note,
        QStringLiteral(
            "Register 200 is marked Send on Write: the device sends frame 0x201 as soon as it takes the value."));
    whenModal(window->writeDialog, [&] {
        window->writeDialog->E_Value->setText(QStringLiteral("0x1234"));
        QTest::mouseClick(window->writeDialog->Btn_OK, Qt::LeftButton);
    });
    window->writeRegisterAt(row200);
    ASSERT_TRUE(eventually([&] { return !heard.isEmpty(); }, 10000)) << status().toStdString();
    ASSERT_EQ(heard.size(), 1) << "the cancelled write sent nothing";
    EXPECT_EQ(heard[0].frameId(), 0x201u);
    EXPECT_EQ(heard[0].payload().left(2), QByteArray::fromHex("1234"));
    EXPECT_TRUE(eventually([&] { return cell(Direction::Transmit, 200, TFRegisterMap::ColValue) == u"4660"; }, 5000));
    EXPECT_TRUE(status().contains(QStringLiteral("register 200 written: 4660 (0x1234)"))) << status().toStdString();
    EXPECT_TRUE(prompter.errors().isEmpty()) << prompter.errors().join(u'\n').toStdString();

    // Disconnect stops; the last values stay; closing the window stops too.
    QTest::mouseClick(window->Btn_Disconnect, Qt::LeftButton);
    EXPECT_FALSE(window->poller()->running());
    EXPECT_TRUE(status().startsWith(QStringLiteral("Disconnected from 127.0.0.1:%1").arg(port)))
        << status().toStdString();
    EXPECT_EQ(cell(Direction::Receive, 100, TFRegisterMap::ColValue), QStringLiteral("41394"));
    EXPECT_TRUE(window->Btn_Connect->isEnabled());
    ASSERT_TRUE(window->connectTo(tcp(port)));
    EXPECT_TRUE(window->poller()->running());
    QTest::mouseClick(window->Btn_OK, Qt::LeftButton);
    EXPECT_FALSE(window->poller()->running());
    node->disconnectDevice();
}

// The window program does not link the Modbus client: it loads it from its
// module when the user first connects.
TEST_F(LiveRegisterMapTest, TheProgramLoadsTheModbusModuleWhenItFirstConnects)
{
    const quint16 port = freePort();
    auto sim = startSim(
        mw::test::simProgram(), { folderPath, QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port) });
    modbus = ModbusPlugin(LoadedHttpClient::moduleFolders(mw::test::binDir()));
    ASSERT_TRUE(window->FormShow());
    ASSERT_TRUE(window->connectTo(tcp(port))) << prompter.errors().join(u'\n').toStdString();
    EXPECT_TRUE(eventually([&] { return cell(Direction::Receive, 100, TFRegisterMap::ColValue) == u"258"; }, 10000))
        << status().toStdString();

    TempDir empty;
    modbus = ModbusPlugin(QStringList { empty.path() });
    ASSERT_TRUE(window->FormShow());
    EXPECT_FALSE(window->connectTo(tcp(port)));
    EXPECT_EQ(window->poller(), nullptr);
    ASSERT_EQ(prompter.errors().size(), 1);
    EXPECT_TRUE(prompter.errors()[0].startsWith(QStringLiteral("The live view cannot connect: the Modbus module "
                                                               "meldwerk_modbus was not found")))
        << prompter.errors()[0].toStdString();
}

// Polling a device that takes the connection and never answers: the reads
// time out, the registers say so, and the window's event loop keeps turning.
TEST_F(LiveRegisterMapTest, ASilentDeviceNeverBlocksTheWindow)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket *socket = silent.nextPendingConnection())
            held.append(socket); // read nothing, answer nothing
    });
    ASSERT_TRUE(window->FormShow());
    window->show();
    QTest::qWait(50); // the window's first paint is not the poller's
    ASSERT_TRUE(window->connectTo(tcp(silent.serverPort())));

    // The longest gap between two turns of the event loop while polling: a
    // 1 ms timer in the window's own loop for five seconds.
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    qint64 longestAt = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        const qint64 now = clock.elapsed();
        if (now - last > longest) {
            longest = now - last;
            longestAt = now;
        }
        last = now;
    });
    tick.start();
    QEventLoop loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    tick.stop();
    std::cout << "[ figure   ] longest event-loop block while polling a silent device: " << longest << " ms over "
              << clock.elapsed() << " ms (at " << longestAt << " ms), " << window->poller()->snapshot().timeOuts
              << " time-outs" << std::endl;
    RecordProperty("longest_event_loop_block_ms", int(longest));
    // A client that waited for the answer would block for the whole time-out.
    EXPECT_LT(longest, 500);
    EXPECT_GE(window->poller()->snapshot().timeOuts, 3u);
    EXPECT_FALSE(held.isEmpty());
    EXPECT_EQ(cell(Direction::Receive, 100, TFRegisterMap::ColRead), QStringLiteral("time-out"));
    EXPECT_TRUE(cell(Direction::Receive, 100, TFRegisterMap::ColValue).isEmpty());
    EXPECT_TRUE(status().contains(QStringLiteral("time-outs "))) << status().toStdString();
    EXPECT_FALSE(status().contains(QStringLiteral("time-outs 0,"))) << status().toStdString();
    EXPECT_TRUE(prompter.calls.isEmpty()) << "no box while polling";
    window->reject();
    EXPECT_FALSE(window->poller()->running());
}

TEST_F(LiveRegisterMapTest, ConnectionIsRememberedPerConfiguration)
{
    makeProject(QStringLiteral("Press")).copyFixture();
    ASSERT_TRUE(window->FormShow());
    TFLiveConnect *dialog = window->connectDialog;
    const quint16 closedPort = freePort(); // nothing listens: loopback refuses at once

    // First time: the simulator on this computer, never a device address.
    QString shownHost;
    int shownPort = 0;
    bool shownTcp = false;
    whenModal(dialog, [&] {
        shownHost = dialog->E_Host->text();
        shownPort = dialog->SE_Port->value();
        shownTcp = dialog->RB_Tcp->isChecked();
        // An empty address is refused and the dialog stays open.
        dialog->E_Host->clear();
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        dialog->E_Host->setText(QStringLiteral(" 127.0.0.1 "));
        dialog->SE_Port->setValue(closedPort);
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(window->Btn_Connect, Qt::LeftButton);
    EXPECT_EQ(shownHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(shownPort, 1502);
    EXPECT_TRUE(shownTcp);
    EXPECT_EQ(prompter.errors(),
        QStringList {
            QStringLiteral("Enter the address of the device (127.0.0.1 for the simulator on this computer).") });
    ASSERT_NE(window->poller(), nullptr);
    EXPECT_TRUE(window->poller()->running());
    QTest::mouseClick(window->Btn_Disconnect, Qt::LeftButton);

    // Another configuration has its own: RTU on a serial device (taking the
    // configuration's line, which the dialog names).
    workspace.openProject(QStringLiteral("Press"));
    ASSERT_TRUE(window->FormShow());
    QString serialLine;
    whenModal(dialog, [&] {
        EXPECT_EQ(dialog->SE_Port->value(), 1502);
        serialLine = dialog->L_Serial_Line->text();
        dialog->RB_Rtu->setChecked(true);
        dialog->CB_Device->setEditText(QString());
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        dialog->CB_Device->setEditText(exe.filePath(QStringLiteral("no-such-tty")));
        QTest::mouseClick(dialog->Btn_OK, Qt::LeftButton);
    });
    QTest::mouseClick(window->Btn_Connect, Qt::LeftButton);
    EXPECT_EQ(
        serialLine, QStringLiteral("From the configuration: 19200 bit/s, parity even, 1 stop bit(s), slave address 7"));
    EXPECT_EQ(prompter.errors().value(1), QStringLiteral("Enter the serial device the converter is connected to."));
    window->reject();

    // Back on the first: its own choice comes back; Cancel connects nothing.
    workspace.openProject(QStringLiteral("Line"));
    ASSERT_TRUE(window->FormShow());
    whenModal(dialog, [&] {
        shownHost = dialog->E_Host->text();
        shownPort = dialog->SE_Port->value();
        shownTcp = dialog->RB_Tcp->isChecked();
    });
    QTest::mouseClick(window->Btn_Connect, Qt::LeftButton);
    EXPECT_EQ(shownHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(shownPort, closedPort);
    EXPECT_TRUE(shownTcp);
    EXPECT_EQ(window->poller(), nullptr) << "a new opening starts without a connection, Cancel made none";

    // Both reach the program settings file, and nothing new is in the
    // configuration folders.
    workspace.Save_Setting();
    Workspace again;
    again.prepare(exe.path());
    EXPECT_EQ(again.settings().liveConnectionOf(QStringLiteral("Line")).port, closedPort);
    EXPECT_EQ(again.settings().liveConnectionOf(QStringLiteral("Press")).kind, LiveConnectionSetting::Kind::Rtu);
    EXPECT_EQ(again.settings().liveConnectionOf(QStringLiteral("Press")).serialDevice,
        exe.filePath(QStringLiteral("no-such-tty")));
    EXPECT_EQ(QDir(projectPath(QStringLiteral("Line"))).entryList(QDir::Files),
        (QStringList { "ParGen.xml", "RCobDef.xml", "RInfoCob.xml", "TCobDef.xml", "TInfoCob.xml" }));
}

TEST_F(LiveRegisterMapTest, TheWriteDialogRefusesWhatIsNoRegisterValue)
{
    ASSERT_TRUE(window->FormShow());
    TFWriteRegister *dialog = window->writeDialog;
    const MapRegister reg201 = window->map().registers.at(rowOf(Direction::Transmit, 201));
    const struct {
        const char *typed;
        int value; // -1: refused
    } cases[] = {
        { "0", 0 },
        { "65535", 65535 },
        { "0xFFFF", 65535 },
        { " 0x1f ", 31 },
        { "0X00ab", 171 },
        { "007", 7 },
        { "", -1 },
        { "   ", -1 },
        { "65536", -1 },
        { "-1", -1 },
        { "+5", -1 },
        { "1.5", -1 },
        { "1 2", -1 },
        { "0x", -1 },
        { "0x10000", -1 },
        { "0x-1", -1 },
        { "12a", -1 },
        { "0b101", -1 },
        { "99999999999999999999", -1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        prompter.clear();
        dialog->FormShow(reg201, 5);
        dialog->setResult(QDialog::Rejected);
        dialog->E_Value->setText(QString::fromLatin1(c.typed));
        dialog->Btn_OKClick();
        if (c.value < 0) {
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
            EXPECT_EQ(prompter.errors(),
                QStringList { QStringLiteral("\"%1\" is not a register value: enter a whole number from 0 to 65535, "
                                             "or 0x0000 to 0xFFFF.")
                                  .arg(QString::fromLatin1(c.typed)) });
        } else {
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(dialog->value(), c.value);
            EXPECT_TRUE(prompter.errors().isEmpty());
        }
    }
    // The current value is offered; a register without Send on Write says so.
    dialog->FormShow(reg201, 4660);
    EXPECT_EQ(dialog->E_Value->text(), QStringLiteral("4660"));
    EXPECT_EQ(dialog->L_Send_Note->text(),
        QStringLiteral("Register 201 is not marked Send on Write: the value goes into frame 0x201, which the device "
                       "sends at its next timer or change."));
    // Without a connection a double-click asks nothing.
    window->writeRegisterAt(rowOf(Direction::Transmit, 201));
    EXPECT_FALSE(dialog->isVisible());
}

// A device the test scripts behind the window's Modbus plug-in: the one
// link the plug-in makes at a time answers each read with `read` and each
// write with `write` (no answer when unset: the write stays outstanding),
// and fails to connect with `refusal` when that is not empty.
struct DeviceScript {
    std::function<ModbusResult(const ReadRequest &)> read;
    std::optional<ModbusResult> write;
    Phrase refusal;
};

class ScriptedPluginLink;
DeviceScript *deviceScript = nullptr;
ScriptedPluginLink *currentLink = nullptr;

class ScriptedPluginLink : public ModbusPluginLink {
public:
    explicit ScriptedPluginLink(Events events)
        : m_events(std::move(events))
    {
        currentLink = this;
    }
    ~ScriptedPluginLink() override
    {
        if (currentLink == this)
            currentLink = nullptr;
    }

    void connectDevice() override
    {
        m_problem = deviceScript->refusal;
        tell(m_problem.isEmpty() ? ModbusLink::State::Connected : ModbusLink::State::Disconnected);
    }
    void disconnectDevice() override { drop(Phrase()); }
    QString target() const override { return QStringLiteral("scripted"); }
    Phrase problem() const override { return m_problem; }
    void read(const ReadRequest &request) override { m_events.readFinished(request, deviceScript->read(request)); }
    void writeRegister(quint16 address, quint16 value) override
    {
        if (const std::optional<ModbusResult> result = deviceScript->write)
            m_events.writeFinished(address, value, *result);
    }

    // The device goes away, saying `problem`.
    void drop(const Phrase &problem)
    {
        if (m_state == ModbusLink::State::Disconnected)
            return;
        m_problem = problem;
        tell(ModbusLink::State::Disconnected);
    }

private:
    void tell(ModbusLink::State state)
    {
        m_state = state;
        m_events.stateChanged(state);
    }

    Events m_events;
    ModbusLink::State m_state = ModbusLink::State::Disconnected;
    Phrase m_problem;
};

const ModbusPluginTable &scriptedModbusApi()
{
    static const ModbusPluginTable api { [](const ModbusEndpoint &,
                                             ModbusPluginLink::Events events) -> ModbusPluginLink * {
                                            return new ScriptedPluginLink(std::move(events));
                                        },
        [] { return QStringList(); } };
    return api;
}

// What the device's failures read like in the register column, the status
// line and the error box: in Italian for an Italian user, in today's English
// for an English one.
TEST_F(LiveRegisterMapTest, TheDevicesFailuresReadInTheUsersLanguage)
{
    ASSERT_TRUE(
        installShippedLanguageFiles(exe.path(), { QStringLiteral("English.lng"), QStringLiteral("Italiano.lng") }));
    DeviceScript script;
    deviceScript = &script;
    modbus = ModbusPlugin(&scriptedModbusApi());
    ASSERT_TRUE(window->FormShow());

    const auto answer = [](ModbusResult result) { return [result](const ReadRequest &) { return result; }; };
    const auto values = [](const ReadRequest &r) {
        return ModbusResult { ModbusResult::Status::Ok, 0, QList<quint16>(r.count, 0), {} };
    };
    const auto exception = [](int code) { return ModbusResult { ModbusResult::Status::Exception, code, {}, {} }; };
    const auto write = [this] {
        whenModal(window->writeDialog, [this] {
            window->writeDialog->E_Value->setText(QStringLiteral("5"));
            QTest::mouseClick(window->writeDialog->Btn_OK, Qt::LeftButton);
        });
        window->writeRegisterAt(rowOf(Direction::Transmit, 200));
    };
    enum class Where { ReadColumn, Status, ErrorBox };
    const struct {
        const char *what;
        std::function<ModbusResult(const ReadRequest &)> read;
        std::optional<ModbusResult> write;
        Phrase refusal;
        std::function<void()> act; // after the first poll
        Where where;
        QString italian;
        QString english;
    } cases[] = {
        { "no answer in time", answer({ ModbusResult::Status::TimeOut, 0, {}, {} }), {}, {}, {}, Where::ReadColumn,
            QStringLiteral("nessuna risposta in tempo"), QStringLiteral("time-out") },
        { "an exception the plan takes as it is", answer(exception(4)), {}, {}, {}, Where::ReadColumn,
            QStringLiteral("eccezione 4 (guasto del dispositivo)"),
            QStringLiteral("exception 4 (server device failure)") },
        { "an exception of no known name", answer(exception(9)), {}, {}, {}, Where::ReadColumn,
            QStringLiteral("eccezione 9 (sconosciuta)"), QStringLiteral("exception 9 (unknown)") },
        { "an address the device refuses", answer(exception(2)), {}, {}, {}, Where::ReadColumn,
            QStringLiteral("rifiutato dal dispositivo: eccezione 2 (indirizzo dati non ammesso)"),
            QStringLiteral("refused by the device: exception 2 (illegal data address)") },
        { "too few registers in the answer",
            [](const ReadRequest &r) {
                return ModbusResult { ModbusResult::Status::Ok, 0, QList<quint16>(r.count - 1, 0), {} };
            },
            {}, {}, {}, Where::ReadColumn, QStringLiteral("risposta errata: 2 registri invece di 3"),
            QStringLiteral("wrong answer: 2 registers instead of 3") },
        { "a failure without words", answer({ ModbusResult::Status::Error, 0, {}, {} }), {}, {}, {}, Where::ReadColumn,
            QStringLiteral("errore"), QStringLiteral("error") },
        { "the client library's own words stay as they are",
            answer({ ModbusResult::Status::Error, 0, {}, QStringLiteral("Invalid response") }), {}, {}, {},
            Where::ReadColumn, QStringLiteral("Invalid response"), QStringLiteral("Invalid response") },
        { "the connection lost during a read", answer({ ModbusResult::Status::ConnectionLost, 0, {}, {} }), {}, {}, {},
            Where::ReadColumn, QStringLiteral("connessione persa"), QStringLiteral("connection lost") },
        { "no connection", values, {}, Phrase::of(Txt::LiveNoConnectionWithin, 5000), {}, Where::Status,
            QStringLiteral("nessuna connessione entro 5000 ms"), QStringLiteral("no connection within 5000 ms") },
        { "a write the device refuses", values, exception(3), {}, write, Where::ErrorBox,
            QStringLiteral("Il registro 200 non \u00E8 stato scritto: eccezione 3 (valore dati non ammesso)"),
            QStringLiteral("Register 200 was not written: exception 3 (illegal data value)") },
        { "disconnected with a write outstanding", values, {}, {},
            [&] {
                write();
                window->Btn_DisconnectClick();
            },
            Where::ErrorBox, QStringLiteral("Il registro 200 non \u00E8 stato scritto: non inviato: disconnesso"),
            QStringLiteral("Register 200 was not written: not sent: disconnected") },
        { "the device gone with a write outstanding", values, {}, {},
            [&] {
                write();
                currentLink->drop(QStringLiteral("Remote host closed the connection"));
            },
            Where::ErrorBox, QStringLiteral("Il registro 200 non \u00E8 stato scritto: non inviato: connessione persa"),
            QStringLiteral("Register 200 was not written: not sent: connection lost") },
    };
    for (const bool italian : { true, false }) {
        workspace.settings().CurrentLanguage = italian ? QStringLiteral("Italiano") : QStringLiteral("English");
        strings.Load_Language(workspace.settings().CurrentLanguage, workspace.LanguageDir);
        mainForm->Change_Language();
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (italian ? " (Italian)" : " (English)"));
            script = { c.read, c.write, c.refusal };
            prompter.clear();
            ASSERT_TRUE(window->connectTo(tcp(1502)));
            const QString expected = italian ? c.italian : c.english;
            if (c.act) {
                ASSERT_TRUE(eventually([&] { return window->poller()->snapshot().polls > 0; }, 5000));
                c.act();
            }
            const auto shown = [&] {
                switch (c.where) {
                case Where::ReadColumn:
                    return cell(Direction::Receive, 100, TFRegisterMap::ColRead);
                case Where::Status:
                    return status();
                case Where::ErrorBox:
                    break;
                }
                return prompter.errors().value(0);
            };
            EXPECT_TRUE(eventually(
                [&] { return c.where == Where::Status ? shown().contains(expected) : shown() == expected; }, 5000))
                << shown().toStdString();
            window->Btn_DisconnectClick();
        }
    }
    window->reject();
    deviceScript = nullptr;
}

} // namespace

namespace {

// Not a check: the example's register map reading the simulator while a
// drive and a sensor talk on the bus, for the README, into the folder named
// by MELDWERK_SCREENSHOT_DIR (with the connection and write dialogs).
TEST_F(LiveRegisterMapTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("MELDWERK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "MELDWERK_SCREENSHOT_DIR is not set";
    const QString example = QStringLiteral("Pump station");
    const ConfigFolder project = makeProject(example);
    const QDir shipped(mw::test::sourceDir() + QStringLiteral("/resources/examples/") + example);
    for (const QString &name : shipped.entryList(QDir::Files))
        project.write(name, ConfigFolder(shipped.path()).read(name));
    // The master of the picture writes once: the value stays, where the
    // example's 100 ms would have it fall back to the Default Values.
    QByteArray parGen = project.read(QStringLiteral("ParGen.xml"));
    parGen.replace("<TO_ModReg>100</TO_ModReg>", "<TO_ModReg>0</TO_ModReg>");
    project.write(QStringLiteral("ParGen.xml"), parGen);
    workspace.openProject(example);
    const quint16 port = freePort();
    const quint16 busPort = freePort();
    auto sim = startSim(mw::test::simProgram(),
        { project.path(), QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--can"),
            QStringLiteral("virtualcan:") + virtualBus(busPort) });
    std::unique_ptr<QCanBusDevice> node(
        QCanBus::instance()->createDevice(QStringLiteral("virtualcan"), virtualBus(busPort)));
    ASSERT_TRUE(node && node->connectDevice());
    ASSERT_TRUE(eventually([&] { return node->state() == QCanBusDevice::ConnectedState; }, 5000));
    // Drive 1 turns up, drive 2 runs steady, the pressure wobbles: little
    // endian words on the drives, big endian on the sensor.
    int step = 0;
    const auto le = [](int v) { return QByteArray().append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto be = [](int v) { return QByteArray().append(char(v >> 8)).append(char(v & 0xFF)); };
    QTimer bus;
    QObject::connect(&bus, &QTimer::timeout, &bus, [&] {
        ++step;
        node->writeFrame(QCanBusFrame(0x181, le(0x0637) + le(1200 + 4 * step) + le(142 + step % 3)));
        node->writeFrame(QCanBusFrame(0x182, le(0x0637) + le(980) + le(87)));
        node->writeFrame(QCanBusFrame(0x281, be(4120 + (step * 7) % 11) + be(231)));
    });
    bus.start(100);

    ASSERT_TRUE(window->FormShow());
    window->resize(1500, 540);
    window->show();
    ASSERT_TRUE(window->connectTo(tcp(port)));
    ASSERT_TRUE(eventually([&] { return !cell(Direction::Receive, 1, TFRegisterMap::ColValue).isEmpty(); }, 10000));
    whenModal(window->writeDialog, [&] {
        window->writeDialog->E_Value->setText(QStringLiteral("1480"));
        window->writeDialog->grab().save(QDir(folder).filePath(QStringLiteral("live-write-register.png")));
        QTest::mouseClick(window->writeDialog->Btn_OK, Qt::LeftButton);
    });
    window->writeRegisterAt(rowOf(Direction::Transmit, 101));
    QTest::qWait(1500);
    window->TW_Registers->selectRow(rowOf(Direction::Receive, 0));
    // Right after a poll, so that the changes of the last one are marked.
    QEventLoop poll;
    QObject::connect(window->poller(), &LivePoller::pollFinished, &poll, &QEventLoop::quit);
    poll.exec();
    EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("register-map-live.png"))));
    bus.stop();
    window->Btn_DisconnectClick();
    whenModal(window->connectDialog,
        [&] { window->connectDialog->grab().save(QDir(folder).filePath(QStringLiteral("live-connect.png"))); });
    window->Btn_ConnectClick();
    node->disconnectDevice();
}

} // namespace
