/*
 * Drives the EDS/DCF import dialog from project Line's transmit and receive frame tables.
 * importWith arms a zero timer before clicking Import EDS/DCF..., so its callback acts on the
 * import dialog once it is up and rejects it if it is still open. pdoRows flattens the PDO list
 * for comparison. The tests check what the list shows for a DCF and an EDS, that one import is one
 * undo step, how bad node ids and unreadable files are reported, and what is written after the
 * table's OK.
 */
#include "ui/support/ShellFixture.h"

#include "eds/TFImportEds.h"
#include "frames/FrameTableDialog.h"
#include "support/QtPrinters.h"
#include "support/ShippedLanguage.h"
#include "support/TestPaths.h"
#include "widgets/ImageButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

using namespace mw;
using namespace mw::test;

namespace {

QString edsDialogFixture(const char *name)
{
    // For example, edsDialogFixture("drive.eds") gives <fixtures>/eds/drive.eds.
    return mw::test::fixturesDir() + QStringLiteral("/eds/") + QLatin1String(name);
}

class ImportEdsDialogTest : public ShellFixture {
protected:
    void SetUp() override
    {
        // No CANType is set, and the tests expect 11-bit frames, with 29-bit PDOs left out.
        ConfigFolder folder = makeProject(QStringLiteral("Line"));
        folder.parGen("<Select_Device>DEVICE WITH ETHERNET PORT</Select_Device>");
        rememberProject(QStringLiteral("Line"));
        start();
    }

    // Reads below PROJECTS/Hall... no: below PROJECTS/Line through exe, for example the project's
    // TCobDef.xml.
    QByteArray read(const QString &name) const { return exe.read(QStringLiteral("PROJECTS/Line/") + name); }

    FrameTableDialog *table(Dialog which) const { return qobject_cast<FrameTableDialog *>(mainForm->dialog(which)); }

    // Clicks Import EDS/DCF... in `table` and runs `inImport` in the import
    // dialog once it is up; it is cancelled afterwards if still open.
    static void importWith(FrameTableDialog *table, std::function<void(TFImportEds *)> inImport)
    {
        // Armed before the click, so it runs once the click has brought the import dialog up. With
        // the table as its context, the timer is dropped if the table goes away first.
        QTimer::singleShot(0, table, [table, inImport] {
            auto *import = table->findChild<TFImportEds *>();
            // A fatal assertion returns only from this lambda, so inImport is skipped.
            ASSERT_NE(import, nullptr);
            inImport(import);
            if (import->isVisible())
                import->reject();
        });
        QTest::mouseClick(table->Btn_Import_EDS, Qt::LeftButton);
    }

