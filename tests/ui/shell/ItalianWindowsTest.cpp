/*
 * Checks that the feature windows, prompts, undo step names, update messages and import summaries
 * read in Italian. It covers three starts: in Italian, in English followed by a switch while
 * windows are open, and with a language file that has no keyed entries. The fixture installs the
 * shipped English and Italian files and a project named Line. startIn writes the settings file,
 * starts the program, fetches five dialogs through mainForm->dialog and keeps the register map
 * shown. shown() pairs each place with a reader lambda and its expected Italian text, and
 * expectItalian calls every reader at check time. A language switch always goes in the same order:
 * set CurrentLanguage, reload the string table, then call Change_Language.
 */
#include "ui/support/ShellFixture.h"

#include "frames/FrameTableDialog.h"
#include "frames/TextGridView.h"
#include "localization/StringTable.h"
#include "mapping/MappingCsv.h"
#include "mapping/MappingDialog.h"
#include "report/TFLiveConnect.h"
#include "report/TFRegisterMap.h"
#include "support/QtPrinters.h"
#include "support/ShippedLanguage.h"
#include "support/SrecWriter.h"
#include "update/ProgramBusyWindow.h"
#include "update/TFBootTCP.h"
#include "update/TFModifyFileSx.h"
#include "update/UpdateTools.h"
#include "widgets/FindBar.h"
#include "widgets/ImageButton.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

#include <functional>

using namespace mw;
using namespace mw::test;

// The texts of a widget's context menu, separators left out.
static QString menuTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QAction *action : widget->actions()) {
        // Skipping separators keeps only named actions in the joined string.
        if (!action->isSeparator())
            texts << action->text();
    }
    // Joining with '|' lets a whole menu compare as one string, e.g. "Annulla|Ripeti|Trova" for a
    // menu of three actions.
    return texts.join(u'|');
}

namespace {

// The windows of the program's own features, in Italian: the shipped Italian
// file carries their texts as keyed entries, and a language change reaches
// every open window.
class ItalianWindowsTest : public ShellFixture {
protected:
    // Runs before each test body, so every test starts with both shipped language files and the
    // Line project on disk.
    ItalianWindowsTest()
    {
        installShippedLanguageFiles(exe.path(), { QStringLiteral("English.lng"), QStringLiteral("Italiano.lng") });
        writeLineConfiguration(makeProject(QStringLiteral("Line")));
    }

    void startIn(const QByteArray &language)
    {
        // The settings name Line as the last project and the given language as the last one, so
        // start() opens the project and loads that language by itself.
        exe.write(QStringLiteral("Meldwerk.xml"),
            "<Conf_Settings><lastproj><projectname>Line</projectname></lastproj><lastlang><language>" + language
                + "</language></lastlang><lastinternet><enable_internet>0</enable_internet></lastinternet>"
                  "</Conf_Settings>");
        start();
        // Confirms the start took the language from the written settings.
        ASSERT_EQ(workspace.settings().CurrentLanguage, QString::fromLatin1(language));
        // dialog() hands back the dialog for an id, making it if needed, so all five windows exist
        // before any language change and receive its broadcast.
        map = qobject_cast<TFRegisterMap *>(mainForm->dialog(Dialog::TFRegisterMap));
        firmware = qobject_cast<TFModifyFileSx *>(mainForm->dialog(Dialog::TFModifyFileSx));
        boot = qobject_cast<TFBootTCP *>(mainForm->dialog(Dialog::TFBootTCP));
        frameTable = qobject_cast<FrameTableDialog *>(mainForm->dialog(Dialog::TFTransmitCANFrames_K));
        mapping = qobject_cast<MappingDialog *>(mainForm->dialog(Dialog::TFDefineTraCAN));
        // A failed qobject_cast yields null, so this stops the test both for a missing dialog and
        // for one of an unexpected class.
        ASSERT_TRUE(map && firmware && boot && frameTable && mapping);
        // The map is open while the language changes.
        ASSERT_TRUE(map->FormShow());
        // The readers index rows 0 and 1 of the map's tables, so FormShow must have succeeded
        // before any of them runs.
        map->show();
    }

    // One checked text: `text` reads the current value when called, and `part` switches the check
    // from equality to a substring test.
    struct Shown {
        const char *what;
        std::function<QString()> text;
        QString italian; // the whole text, or a part of it with `part`
        // No entry in shown() sets part, so every text there is compared whole.
        bool part = false;
    };

