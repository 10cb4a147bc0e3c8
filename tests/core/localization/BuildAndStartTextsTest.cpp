/*
 * Checks that the errors raised while building configuration images, saving them, saving settings,
 * loading the Modbus module and checking a configuration keep their English text and can also be
 * said in Italian. Each case runs the failing action through errorOf. errorOf catches the error
 * with test::errorSaid and says its phrase with the Italian table, so one run yields both
 * sentences. Every test writes its own configuration folder with test::ConfigFolder. Paths inside
 * the expected sentences go through QDir::toNativeSeparators because the messages show them that
 * way.
 */
#include "check/ConfigurationCheck.h"
#include "frames/FrameCheck.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "live/ModbusPlugin.h"
#include "localization/StringTable.h"
#include "reader/ConfigurationReader.h"
#include "report/RegisterMap.h"
#include "support/ConfigFolder.h"
#include "support/ErrorSaid.h"
#include "support/ShippedLanguage.h"
#include "support/TempDir.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace mw;

namespace {

// Loads the shipped Italian file into a fresh table. A failed load is a non-fatal expectation, so
// the table is still returned and later comparisons fail with readable differences instead of
// stopping the test.
StringTable italian()
{
    StringTable strings;
    EXPECT_TRUE(test::loadShippedLanguage(strings, QStringLiteral("Italiano")));
    return strings;
}

// The sentence a window shows for what `raise` throws, in English and in Italian.
struct Said {
    QString english;
    QString italian;
};

// Runs raise and takes the English message and the phrase that test::errorSaid caught from it. The
// first check ties the English message to the phrase's own English rendering. The Italian sentence
// comes from saying that same phrase with strings.
Said errorOf(const std::function<void()> &raise, const StringTable &strings)
{
    const test::ErrorSaid said = test::errorSaid(raise);
    EXPECT_EQ(said.english, said.phrase.english()) << "the command line's words are the English ones";
    return { said.english, strings.say(said.phrase) };
}

// Builds count frame rows. Without cobId each row gets its own identifier counting up from 0x100,
// so no two rows collide: for 251 rows they run from 0x100 to 0x1FA, all below 0x7FF, and only the
// row limit can fail. With cobId every row carries that one value.
QByteArray frameRows(int count, const char *cobId = nullptr)
{
    QByteArray rows;
    for (int i = 0; i < count; ++i)
        rows += "<row CobID=\"" + (cobId ? QByteArray(cobId) : QByteArray::number(0x100 + i)) + "\" Dimensin=\"8\"/>";
    return rows;
}

// Building the images, saving them and the modules loaded on first use say
// what stops them in the user's language; the command line keeps its English.
TEST(BuildAndStartTexts, SaidInEnglishAndInTheUsersLanguage)
{
    const StringTable strings = italian();
    // Every builder below gets this clock pinned at epoch second 0.
    const FixedClock clock = FixedClock::fromEpochSeconds(0);

    test::ConfigFolder tooMany;
    tooMany.parGen("<CANType>0</CANType>");
    // 251 rows is one more than the 250 a bank's frame lists hold, so the error points at row 251.
    tooMany.receiveFrames(frameRows(251));
    const QString receive = QDir::toNativeSeparators(tooMany.filePath(QStringLiteral("RCobDef.xml")));

    test::ConfigFolder wide;
    wide.parGen("<CANType>0</CANType>");
    // 2048 is 0x800, one past the largest 11-bit value 0x7FF.
    wide.receiveFrames(frameRows(1, "2048"));
    const QString wideReceive = QDir::toNativeSeparators(wide.filePath(QStringLiteral("RCobDef.xml")));

    test::ConfigFolder fine;
    fine.copyFixture();
    // gone names a folder inside the fixture copy that is never created; it is used as the output
    // folder.
    const QString gone = QDir(fine.path()).filePath(QStringLiteral("gone"));

    // An empty folder. The Modbus module is looked for only here, so loading it must fail.
    test::TempDir empty;

    // Each case pairs an action that returns what was said with the expected English and Italian
    // sentences; what labels the case in failure output.
    const struct {
        const char *what;
        std::function<Said()> say;
        QString english;
        QString italian;
    } cases[] = {
        { "a bank's frame list full",
            [&] {
                // Create_Bin reads the folder's snapshot and stops at the receive file's row 251.
                return errorOf([&] { ImageBuilder(tooMany.path(), clock).Create_Bin(tooMany.snapshot()); }, strings);
            },
            QStringLiteral(
                "Error in the file \"%1\", row 251: too many frames; the bank's frame lists hold at most 250 "
                "frames")
                .arg(receive),
            QStringLiteral("Errore nel file \"%1\", riga 251: troppi frame; le liste dei frame del banco ne contengono "
                           "al massimo 250")
                .arg(receive) },
        { "an identifier wider than 11 bits",
            [&] { return errorOf([&] { ImageBuilder(wide.path(), clock).Create_Bin(wide.snapshot()); }, strings); },
            QStringLiteral("Error in the file \"%1\", row 1: the identifier 0x800 does not fit in 11 bits (at most "
                           "0x7FF)")
                .arg(wideReceive),
            QStringLiteral(
                "Errore nel file \"%1\", riga 1: l'identificatore 0x800 non sta in 11 bit (al massimo 0x7FF)")
                .arg(wideReceive) },
        { "saving before a build",
            [&] { return errorOf([&] { ImageBuilder(fine.path(), clock).Save_Bin(); }, strings); },
            QStringLiteral("There are no configuration images to save: the build did not complete"),
            QStringLiteral("Non ci sono immagini di configurazione da salvare: la compilazione non è stata "
                           "completata") },
        { "an output folder that is gone",
            [&] {
                // Create_Bin runs before Save_Bin. Saving without a build would stop at the
                // missing-images message of the previous case and never reach the output folder.
                return errorOf(
                    [&] {
                        ImageBuilder builder(fine.path(), clock, gone);
                        builder.Create_Bin();
                        builder.Save_Bin();
                    },
                    strings);
            },
            QStringLiteral("The output folder \"%1\" does not exist").arg(QDir::toNativeSeparators(gone)),
            QStringLiteral("La cartella di uscita \"%1\" non esiste").arg(QDir::toNativeSeparators(gone)) },
        { "the Modbus module missing",
            [&] {
                // The search list holds only the empty folder, so api() stays null and error()
                // holds the reason, which goes into the phrase as its value.
                ModbusPlugin module(QStringList { empty.path() });
                EXPECT_EQ(module.api(), nullptr);
                // Only the beginning: the reasons are the system's own words.
                const Phrase shown = Phrase::of(Txt::LiveNoModule, module.error());
                // section('(', 0, 0) keeps everything before the first '(' including the blank in
                // front of it, which is why both expected sentences end in a space.
                return Said { shown.english().section(QLatin1Char('('), 0, 0),
                    strings.say(shown).section(QLatin1Char('('), 0, 0) };
            },
            QStringLiteral("The live view cannot connect: the Modbus module meldwerk_modbus was not found or could not "
                           "be loaded "),
            QStringLiteral(
                "La vista dal vivo non può connettersi: il modulo Modbus meldwerk_modbus non è stato trovato "
                "o non si è potuto caricare ") },
    };
    // Every case runs once; both languages are compared, and a failure names the case.
    for (const auto &c : cases) {
        const Said said = c.say();
        EXPECT_EQ(said.english, c.english) << c.what;
        EXPECT_EQ(said.italian, c.italian) << c.what;
    }
}

// A settings file that cannot be kept aside stops the save, in the language
// the user has chosen since the start.
TEST(BuildAndStartTexts, SettingsThatCannotBeKeptAside)
{
    test::TempDir dir;
    // The settings file holds only an unclosed element, so it cannot be read.
    dir.write(QStringLiteral("Meldwerk.xml"), "<Conf_Settings>");
    // A folder where the copy would go: neither removed nor written over.
    dir.write(QStringLiteral("Meldwerk.xml.bad/x"), "");
    Workspace ws;
    // prepare reads the settings at once and records the problem, which is inspected before any
    // save.
    ws.prepare(dir.path());
    const QString file = QDir::toNativeSeparators(dir.filePath(QStringLiteral("Meldwerk.xml")));
    // Only the end of the problem text is fixed here: the promise that the file will be kept as
    // .bad when the settings are saved.
    EXPECT_TRUE(ws.settingsProblem().english().endsWith(
        QStringLiteral(" The program starts with its default settings; the file will be kept as \"%1.bad\" when the "
                       "settings are saved.")
            .arg(file)))
        << ws.settingsProblem().english().toStdString();

    // Save_Setting cannot move the file aside because a non-empty folder already holds the .bad
    // name, so it throws; the Italian table is loaded only for this saying.
    const Said said = errorOf([&] { ws.Save_Setting(); }, italian());
    EXPECT_EQ(said.english,
        QStringLiteral("The unreadable settings file \"%1\" cannot be kept as \"%1.bad\"; it is left as it is and the "
                       "settings are not saved")
            .arg(file));
    EXPECT_EQ(said.italian,
        QStringLiteral("Il file delle impostazioni illeggibile \"%1\" non si può conservare come \"%1.bad\"; resta "
                       "com'è e le impostazioni non vengono salvate")
            .arg(file));
    EXPECT_EQ(dir.read(QStringLiteral("Meldwerk.xml")), "<Conf_Settings>") << "the unreadable file is left as it is";
}

// The register map names a register whose index is no number in the user's
// language, and once, also when the build has said so already.
TEST(BuildAndStartTexts, RegisterMapIndexThatIsNoNumber)
{
    const StringTable strings = italian();
    test::ConfigFolder config;
    config.copyFixture();
    // The receive mapping has a single row whose Index is "abc", and the transmit mapping is
    // empty, so the map holds exactly one register.
    config.receiveMapping("<row Index=\"abc\" NrPdo=\"1\" PosComp=\"18\"/>");
    config.transmitMapping("");

    // The same check runs once with the English table and once with the Italian one; each pass
    // says the register's finding with that table.
    for (const StringTable *table : { &StringTable::english(), &strings }) {
        const ConfigurationCheck check = checkConfiguration(config.path());
        const RegisterMap map = buildRegisterMap(check.tables, check.findings);
        QString all;
        // All findings of the check are collected only for the failure message, to show what the
        // map was built from.
        for (const Finding &f : check.findings)
            all += f.line() + u'\n';
        ASSERT_EQ(map.registers.size(), 1) << all.toStdString();
        const Findings &findings = map.registers.at(0).findings;
        // Exactly one finding on the register, although the check has already reported the bad
        // index: the map does not add a second one.
        ASSERT_EQ(findings.size(), 1) << (findings.isEmpty() ? "" : findings.last().text().toStdString());
        EXPECT_EQ(table->say(findings.at(0).phrase),
            table == &strings ? QStringLiteral("l'attributo \"Index\" non è un numero intero: \"abc\"")
                              : QStringLiteral("the attribute \"Index\" is not an integer: \"abc\""));

        // Without the build's error, the map says it itself, in the same words.
        Findings others = check.findings;
        // Drops the check's errors on row 1 and keeps its warnings and the findings of other rows.
        others.removeIf([](const Finding &f) { return f.location.row == 1 && f.isError(); });
        const RegisterMap alone = buildRegisterMap(check.tables, others);
        ASSERT_EQ(alone.registers.at(0).findings.size(), 1);
        // The phrases are compared directly, so the two agree in every language at once.
        EXPECT_EQ(alone.registers.at(0).findings.at(0).phrase, findings.at(0).phrase);
    }
}

// The check keeps what it found as phrases: a finding made once is said in
// whatever language is current, a frame table's fault in the words the frame
// table itself shows in that language.
TEST(BuildAndStartTexts, TheChecksFindingsAreSaidInTheLanguageCurrentWhenShown)
{
    const StringTable strings = italian();
    test::ConfigFolder config;
    config.copyFixture();
    // A single receive frame that the frame table's own check rejects, as asserted below.
    config.receiveFrames("<row CobID=\"0x181\" CobType=\"2.0A (11 bits)\" Dimensin=\"9\" TimeOut_Time=\"500\" "
                         "TimeOut=\"Y\" RTR=\"N\" TimeRTR=\"\" DefaultValues=\"\" Mnemonic=\"m\"/>");
    const ConfigurationCheck check = checkConfiguration(config.path());
    // The check's error for that frame: in RCobDef.xml, on row 1.
    const auto frameFault = std::find_if(check.findings.cbegin(), check.findings.cend(),
        [](const Finding &f) { return f.fileName() == u"RCobDef.xml" && f.location.row == 1 && f.isError(); });
    // QList::value(0) does not fail on an empty list, so the message is safe to build even when
    // nothing was found.
    ASSERT_NE(frameFault, check.findings.cend()) << check.findings.value(0).line().toStdString();
    // The same folder is read again, and its receive frame table is checked on its own to get that
    // table's message.
    const ConfigurationReading reading = readConfiguration(config.path());
    ASSERT_NE(reading.frames(Direction::Receive), nullptr);
    const FrameCheckResult fault = reading.frames(Direction::Receive)->check();
    ASSERT_FALSE(fault.ok);
    // The finding's English text and its Italian saying must equal the frame table's message in
    // each language.
    EXPECT_EQ(frameFault->text(), fault.message(StringTable::english()));
    EXPECT_EQ(strings.say(frameFault->phrase), fault.message(strings));
    // The Italian saying must differ from the English text, so a translation really took place.
    EXPECT_NE(strings.say(frameFault->phrase), frameFault->text());
    // No finding may come out empty when said in Italian.
    for (const Finding &f : check.findings)
        EXPECT_FALSE(strings.say(f.phrase).isEmpty()) << f.line().toStdString();
}

} // namespace
