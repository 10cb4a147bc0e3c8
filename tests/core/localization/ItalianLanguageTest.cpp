/*
 * Checks the shipped Italian language file against the program's lists of texts. Every numbered
 * entry of a shown window and every keyed text must be present and translated, unless the word
 * reads the same in both languages. Each must keep its leading and trailing blanks, and each keyed
 * text its placeholders. Numbered names come from Texts.inc through macros and keyed ones from
 * kFeatureTexts, and the file is parsed with the program's own decode and line functions. A last
 * test loads the copy beside the built program the way the program does.
 */
#include "FeatureText.h"
#include "io/FileIO.h"
#include "localization/LanguageFile.h"
#include "localization/StringTable.h"
#include "support/TestPaths.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

using namespace mw;

namespace {

const QString SourceDir = mw::test::sourceDir();

// The windows whose texts the program shows. Entries of windows that are
// created but never shown (the serial update, the earlier communication
// dialog, the Modbus TCP request tables) may stay English.
const QStringList ShownWindows { "Main", "NewProject", "OpenConf", "Options", "BootTcp", "RecFrames", "RecMap",
    "TraFrames", "TraMap", "Rows", "Frames", "ParGen" };

// Name -> entry number of every named text, from the list itself.
std::map<QString, int> namedEntries()
{
    std::map<QString, int> entries;
// Texts.inc expands MW_TEXT once for each named entry, and each expansion stores the name with its
// number here; unnamed entries expand to nothing.
#define MW_TEXT(name, number, english) entries[QStringLiteral(#name)] = number;
#define MW_UNNAMED_TEXT(number, english)
#include "Texts.inc"
#undef MW_UNNAMED_TEXT
#undef MW_TEXT
    return entries;
}

// A name belongs to a window when it starts with that window's name, is longer and continues with
// a character that is not lower case: "RowsCount" counts for Rows, "Rowsy" does not. ParGenOld
// names are rejected first because they would otherwise match ParGen.
bool shownWindow(const QString &name)
{
    if (name.startsWith(QLatin1String("ParGenOld")))
        return false;
    for (const QString &window : ShownWindows) {
        if (name.startsWith(window) && name.size() > window.size() && !name.at(window.size()).isLower())
            return true;
    }
    return false;
}

// The entries a language file sets, read by the program's own rules.
std::map<int, QString> fileEntries(const QString &path)
{
    // Lines that are not valid numbered entries below StringTable::Size are skipped; a later line
    // for the same number replaces an earlier one.
    const QString text = decodeLanguageFile(readWholeFile(path), path);
    std::map<int, QString> entries;
    forEachLanguageLine(text, [&](QStringView line) {
        if (auto parsed = parseLanguageLine(line, StringTable::Size))
            entries[parsed->number] = parsed->text;
    });
    return entries;
}

bool hasOuterBlank(const QString &text)
{
    return !text.isEmpty() && (text.front() == u' ' || text.back() == u' ');
}

TEST(ItalianLanguageTest, EveryShownEntryIsTranslatedAndKeepsItsOuterBlanks)
{
    const std::map<QString, int> named = namedEntries();
    // A lower bound, so that an include that expanded to nothing cannot pass.
    ASSERT_GT(named.size(), 600u) << "the names of the list";
    const std::map<int, QString> italian = fileEntries(SourceDir + QStringLiteral("/resources/LANGUAGE/Italiano.lng"));
    // The same word in both languages.
    const QStringList international { "OK", "N", "Cob-ID", "RTR", "Ping", "Firmware", "Byte ", " / ", "?", "Timer (ms)",
        "Modbus Slave", "Modbus Master", "Modbus TCP Slave", "Modbus TCP Master", "Baudrate", "Gateway", "CAN",
        "Ethernet" };

    int shown = 0;
    for (const auto &[name, number] : named) {
        if (!shownWindow(name))
            continue;
        ++shown;
        SCOPED_TRACE(QStringLiteral("%1 = %2").arg(name).arg(number).toStdString());
        const auto found = italian.find(number);
        ASSERT_NE(found, italian.end()) << "missing in Italiano.lng";
        const QString english = StringTable::defaultTextAt(number);
        // An entry made only of blanks counts as untranslated.
        EXPECT_FALSE(found->second.trimmed().isEmpty());
        if (!international.contains(english)) {
            EXPECT_NE(found->second, english) << "left in English";
        }
        // Texts that are joined to others ("Page " + number) keep their blanks.
        EXPECT_EQ(english.startsWith(u' '), found->second.startsWith(u' ')) << found->second.toStdString();
        EXPECT_EQ(english.endsWith(u' '), found->second.endsWith(u' ')) << found->second.toStdString();
    }
    // The count of shown entries is pinned, so any change to the names or to ShownWindows shows up
    // here.
    EXPECT_EQ(shown, 360);
    EXPECT_TRUE(hasOuterBlank(italian.at(43))) << "the page label joins its number";
}

// The placeholders of a text ("%1", "%2" ...), sorted: a translation must
// keep every value the program puts in.
QStringList placeholders(const QString &text)
{
    // Built once, on the first call. Only one digit follows '%', so "%10" counts as %1.
    static const QRegularExpression mark(QStringLiteral("%[1-9]"));
    QStringList found;
    for (const QRegularExpressionMatch &m : mark.globalMatch(text))
        found << m.captured();
    // Sorting lets a translation reorder its values: "%2 ... %1" matches "%1 ... %2". Repeats are
    // kept, so a doubled marker must stay doubled.
    found.sort();
    return found;
}

TEST(ItalianLanguageTest, EveryKeyedTextIsTranslatedAndKeepsItsValues)
{
    const QString path = SourceDir + QStringLiteral("/resources/LANGUAGE/Italiano.lng");
    const QString content = decodeLanguageFile(readWholeFile(path), path);
    std::map<QString, QString> italian;
    forEachLanguageLine(content, [&](QStringView line) {
        if (auto parsed = parseKeyedLanguageLine(line)) {
            // Every keyed line in the file must name a key the program knows.
            EXPECT_TRUE(featureTextByKey(parsed->key).has_value()) << "unknown key " << parsed->key.toStdString();
            italian[parsed->key] = parsed->text;
        }
    });
    // Words and formats that read the same in Italian.
    const QStringList international { "OK", "Cob-ID", "Frame", "Byte %1", "No", "DLC", "frame %1 (Cob-ID %2)",
        "Modbus TCP", "Gateway", "PDO", "COB-ID" };
    for (const FeatureTextEntry &entry : kFeatureTexts) {
        const QString key = QString::fromLatin1(entry.key);
        const QString english = QString::fromUtf16(entry.english);
        SCOPED_TRACE(key.toStdString());
        const auto found = italian.find(key);
        ASSERT_NE(found, italian.end()) << "missing in Italiano.lng";
        if (!international.contains(english))
            EXPECT_NE(found->second, english) << "left in English";
        // The translation must hold the same markers as the English, the same number of times.
        EXPECT_EQ(placeholders(found->second), placeholders(english)) << found->second.toStdString();
        EXPECT_EQ(english.startsWith(u' '), found->second.startsWith(u' ')) << found->second.toStdString();
        EXPECT_EQ(english.endsWith(u' '), found->second.endsWith(u' ')) << found->second.toStdString();
    }
}

TEST(ItalianLanguageTest, LoadsAsTheProgramLoadsIt)
{
    StringTable strings;
    QString language = QStringLiteral("Italiano");
    // Load_Language takes the name by reference and may replace it; if it still reads Italiano,
    // the file was found in the LANGUAGE folder beside the program.
    strings.Load_Language(language, mw::test::binDir() + QStringLiteral("/LANGUAGE"));
    EXPECT_EQ(language, QStringLiteral("Italiano")) << "shipped beside the program";
    EXPECT_EQ(strings.textAt(0), QStringLiteral("Inizio"));
    EXPECT_EQ(strings.textAt(42), QStringLiteral("Lingua selezionata : "));
    EXPECT_EQ(
        strings.textAt(31), QStringLiteral("Errore! Il nome del progetto non è valido perché la cartella esiste già"));
    EXPECT_EQ(strings.textAt(90), QStringLiteral("Set Communication")) << "a window never shown keeps its English text";
    EXPECT_EQ(strings[Txt::MapTitle], QStringLiteral("Mappa dei registri"));
}

} // namespace