    // What an Italian user reads in each window of the program's own features.
    std::vector<Shown> shown()
    {
        // The table pointers are copied into each lambda, and `this` gives access to the dialog
        // members, so every call reads the window as it is at that moment.
        QTableWidget *registers = map->TW_Registers;
        QTableWidget *frames = map->TW_Frames;
        // By value: the texts are read after this function has returned.
        return {
            { "main window, map button hint", [=, this] { return mainForm->Btn_Map->toolTip(); },
                QStringLiteral("Mappa dei registri") },
            { "map title", [=, this] { return map->windowTitle(); }, QStringLiteral("Mappa dei registri") },
            { "map caption", [=, this] { return map->L_Registers->text(); }, QStringLiteral("Registri Modbus") },
            { "map button", [=, this] { return map->Btn_Save_Report->text(); }, QStringLiteral("Salva rapporto...") },
            { "map column", [=, this] { return registers->horizontalHeaderItem(6)->text(); },
                QStringLiteral("Invio su scrittura") },
            { "map byte column", [=, this] { return frames->horizontalHeaderItem(5)->text(); },
                QStringLiteral("Byte 2") },
            { "map direction", [=, this] { return registers->item(0, 0)->text(); }, QStringLiteral("trasmissione") },
            { "map send on write", [=, this] { return registers->item(1, 6)->text(); }, QStringLiteral("S\u00EC") },
            { "live view button", [=, this] { return map->Btn_Connect->text(); }, QStringLiteral("Connetti...") },
            { "live view column",
                [=, this] { return registers->horizontalHeaderItem(TFRegisterMap::ColValue)->text(); },
                QStringLiteral("Valore") },
            { "live view status", [=, this] { return map->L_Live_Status->text(); }, QStringLiteral("Non connesso") },
            { "live view connection address", [=, this] { return map->connectDialog->E_Host->accessibleName(); },
                QStringLiteral("Indirizzo") },
            { "map high byte", [=, this] { return registers->item(0, 4)->text(); }, QStringLiteral("Nessuno") },
            { "map conflict", [=, this] { return frames->item(0, 5)->toolTip(); },
                QStringLiteral("Mappato pi\u00F9 di una volta: 7 L, 100 L") },
            { "check finding in the map", [=, this] { return registers->item(0, 7)->text(); },
                QStringLiteral(
                    "il byte 2 di frame 1 (Cob-ID 0x201) \u00E8 riempito dal registro 100 e dal registro 7") },
            { "firmware port label", [=, this] { return firmware->L_Port->text(); }, QStringLiteral("Porta seriale") },
            { "firmware port list", [=, this] { return firmware->cbport->accessibleName(); },
                QStringLiteral("Porta seriale") },
            { "frame table, DBC import button", [=, this] { return frameTable->Btn_Import_DBC->text(); },
                QStringLiteral("Importa DBC...") },
            { "frame table, context menu", [=, this] { return menuTexts(frameTable->ASG); },
                QStringLiteral("Annulla|Ripeti|Copia righe|Incolla righe|Trova") },
            { "frame table, search field", [=, this] { return frameTable->findBar->E_Find->accessibleName(); },
                QStringLiteral("Trova Cob-ID, indice di registro o Mnemonico") },
            { "frame table, search field hint",
                [=, this] { return frameTable->findBar->E_Find->accessibleDescription(); },
                QStringLiteral("Trova successivo: Invio") },
            { "mapping, context menu", [=, this] { return menuTexts(mapping->LB_Modbus_Regs); },
                QStringLiteral("Annulla|Ripeti|Trova") },
            { "mapping, search field", [=, this] { return mapping->findBar->E_Find->placeholderText(); },
                QStringLiteral("Trova Cob-ID o indice di registro") },
            { "Ethernet update address field", [=, this] { return boot->E_IP3->accessibleName(); },
                QStringLiteral("Indirizzo IP 3") },
        };
    }

    // Because each reader runs only here, the same list serves a start in Italian and a later
    // switch alike.
    void expectItalian()
    {
        for (const Shown &s : shown()) {
            SCOPED_TRACE(s.what);
            // Read once, so the value compared and the value printed on failure are the same.
            const QString text = s.text();
            if (s.part)
                EXPECT_TRUE(text.contains(s.italian)) << text.toStdString();
            else
                EXPECT_EQ(text.toStdString(), s.italian.toStdString());
        }
    }

