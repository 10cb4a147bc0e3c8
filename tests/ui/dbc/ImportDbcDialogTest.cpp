/*
 * Drives the DBC import dialog from the extended receive frame table of project Hall, which starts
 * with frame 0x100 in row 1 and register 101 mapped to it. importWith arms a zero timer before
 * clicking Import DBC..., so its callback finds the import dialog once it is up, acts on it, and
 * rejects it if the callback left it open. The tests then check the table, the prompter's recorded
 * messages and, after the table's OK or Cancel, the project's RCobDef.xml and RInfoCob.xml.
 */
#include "ui/support/ShellFixture.h"

#include "dbc/TFImportDbc.h"
#include "frames/FrameTableDialog.h"
#include "support/ShippedLanguage.h"
#include "support/TestPaths.h"
#include "widgets/ImageButton.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

using namespace mw;
using namespace mw::test;

namespace {

// Lists four messages, one of them 12 bytes long, which the tests expect to be shown but unticked
// and disabled.
const QString NetworkDbc = mw::test::fixturesDir() + QStringLiteral("/dbc/network.dbc");

class ImportDbcDialogTest : public ShellFixture {
protected:
    void SetUp() override
    {
        // Row 1 of the receive table and index 101 are already taken, so imported frames must
        // start at row 2 and new registers must step over 101.
        ConfigFolder folder = makeProject(QStringLiteral("Hall"));
        // The tests expect the 29-bit BatteryPack to be importable with CANType 1.
        folder.parGen("<Select_Device>DEVICE WITH ETHERNET PORT</Select_Device><CANType>1</CANType>");
        folder.receiveFrames(R"x(<row CobID="0x100" CobType="2.0A (11 bits)" Dimensin="2" Mnemonic="Old"/>)x");
        folder.receiveMapping(R"x(<row Index="101" NrPdo="1" PosComp="2"/>)x");
        rememberProject(QStringLiteral("Hall"));
        start();
    }

    // Reads below PROJECTS/Hall through exe, so read("RCobDef.xml") gives the project's receive
    // frame file.
    QByteArray read(const QString &name) const { return exe.read(QStringLiteral("PROJECTS/Hall/") + name); }

    FrameTableDialog *receiveTable() const
    {
        // qobject_cast gives null when the dialog is of another class, so every test here depends
        // on it being a FrameTableDialog.
        return qobject_cast<FrameTableDialog *>(mainForm->dialog(Dialog::TFReceiveCANFrames_K));
    }