    static QStringList pdoRows(const TFImportEds *import)
    {
        QStringList rows;
        for (int i = 0; i < import->LV_Pdos->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = import->LV_Pdos->topLevelItem(i);
            // Builds one string per PDO row from columns 0, 1, 3, 4 and 6 plus tick and enabled
            // state, joined by |. An empty column leaves two bars together, as in
            // RPDO1|0x203|1|event-driven (255)||ticked|enabled.
            rows << QStringList { item->text(0), item->text(1), item->text(3), item->text(4), item->text(6),
                item->checkState(0) == Qt::Checked ? "ticked" : "unticked",
                item->flags().testFlag(Qt::ItemIsEnabled) ? "enabled" : "disabled" }
                        .join(u'|');
        }
        return rows;
    }
};

TEST_F(ImportEdsDialogTest, TransmitTableGetsTheNmtStartAndTheDevicesReceivePdosInOneUndoStep)
{
    FrameTableDialog *d = table(Dialog::TFTransmitCANFrames_K);
    prompter.fileAnswers = { edsDialogFixture("io-module.dcf") };
    whenModal(d, [&] {
        EXPECT_EQ(d->Btn_Import_EDS->accessibleName(), "Import EDS/DCF...");
        importWith(d, [&](TFImportEds *import) {
            // Every control can be found by its role and name.
            const QList<std::pair<QWidget *, const char *>> named {
                { import->LV_Pdos, "PDOs" },
                { import->E_Nodes, "Node ids" },
                { import->CB_MapRegisters, "Map objects to registers" },
                { import->SE_StartIndex, "Start index" },
                { import->CB_NmtStart, "NMT start every" },
                { import->SE_NmtPeriod, "NMT start period in ms" },
                { import->Btn_OK, "OK" },
                { import->Btn_Cancel, "Cancel" },
            };
            // Each control needs an object name and the accessible name listed above.
            for (const auto &[widget, name] : named) {
                EXPECT_FALSE(widget->objectName().isEmpty());
                EXPECT_EQ(widget->accessibleName(), QString::fromUtf8(name)) << widget->objectName().toStdString();
            }
            // The label's buddy lets its shortcut move the focus to the node field.
            EXPECT_EQ(import->L_Nodes->buddy(), import->E_Nodes);
            // The DCF's node, and only what the device receives.
            EXPECT_EQ(import->E_Nodes->text(), "3");
            // The node comes from the DCF. A transmit table lists only the device's receive PDOs,
            // here RPDO1 of node 3 at 0x203, ticked.
            EXPECT_EQ(pdoRows(import), (QStringList { "RPDO1|0x203|1|event-driven (255)||ticked|enabled" }));
            // On the transmit side the NMT start option is shown and ticked from the start.
            EXPECT_TRUE(import->CB_NmtStart->isVisible());
            EXPECT_TRUE(import->CB_NmtStart->isChecked());
            import->CB_MapRegisters->setChecked(true);
            import->SE_StartIndex->setValue(10);
            import->SE_NmtPeriod->setValue(250);
            // Registers start at index 10, and NMT start repeats every 250 ms.
            QTest::mouseClick(import->Btn_OK, Qt::LeftButton);
        });
        // Row 1 is the NMT start frame with default values 1,3, and row 2 is the PDO with default
        // 165.
        EXPECT_EQ(d->table().grid().cell(1, 1), "0x000");
        EXPECT_EQ(d->table().grid().cell(1, 8), "1,3");
        EXPECT_EQ(d->table().grid().cell(2, 1), "0x203");
        EXPECT_EQ(d->table().grid().cell(2, 8), "165");
        // One undo step takes both rows and the register away, redo brings them back.
        d->undoAction()->trigger();
        // After undo, the rows and the pending register are gone together.
        EXPECT_EQ(d->table().grid().cell(1, 1), "");
        EXPECT_EQ(d->table().pendingRegisterCount(), 0);
        d->redoAction()->trigger();
        EXPECT_EQ(d->table().grid().cell(2, 1), "0x203");
        EXPECT_EQ(d->table().pendingRegisterCount(), 1);
        QTest::mouseClick(d->Btn_OK, Qt::LeftButton);
    });
    EXPECT_EQ(d->exec(), QDialog::Accepted);

    const QString all = prompter.allSaid();
    // The summary describes both rows and the register, and says nothing is saved yet.
    EXPECT_TRUE(all.contains("transmit frame 1: 0x000 2.0A (11 bits), 2 byte(s), NMT start N3\n  NMT start \"1,3\" "
                             "every 250 ms"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("register 10 on transmit frame 2 (byte 1): RPDO1 of node 3, 0x6200sub1 Outputs 1-8"))
        << all.toStdString();
    EXPECT_TRUE(all.contains("Nothing is saved before the frame table's OK.")) << all.toStdString();
    // The NMT frame is timed at the chosen 250 ms; the PDO frame is sent on change.
    EXPECT_EQ(read("TCobDef.xml"),
        R"x(<COBID><row CobID="0x000" CobType="2.0A (11 bits)" Dimensin="2" RTR="N" OnChange="N" OnTimer="Y" Timer="250" DefaultValues="1,3" Mnemonic="NMT start N3"/>)x"
        R"x(<row CobID="0x203" CobType="2.0A (11 bits)" Dimensin="1" RTR="N" OnChange="Y" OnTimer="N" Timer="0" DefaultValues="165" Mnemonic="IO 16DI/8DO N3 RPDO1"/></COBID>)x");
    // Register 10 sits on frame 2 at position 1.
    EXPECT_EQ(read("TInfoCob.xml"),
        R"x(<TInfoCob><row Index="10" NrPdo="2" PosComp="1" Send_on_Write="0"/></TInfoCob><!--SW_VERSION = 2.001-->)x");
}

TEST_F(ImportEdsDialogTest, ReceiveTableListsTheDevicesTransmitPdosForTheNodesTyped)
{
    FrameTableDialog *d = table(Dialog::TFReceiveCANFrames_K);
    prompter.fileAnswers = { edsDialogFixture("drive.eds") };
    whenModal(d, [&] {
        importWith(d, [&](TFImportEds *import) {
            // The receive side offers no NMT start.
            EXPECT_FALSE(import->CB_NmtStart->isVisible());
            const QStringList rows = pdoRows(import);
            ASSERT_EQ(rows.size(), 13);
            // TPDO1's identifier follows node 1 as 0x181. TPDO2 needs a SYNC frame and TPDO3 is
            // switched off by bit 31 of its COB-ID, so both are unticked and disabled.
            EXPECT_EQ(rows[0], "TPDO1|0x181|6|event-driven (255)||ticked|enabled");
            EXPECT_EQ(rows[1], "TPDO2|0x281|2|synchronous (1)|needs a SYNC frame|unticked|disabled");
            EXPECT_EQ(rows[2],
                "TPDO3|0x380||event-driven (255)|TPDO3: not used (COB-ID 0x80000380 has bit 31 "
                "set)|unticked|disabled");
            // Another node: the identifiers follow, the ticks stay.
            import->LV_Pdos->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
            import->E_Nodes->setText("7, 8");
            import->refreshPdos();
            // With nodes 7 and 8, TPDO1 moves to 0x187, and the tick removed from row 4 survives
            // the refresh.
            EXPECT_TRUE(pdoRows(import)[0].startsWith("TPDO1|0x187|"));
            EXPECT_EQ(import->LV_Pdos->topLevelItem(3)->checkState(0), Qt::Unchecked);
            // A node id out of range keeps the dialog open.
            import->E_Nodes->setText("7,200");
            // 200 is above 127, so OK reports the list and keeps the dialog open.
            QTest::mouseClick(import->Btn_OK, Qt::LeftButton);
            EXPECT_TRUE(import->isVisible());
            import->E_Nodes->setText("7,8");
            QTest::mouseClick(import->Btn_OK, Qt::LeftButton);
        });
        QStringList ids;
        // Collects the identifiers of the first rows up to the first empty cell, at most 8 of
        // them.
        for (int r = 1; r <= 8 && !d->table().grid().cell(r, 1).isEmpty(); ++r)
            ids << d->table().grid().cell(r, 1);
        // TPDO4 unticked; TPDO9 is 29-bit in an 11-bit configuration.
        EXPECT_EQ(ids, (QStringList { "0x187", "0x1C7", "0x3D0", "0x188", "0x1C8" }));
        QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    });
    d->exec();
    const QString all = prompter.allSaid();
    // The refused node list is quoted as typed.
    EXPECT_TRUE(all.contains("Node ids: \"7,200\" is not a list of different node ids from 1 to 127"))
        << all.toStdString();
    // The second node's TPDO13 has the first one's constant identifier.
    EXPECT_TRUE(all.contains("skipped: TPDO13 of node 8 0x3D0: TPDO13 of node 7 has the same identifier"))
        << all.toStdString();
}

TEST_F(ImportEdsDialogTest, AFileThatCannotBeReadSaysWhereAndChangesNothing)
{
    FrameTableDialog *d = table(Dialog::TFReceiveCANFrames_K);
    // The third line opens a section and never closes its bracket.
    const QString broken = exe.write(QStringLiteral("broken.eds"), "[DeviceInfo]\nProductName=X\n[1800sub1\n");
    prompter.fileAnswers = { broken };
    whenModal(d, [&] {
        importWith(d, [&](TFImportEds *) { ADD_FAILURE() << "the dialog opened"; });
        // A refused file leaves the undo stack empty.
        EXPECT_EQ(d->undoStack()->count(), 0);
        QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    });
    d->exec();
    // Two calls, the second being the error with file and line.
    ASSERT_EQ(prompter.calls.size(), 2);
    EXPECT_EQ(prompter.calls[1].kind, RecordingPrompter::Kind::Error);
    EXPECT_EQ(prompter.calls[1].text,
        QStringLiteral("Error in the file \"%1\" at line 3: a section name without its "
                       "closing \"]\"")
            .arg(QDir::toNativeSeparators(broken)));
}

} // namespace

namespace {

// Not a check: saves pictures of the import dialog and of the table after
// the import into the folder named by MELDWERK_SCREENSHOT_DIR.
TEST_F(ImportEdsDialogTest, Screenshot)
{
    const QString folder = qEnvironmentVariable("MELDWERK_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "MELDWERK_SCREENSHOT_DIR is not set";
    // Both sides, each importing drive.eds for node 5 with registers from index 100.
    for (const Dialog which : { Dialog::TFTransmitCANFrames_K, Dialog::TFReceiveCANFrames_K }) {
        FrameTableDialog *d = table(which);
        const QString side = which == Dialog::TFReceiveCANFrames_K ? "receive" : "transmit";
        prompter.fileAnswers = { edsDialogFixture("drive.eds") };
        whenModal(d, [&] {
            importWith(d, [&](TFImportEds *import) {
                import->E_Nodes->setText("5");
                import->refreshPdos();
                import->CB_MapRegisters->setChecked(true);
                import->SE_StartIndex->setValue(100);
                QTest::qWait(20);
                EXPECT_TRUE(import->grab().save(QDir(folder).filePath("import-eds-" + side + ".png")));
                QTest::mouseClick(import->Btn_OK, Qt::LeftButton);
            });
            // The pause lets the table repaint with the new rows before grab().
            QTest::qWait(20);
            EXPECT_TRUE(d->grab().save(QDir(folder).filePath("import-eds-" + side + "-table.png")));
            QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
        });
        d->exec();
    }
}

} // namespace