    // Set by startIn and null before it; every reader in shown() dereferences them, so shown() and
    // expectItalian need startIn to have run.
    TFRegisterMap *map = nullptr;
    TFModifyFileSx *firmware = nullptr;
    TFBootTCP *boot = nullptr;
    FrameTableDialog *frameTable = nullptr;
    MappingDialog *mapping = nullptr;
};

TEST_F(ItalianWindowsTest, StartedInItalian)
{
    startIn("Italiano");
    expectItalian();

    // The findings list of Update Device, and the windows made on use.
    mainForm->Update_Device();
    // Update_Device hands its findings to the prompter as a list; exactly one list means one run
    // reached the findings step.
    ASSERT_EQ(prompter.findingLists.size(), 1);
    // ParGen.xml lacks the CAN type, so the build would stop: an error.
    EXPECT_EQ(prompter.calls.last().text.toStdString(),
        "La configurazione contiene errori; non \u00E8 stato generato n\u00E9 inviato nulla. Correggili e premi di "
        "nuovo Aggiorna dispositivo.")
        << prompter.findingLists[0].join(u'\n').toStdString();
    // The finding keeps its file name and line prefix while its wording is translated.
    EXPECT_TRUE(prompter.findingLists[0].contains(
        QStringLiteral("TCobDef.xml:2: avviso: frame 2 (Cob-ID 0x202) non ha alcun registro mappato")))
        << prompter.findingLists[0].join(u'\n').toStdString();

    // What the frame table's editing helpers say and how its undo history
    // names their steps.
    frameTable->FormShow();
    // Taken once, before any edit runs, so the paste case targets the row index that was last at
    // this point.
    const int last = frameTable->table().grid().rowCount() - 1;
    // said is the first prompt text expected from the run, and step is the undo stack's undoText
    // afterwards; an empty step expects the stack to name no step.
    struct Edit {
        const char *what;
        std::function<void()> run;
        QString said; // empty when nothing is asked or told
        QString step;
    };
    // The cases run in order on the same table, so each one sees what the one before left behind.
    const std::vector<Edit> edits {
        { "a search without match", [&] { frameTable->findNext(QStringLiteral("$999")); },
            QStringLiteral("\"$999\" non \u00E8 stato trovato."), QString() },
        { "insert row",
            [&] {
                frameTable->ASG->setCurrentCell(3, 1);
                frameTable->Btn_InsRowClick();
            },
            {}, QStringLiteral("Inserisci riga") },
        { "delete row", [&] { frameTable->Btn_DelRowClick(); }, {}, QStringLiteral("Elimina riga") },
        { "paste below the last row",
            [&] {
                // Two tab-separated rows are pasted at the last row. Per the expected prompt, none
                // overwrites a row in use, one is added and one falls beyond the table's end.
                QGuiApplication::clipboard()->setText(
                    QStringLiteral("0x301\t2.0A (11 bits)\t8\n0x302\t2.0A (11 bits)\t8\n"));
                // The paste starts at the current cell, so the row to paste at is set first.
                frameTable->ASG->setCurrentCell(last, 1);
                frameTable->pasteRows();
            },
            QStringLiteral(
                "Incolla 2 righe dagli appunti alla riga %1. In uso e sovrascritte: 0 righe; aggiunte: 1 riga. "
                "Oltre l'ultima riga della tabella restano fuori: 1 riga. Continuare?")
                .arg(last),
            QStringLiteral("Incolla righe") },
        { "an empty clipboard",
            [&] {
                // The expected step is still the earlier paste's name, so this case also checks
                // that a refused paste pushes no new undo step.
                QGuiApplication::clipboard()->clear();
                frameTable->pasteRows();
            },
            QStringLiteral("Gli appunti non contengono righe da incollare."), QStringLiteral("Incolla righe") },
    };
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.what);
        // Clearing the prompter makes calls.first() this case's first prompt, and the single true
        // answer confirms the paste question so the paste is carried out and named on the undo
        // stack.
        prompter.clear();
        prompter.questionAnswers = { true };
        edit.run();
        if (!edit.said.isEmpty()) {
            ASSERT_FALSE(prompter.calls.isEmpty());
            EXPECT_EQ(prompter.calls.first().text.toStdString(), edit.said.toStdString());
        }
        EXPECT_EQ(frameTable->undoStack()->undoText().toStdString(), edit.step.toStdString());
    }

    // Built directly from the tool name and the string table, without going through the main
    // window.
    ProgramBusyWindow busy(QStringLiteral("Lanprog"), strings);
    EXPECT_EQ(busy.L_Tool->text(), QStringLiteral("Lanprog in esecuzione ..."));
    // 12500 is shown as "12 s", so the elapsed value is in milliseconds and its fraction is
    // dropped rather than rounded up.
    busy.showProgress(12500, {});
    EXPECT_EQ(busy.L_Elapsed->text(), QStringLiteral("Tempo trascorso: 12 s"));

    // 3 lines read, 2 imported and 1 index out of range give the three counts of the summary, and
    // a second line with the count for that one reason.
    MappingCsvImport import;
    import.linesRead = 3;
    import.imported = 2;
    import.indexOutOfRange = 1;
    EXPECT_EQ(mappingCsvImportSummary(import, QStringLiteral("a.csv"), 2, strings),
        QStringLiteral("Importazione di \"a.csv\": 3 righe lette, 2 registri importati, 1 righe scartate.\n"
                       "1 scartate: indice di registro non compreso tra 0 e 65535."));
}