    // Clicks Import DBC... in `table` and runs `inImport` in the import
    // dialog once it is up; it is cancelled afterwards if still open.
    static void importWith(FrameTableDialog *table, std::function<void(TFImportDbc *)> inImport)
    {
        // Armed before the click: the timer fires on a later turn of the event loop, once the
        // click has brought the import dialog up. With the table as its context, the timer is
        // dropped if the table goes away first.
        QTimer::singleShot(0, table, [table, inImport] {
            auto *import = table->findChild<TFImportDbc *>();
            // A fatal assertion here returns only from this lambda, so inImport is skipped while
            // the failure is still recorded.
            ASSERT_NE(import, nullptr);
            inImport(import);
            // Rejecting a dialog the callback left open lets the click, and with it the test,
            // carry on.
            if (import->isVisible())
                import->reject();
        });
        QTest::mouseClick(table->Btn_Import_DBC, Qt::LeftButton);
    }
};

TEST_F(ImportDbcDialogTest, ImportsTickedMessagesAndTheirRegistersWithTheTablesOk)
{
    FrameTableDialog *d = receiveTable();
    // The prompter answers the file question with the fixture, without showing a file dialog.
    prompter.fileAnswers = { NetworkDbc };
    whenModal(d, [&] {
        EXPECT_EQ(d->Btn_Import_DBC->accessibleName(), "Import DBC...");
        importWith(d, [&](TFImportDbc *import) {
            QTreeWidget *list = import->LV_Messages;
            // Four messages: three ticked and enabled, and the 12-byte FdFrame unticked and
            // disabled. Each row is compared by identifier, type, length, name, tick and enabled
            // state.
            ASSERT_EQ(list->topLevelItemCount(), 4);
            QStringList rows;
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *item = list->topLevelItem(i);
                rows << QStringList { item->text(0), item->text(1), item->text(2), item->text(3),
                    item->checkState(0) == Qt::Checked ? "ticked" : "unticked",
                    item->flags().testFlag(Qt::ItemIsEnabled) ? "enabled" : "disabled" }
                            .join(u' ');
            }
            EXPECT_EQ(rows,
                (QStringList { "0x181 11-bit 8 EngineStatus ticked enabled",
                    "0x18FEF1FE 29-bit 8 BatteryPack ticked enabled", "0x500 11-bit 8 Diagnostics ticked enabled",
                    "0x600 11-bit 12 FdFrame unticked disabled" }));
            EXPECT_TRUE(list->topLevelItem(3)->text(4).contains("CAN FD"));
            // Unticking Diagnostics leaves EngineStatus and BatteryPack, so exactly two frames are
            // appended.
            list->topLevelItem(2)->setCheckState(0, Qt::Unchecked); // not Diagnostics
            // Start index stays disabled until Map signals is ticked by a real mouse click.
            EXPECT_FALSE(import->SE_StartIndex->isEnabled());
            QTest::mouseClick(import->CB_MapSignals, Qt::LeftButton);
            EXPECT_TRUE(import->SE_StartIndex->isEnabled());
            import->SE_StartIndex->setValue(100);
            QTest::mouseClick(import->Btn_OK, Qt::LeftButton);
        });
        // Appended after the last frame, not yet saved.
        EXPECT_EQ(d->table().grid().cell(2, 1), "0x181");
        // Rows 2 and 3 follow the existing 0x100. The 29-bit message gets the 2.0B type, and row 4
        // stays empty because Diagnostics was unticked and FdFrame cannot be ticked.
        EXPECT_EQ(d->table().grid().cell(3, 1), "0x18FEF1FE");
        EXPECT_EQ(d->table().grid().cell(3, 2), "2.0B (29 bits)");
        EXPECT_EQ(d->table().grid().cell(4, 1), "");
        // Nothing reaches the file before the table's own OK.
        EXPECT_FALSE(read("RCobDef.xml").contains("0x181"));
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(d->exec(), QDialog::Accepted);

    ASSERT_GE(prompter.openFileDirs.size(), 1);
    // The open-file dialog starts in the project's folder.
    EXPECT_EQ(QDir::cleanPath(prompter.openFileDirs.first()), QDir::cleanPath(projectPath("Hall")));
    ASSERT_GE(prompter.calls.size(), 3);
    // calls[1] is the summary. From start index 100, the five registers are 100, 102 and 103 on
    // frame 2 and 104 and 105 on frame 3, because 101 belongs to frame 1.
    EXPECT_TRUE(prompter.calls[1].text.contains("2 frame(s) appended, 5 register(s) proposed"))
        << prompter.calls[1].text.toStdString();
    // The refused 12-byte message is named in the same summary.
    EXPECT_TRUE(prompter.calls[1].text.contains("0x600 FdFrame")) << prompter.calls[1].text.toStdString();

    // The existing row is written back with defaults for the attributes it lacked, followed by the
    // two new rows.
    EXPECT_EQ(read("RCobDef.xml"),
        R"x(<COBID><row CobID="0x100" CobType="2.0A (11 bits)" Dimensin="2" TimeOut_Time="0" TimeOut="N" RTR="N" TimeRTR="" DefaultValues="" Mnemonic="Old"/>)x"
        R"x(<row CobID="0x181" CobType="2.0A (11 bits)" Dimensin="8" TimeOut_Time="0" TimeOut="N" RTR="N" TimeRTR="" DefaultValues="" Mnemonic="EngineStatus"/>)x"
        R"x(<row CobID="0x18FEF1FE" CobType="2.0B (29 bits)" Dimensin="8" TimeOut_Time="0" TimeOut="N" RTR="N" TimeRTR="" DefaultValues="" Mnemonic="BatteryPack"/>)x"
        R"x(</COBID><!--SW_VERSION = 2.001-->)x");
    // 101 was in use; the new registers step over it.
    EXPECT_EQ(read("RInfoCob.xml"),
        R"x(<RInfoCob><row Index="101" NrPdo="1" PosComp="2"/><row Index="100" NrPdo="2" PosComp="33"/>)x"
        R"x(<row Index="102" NrPdo="2" PosComp="3"/><row Index="103" NrPdo="2" PosComp="4"/>)x"
        R"x(<row Index="104" NrPdo="3" PosComp="18"/><row Index="105" NrPdo="3" PosComp="52"/>)x"
        R"x(</RInfoCob><!--SW_VERSION = 2.001-->)x");
}

TEST_F(ImportDbcDialogTest, CancellingTheTableDropsTheImportedRowsAndRegisters)
{
    FrameTableDialog *d = receiveTable();
    // The files as they were before the import, to compare with after Cancel.
    const QByteArray frames = read("RCobDef.xml");
    const QByteArray mapping = read("RInfoCob.xml");
    prompter.fileAnswers = { NetworkDbc };
    whenModal(d, [&] {
        importWith(d, [&](TFImportDbc *import) {
            import->CB_MapSignals->setChecked(true);
            QTest::mouseClick(import->Btn_OK, Qt::LeftButton);
        });
        // All three enabled messages stay ticked here, so Diagnostics lands in row 4.
        EXPECT_EQ(d->table().grid().cell(4, 1), "0x500");
        QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    });
    EXPECT_EQ(d->exec(), QDialog::Rejected);
    // Cancel leaves both files byte for byte as they were.
    EXPECT_EQ(read("RCobDef.xml"), frames);
    EXPECT_EQ(read("RInfoCob.xml"), mapping);
    // The next opening starts from the files again, without the proposals.
    whenModal(d, [&] { QTest::mouseClick(d->Btn_OK, Qt::LeftButton); });
    // OK on an untouched table rewrites the mapping unchanged, so the cancelled proposals did not
    // survive the reopening.
    EXPECT_EQ(d->exec(), QDialog::Accepted);
    EXPECT_EQ(read("RInfoCob.xml"), mapping);
}

TEST_F(ImportDbcDialogTest, ASecondImportBeforeTheTablesOkAddsNothing)
{
    FrameTableDialog *d = receiveTable();
    // One file answer for each round.
    prompter.fileAnswers = { NetworkDbc, NetworkDbc };
    whenModal(d, [&] {
        for (int round = 0; round < 2; ++round) {
            importWith(d, [&](TFImportDbc *import) {
                import->CB_MapSignals->setChecked(true);
                import->SE_StartIndex->setValue(100);
                QTest::mouseClick(import->Btn_OK, Qt::LeftButton);
            });
        }
        // Six registers after two rounds: the first round proposed all of them and the second
        // none.
        EXPECT_EQ(d->table().pendingRegisterCount(), 6);
        QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    });
    d->exec();
    const QString all = prompter.allSaid();
    // The second round finds every frame and register already present and names the clash, for
    // example register 100 on byte 1 of frame 2.
    EXPECT_TRUE(all.contains("3 frame(s) appended, 6 register(s) proposed")) << all.toStdString();
    EXPECT_TRUE(all.contains("0 frame(s) appended, 0 register(s) proposed")) << all.toStdString();
    EXPECT_TRUE(all.contains("0x181 EngineStatus.Speed: byte 1 of frame 2 already carries register 100"))
        << all.toStdString();
}

// A statement or message that cannot be read costs only itself: the other
// messages are listed and appended, and the summary names the loss with its line.
TEST_F(ImportDbcDialogTest, WhatCannotBeReadIsNamedInTheSummary)
{
    const QString fixtures = mw::test::fixturesDir() + QStringLiteral("/dbc/");
    struct Case {
        QString file;
        QStringList rows; // identifier, name, ticked or not
        QString skipped;
    };
    // Each case holds the file, the rows the list should show, and the text that should follow
    // Skipped: in the summary.
    const Case cases[] = {
        { fixtures + "value-table-without-semicolon.dbc", { "0x181 EngineStatus ticked", "0x500 DashInfo ticked" },
            "VAL_ statement (line 25), not read: expected \";\" at the end of the statement that starts on line 25" },
        { fixtures + "signal-longer-than-any-message.dbc",
            { "0x181 EngineStatus ticked", "0x600 LoggerDump unticked", "0x18FEF1FE BatteryPack ticked" },
            "0x600 LoggerDump (line 20): its signal Dump (line 22) is 13824 bits long from bit 8, which no CAN "
            "message holds" },
    };
    FrameTableDialog *d = receiveTable();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Each case starts from an empty record, so allSaid holds only that case's messages.
        prompter.clear();
        prompter.fileAnswers = { c.file };
        QStringList rows;
        whenModal(d, [&] {
            importWith(d, [&](TFImportDbc *import) {
                for (int i = 0; i < import->LV_Messages->topLevelItemCount(); ++i) {
                    const QTreeWidgetItem *item = import->LV_Messages->topLevelItem(i);
                    rows << QStringList { item->text(0), item->text(3),
                        item->checkState(0) == Qt::Checked ? "ticked" : "unticked" }
                                .join(u' ');
                }
                QTest::mouseClick(import->Btn_OK, Qt::LeftButton);
            });
            QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
        });
        d->exec();
        // Joined into one string, so a failure prints both lists in full.
        EXPECT_EQ(rows.join(u'\n').toStdString(), c.rows.join(u'\n').toStdString());
        const QString all = prompter.allSaid();
        // Both cases end with two frames: the two readable messages in the first case, and in the
        // second the three listed minus the overlong LoggerDump, which is unticked.
        EXPECT_TRUE(all.contains("2 frame(s) appended")) << all.toStdString();
        EXPECT_TRUE(all.contains("Skipped:\n" + c.skipped)) << all.toStdString();
    }
}

TEST_F(ImportDbcDialogTest, AFileWithoutMessagesSaysSo)
{
    FrameTableDialog *d = receiveTable();
    // A VERSION line and a BU_ line, but no BO_ message.
    const QString empty = exe.write(QStringLiteral("empty.dbc"), "VERSION \"\"\nBU_: A\n");
    prompter.fileAnswers = { empty };
    whenModal(d, [&] {
        importWith(d, [&](TFImportDbc *) { ADD_FAILURE() << "the dialog opened"; });
        QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    });
    d->exec();
    // Only two calls, the second being the error that names the file; the import dialog never
    // opens.
    ASSERT_EQ(prompter.calls.size(), 2);
    EXPECT_EQ(prompter.calls[1].kind, RecordingPrompter::Kind::Error);
    EXPECT_EQ(prompter.calls[1].text, "no message in " + QDir::toNativeSeparators(empty));
}

TEST_F(ImportDbcDialogTest, SpeaksTheUsersLanguage)
{
    // Loads the shipped Italian texts before any dialog speaks.
    ASSERT_TRUE(test::loadShippedLanguage(strings, QStringLiteral("Italiano")));
    // Line 2 lacks the message length: the dialog does not open.
    const QString broken = exe.write(QStringLiteral("broken.dbc"), "VERSION \"\"\nBO_ 256 M: x\n");
    FrameTableDialog *d = receiveTable();
    // The first answer is taken by the bare click below, the second by importWith.
    prompter.fileAnswers = { broken, NetworkDbc };
    QString type;
    QString refusal;
    whenModal(d, [&] {
        // The broken file cannot be read, so no import dialog opens and only an error is reported.
        QTest::mouseClick(d->Btn_Import_DBC, Qt::LeftButton);
        importWith(d, [&](TFImportDbc *import) {
            // Row 1 is BatteryPack, so its type column shows the Italian for 29-bit. Row 3 is
            // FdFrame, whose tooltip in column 4 gives the refusal.
            type = import->LV_Messages->topLevelItem(1)->text(1);
            refusal = import->LV_Messages->topLevelItem(3)->toolTip(4);
            import->CB_MapSignals->setChecked(true);
            QTest::mouseClick(import->Btn_OK, Qt::LeftButton);
        });
        QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    });
    d->exec();
    const QString all = prompter.allSaid();

    const struct {
        const char *what;
        QString text;
        QString italian;
    } cases[] = {
        { "read error", all,
            QStringLiteral("Errore nel file \"%1\" alla riga 2, colonna 12: atteso: la lunghezza del messaggio (DLC), "
                           "trovato: \"x\"")
                .arg(QDir::toNativeSeparators(broken)) },
        { "type column", type, QStringLiteral("29 bit") },
        { "refused message", refusal, QStringLiteral("la sua lunghezza di 12 byte supera 8 (un frame CAN FD)") },
        { "skipped message", all,
            QStringLiteral("0x600 FdFrame (riga 35): la sua lunghezza di 12 byte supera 8 (un frame CAN FD)") },
        { "skipped signal", all, QStringLiteral("0x500 Diagnostics.Voltage: un segnale multiplexato") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.text.contains(c.italian)) << c.text.toStdString();
    }
    // No English text may be left over from the reader's error or from the signal checks.
    EXPECT_FALSE(all.contains(QStringLiteral("expected")) || all.contains(QStringLiteral("multiplexed")))
        << all.toStdString();
}

} // namespace

namespace {

// Not a check: saves pictures of the import dialog and of the table after
// the import into the folder named by MELDWERK_SCREENSHOT_DIR.
TEST_F(ImportDbcDialogTest, Screenshot)
{
    // Skipped unless a folder is named, so a normal run saves nothing.
    const QString folder = qEnvironmentVariable("MELDWERK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "MELDWERK_SCREENSHOT_DIR is not set";
    FrameTableDialog *d = receiveTable();
    prompter.fileAnswers = { NetworkDbc };
    whenModal(d, [&] {
        importWith(d, [&](TFImportDbc *import) {
            import->CB_MapSignals->setChecked(true);
            import->SE_StartIndex->setValue(100);
            // A short wait lets the dialog lay itself out and paint before grab().
            QTest::qWait(20);
            EXPECT_TRUE(import->grab().save(QDir(folder).filePath(QStringLiteral("import-dbc.png"))));
            QTest::mouseClick(import->Btn_OK, Qt::LeftButton);
        });
        QTest::qWait(20);
        EXPECT_TRUE(d->grab().save(QDir(folder).filePath(QStringLiteral("import-dbc-table.png"))));
    });
    d->exec();
}

} // namespace