// Files the reader cannot take: what it says reaches the findings list in
// the user's language, not in the parser's English.
TEST_F(ItalianWindowsTest, ReadingProblemsInTheFindingsList)
{
    // The frame table opens with a comment before its root element, which the reader refuses with
    // its own translated message.
    exe.write(QStringLiteral("PROJECTS/Line/RCobDef.xml"),
        "<!--moved--><COBID><row CobID=\"0x181\" CobType=\"2.0A (11 bits)\" Dimensin=\"2\"/></COBID>");
    // The row element on the second line is never closed, so the parser meets a closing tag that
    // does not match and reports its row and column.
    exe.write(QStringLiteral("PROJECTS/Line/TInfoCob.xml"), "<TInfoCob>\n<row Index=\"100\" NrPdo=\"1\"></TInfoCob>");
    startIn("Italiano");
    mainForm->Update_Device();
    ASSERT_EQ(prompter.findingLists.size(), 1);
    // The checks use contains, so other findings may come before, after or between these lines.
    const QStringList &lines = prompter.findingLists[0];
    const QString expected[] = {
        QStringLiteral("RCobDef.xml:0: errore: la tabella dei frame deve iniziare con il suo elemento radice, ma "
                       "prima viene un commento; spostarlo dopo l'elemento radice"),
        QStringLiteral("TInfoCob.xml:0: errore: riga 2, colonna 30: Il tag di chiusura non corrisponde a quello di "
                       "apertura"),
    };
    for (const QString &line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nnot in\n" << lines.join(u'\n').toStdString();
}

// What the device update says when something stands in its way: the ping
// check's hint, the firmware merge's stops and the update tools that do not
// start read in the user's language; the fixed English ending of a stop
// stays as it is in every language.
TEST_F(ItalianWindowsTest, DeviceUpdateProblemsInTheUsersLanguage)
{
    // The cases run first in English and then again after a switch, so every message is checked in
    // both languages on the same project.
    startIn("English");
    // bank2.bin stays valid throughout; only the firmware file and bank1.bin change between the
    // merges.
    exe.write(QStringLiteral("PROJECTS/Line/bin/bank2.bin"), bankImage(2));
    const QList<QByteArray> good = firmwareLines(0x388000, 0x388100);
    QList<QByteArray> bad = good;
    // The last two characters of the third line are its checksum byte. Replacing them with "01"
    // when they were "00", and with "00" otherwise, always gives a different value, which the
    // message must show next to the right one.
    const QByteArray right = bad[2].right(2);
    const QByteArray wrong = right == "00" ? "01" : "00";
    bad[2] = bad[2].chopped(2) + wrong;
    // Native separators match the form in which the messages quote paths.
    const QString firmwarePath = QDir::toNativeSeparators(exe.filePath(QStringLiteral("MASTER/VE41830.sx")));
    const QString bankPath = QDir::toNativeSeparators(projectPath(QStringLiteral("Line/bin/bank1.bin")));
    // Present but not executable: the start fails for real.
    const QString serprog
        = QDir::toNativeSeparators(exe.write(UpdateTools::executableName(QStringLiteral("Serprog")), ""));
    // exe.write returns the path of the written file, which the expected messages quote.
    const QString lanprog
        = QDir::toNativeSeparators(exe.write(UpdateTools::executableName(QStringLiteral("Lanprog")), ""));
    // The runner then really tries to start the empty tool files, and that failure yields the
    // did-not-start messages.
    programRunner.runForReal = true;
    // Both dialogs look for their tools under ExeDir, where the empty files were written; lookedIn
    // lists that folder and ../lib/meldwerk, cleaned and native, as the missing-tool message
    // reports them.
    boot->appDir = workspace.ExeDir;
    firmware->appDir = workspace.ExeDir;
    const auto click = [](QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); };
    const auto ping = [&](int outcome) {
        boot->show();
        boot->E_IP1->setText(QStringLiteral("127"));
        boot->E_IP2->setText(QStringLiteral("0"));
        boot->E_IP3->setText(QStringLiteral("0"));
        boot->E_IP4->setText(QStringLiteral("9"));
        icmpEcho.then = outcome;
        click(boot->Btn_Ping);
    };
    const QString lookedIn = QStringLiteral("\"%1\", \"%2\"")
                                 .arg(QDir::toNativeSeparators(QDir::cleanPath(workspace.ExeDir)),
                                     QDir::toNativeSeparators(QDir::cleanPath(workspace.ExeDir + "/../lib/meldwerk")));
    // Returns every prompter error joined by '|', so a merge that reports nothing returns an empty
    // string.
    const auto merge = [&](const QList<QByteArray> &lines, const QByteArray &bank1) {
        exe.write(QStringLiteral("MASTER/VE41830.sx"), joinLines(lines));
        exe.write(QStringLiteral("PROJECTS/Line/bin/bank1.bin"), bank1);
        firmware->show();
        click(firmware->LbButton2);
        firmware->hide();
        return prompter.errors().join(u'|');
    };

    // Each case's shown runs the steps and returns the resulting text, to be compared with english
    // or italian depending on the pass.
    const struct {
        const char *what;
        std::function<QString()> shown;
        QString english;
        QString italian;
    } cases[] = {
        { "ping check hint",
            [&] {
                // The hint is read from LPing's tooltip after the window is hidden, so it stays
                // set after the check.
                ping(-1);
                boot->hide();
                return boot->LPing->toolTip();
            },
            QStringLiteral("The address \"127.0.0.9\" is not a valid IPv4 address"),
            QStringLiteral("L'indirizzo \"127.0.0.9\" non \u00E8 un indirizzo IPv4 valido") },
        { "Ethernet tool that does not start",
            [&] {
                // The ping passes, so Next and Update reach the tool start, which fails on the
                // empty Lanprog file.
                ping(32);
                click(boot->Btn_Next);
                click(boot->Btn_Update);
                boot->hide();
                return prompter.errors().join(u'|');
            },
            QStringLiteral("The Ethernet update tool did not start: \"%1\" does not exist or is not a program")
                .arg(lanprog),
            QStringLiteral(
                "Lo strumento di aggiornamento Ethernet non si \u00E8 avviato: \"%1\" non esiste o non \u00E8 "
                "un programma")
                .arg(lanprog) },
        { "Ethernet tool missing",
            [&] {
                // Removing the file turns the start failure into the not-found message, which
                // lists both folders searched.
                QFile::remove(lanprog);
                ping(32);
                click(boot->Btn_Next);
                click(boot->Btn_Update);
                boot->hide();
                // Written back so the Italian pass starts with the tool present again, and its
                // did-not-start case fails the same way as the English one.
                exe.write(UpdateTools::executableName(QStringLiteral("Lanprog")), "");
                return prompter.errors().join(u'|');
            },
            QStringLiteral("%1 Not Found, Procedure Aborted. Looked in %2.")
                .arg(UpdateTools::executableName(QStringLiteral("Lanprog")), lookedIn),
            QStringLiteral("%1 non trovato, procedura interrotta. Cercato in %2.")
                .arg(UpdateTools::executableName(QStringLiteral("Lanprog")), lookedIn) },
        { "bank of another size", [&] { return merge(good, QByteArray(3, '\0')); },
            QStringLiteral("File bank1.bin (%1) holds 3 bytes instead of 16384,Abort Procedure").arg(bankPath),
            QStringLiteral("Il file bank1.bin (%1) contiene 3 byte invece di 16384,Abort Procedure").arg(bankPath) },
        { "record with a wrong checksum", [&] { return merge(bad, bankImage(1)); },
            QStringLiteral("Error in the file \"%1\" at line 3: the checksum is %2, it should be %3\n"
                           "File New Sx Not Create,Abort Procedure")
                .arg(firmwarePath, QString::fromLatin1(wrong), QString::fromLatin1(right)),
            QStringLiteral("Errore nel file \"%1\" alla riga 3: il checksum \u00E8 %2, dovrebbe essere %3\n"
                           "File New Sx Not Create,Abort Procedure")
                .arg(firmwarePath, QString::fromLatin1(wrong), QString::fromLatin1(right)) },
        { "serial tool that does not start", [&] { return merge(good, bankImage(1)); },
            QStringLiteral("The serial flashing tool did not start: \"%1\" does not exist or is not a program")
                .arg(serprog),
            QStringLiteral("Lo strumento di programmazione seriale non si \u00E8 avviato: \"%1\" non esiste o non "
                           "\u00E8 un programma")
                .arg(serprog) },
    };
    // The English pass runs first, so the switch to Italian happens only once, between the two
    // passes.
    for (const bool italian : { false, true }) {
        if (italian) {
            workspace.settings().CurrentLanguage = QStringLiteral("Italiano");
            strings.Load_Language(workspace.settings().CurrentLanguage, workspace.LanguageDir);
            mainForm->Change_Language();
        }
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (italian ? " in Italian" : " in English"));
            // Cleared per case, so errors() holds only this case's messages.
            prompter.clear();
            EXPECT_EQ(c.shown().toStdString(), (italian ? c.italian : c.english).toStdString());
        }
    }
}

TEST_F(ItalianWindowsTest, ChangedToItalianWhileTheWindowsAreOpen)
{
    startIn("English");
    // Checking English first shows that the later Italian texts come from the switch and not from
    // the start.
    EXPECT_EQ(map->windowTitle(), QStringLiteral("Register Map"));
    EXPECT_EQ(map->TW_Registers->item(0, 0)->text(), QStringLiteral("transmit"));
    workspace.settings().CurrentLanguage = QStringLiteral("Italiano");
    strings.Load_Language(workspace.settings().CurrentLanguage, workspace.LanguageDir);
    // Called after Load_Language, so every open window reads its texts from the new table.
    mainForm->Change_Language();
    expectItalian();
}

TEST_F(ItalianWindowsTest, ALanguageFileWithoutKeyedEntriesLeavesThemEnglish)
{
    // A language file written before keyed entries existed: its numbered
    // entries apply, every keyed text keeps its English default.
    QFile italian(exe.filePath(QStringLiteral("LANGUAGE/Italiano.lng")));
    ASSERT_TRUE(italian.open(QIODevice::ReadOnly));
    QByteArray numberedOnly;
    // Lines starting with "TXT " are the keyed entries; dropping them leaves only the numbered
    // ones.
    for (const QByteArray &line : italian.readAll().split('\n')) {
        if (!line.startsWith("TXT "))
            numberedOnly += line + '\n';
    }
    italian.close();
    // Saved as a language of its own, next to the shipped Italian file.
    exe.write(QStringLiteral("LANGUAGE/Vecchio.lng"), numberedOnly);
    startIn("Vecchio");
    // A numbered entry still applies in Italian, while the keyed texts checked next stay English.
    EXPECT_EQ(mainForm->Btn_New->text(), QStringLiteral("Nuova configurazione"));
    EXPECT_EQ(map->windowTitle(), QStringLiteral("Register Map"));
    EXPECT_EQ(map->TW_Registers->item(0, 0)->text(), QStringLiteral("transmit"));
    EXPECT_EQ(firmware->L_Port->text(), QStringLiteral("Serial port"));
    // Every keyed feature text, index 0 to FeatureTextCount - 1, must equal its English default;
    // on failure the key is printed.
    for (int i = 0; i < FeatureTextCount; ++i)
        EXPECT_EQ(strings[Txt(i)], StringTable::defaultText(Txt(i))) << StringTable::key(Txt(i)).toStdString();
}

} // namespace
