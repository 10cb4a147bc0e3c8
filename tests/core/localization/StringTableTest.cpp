/*
 * Tests StringTable: its 800 numbered default texts, the keyed feature texts, and how
 * Read_Language_File lays a file over the table. Also covered are how Load_Language picks a file
 * from a language folder or falls back to English, and how phrases are filled in and said. Files
 * are written into a TempDir and read back through the table; expectDefaults then proves that a
 * refused or broken file changed no entry. A read overlays only the entries a file names, and a
 * later line wins. An unreadable file throws AppError and leaves the table as it was, while
 * Load_Language throws nothing and starts again from the defaults.
 */
#include "localization/StringTable.h"

#include "AppError.h"
#include "Phrase.h"
#include "localization/LanguageFile.h"
#include "support/QtPrinters.h"
#include "support/ShippedLanguage.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <unistd.h>

using namespace mw;

namespace {

// A table holding only the built-in texts, the starting point that most tests lay files over.
StringTable defaults()
{
    StringTable table;
    table.Load_Default_Texts();
    return table;
}

// Writes a byte order mark, then each QChar as two bytes: the high byte first when bigEndian, the
// low byte first otherwise. Characters beyond U+FFFF already arrive as two QChars.
QByteArray utf16(QStringView text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return bytes;
}

// The table must equal the defaults entry for entry, exactly 800 of them.
void expectDefaults(const StringTable &table)
{
    // The size comes first, so a short table stops before any entry is compared.
    ASSERT_EQ(table.count(), 800);
    for (int n = 0; n < 800; ++n)
        ASSERT_EQ(table.textAt(n), StringTable::defaultTextAt(n)) << "entry " << n;
}

TEST(StringTable, DefaultsHoldTheListedTexts)
{
    const StringTable table = defaults();
    ASSERT_EQ(table.count(), 800);
    EXPECT_EQ(table.textAt(0), QStringLiteral("Begin"));
    EXPECT_EQ(table.textAt(9), QStringLiteral("None Configuration Opened "));
    EXPECT_EQ(table.textAt(44), QStringLiteral(" / "));
    EXPECT_EQ(
        table.textAt(384), QStringLiteral("!! CAN Type must be \"CAN 2.0A (11 bits)\" or \"CAN 2.0B (29 bits)\""));
    // Entries without a text hold a single blank, up to the last index 799.
    EXPECT_EQ(table.textAt(495), QStringLiteral(" "));
    EXPECT_EQ(table.textAt(708), QStringLiteral(" "));
    EXPECT_EQ(table.textAt(799), QStringLiteral(" "));
    // Indices outside 0 to 799 give an empty string instead of failing.
    EXPECT_EQ(table.textAt(800), QString());
    EXPECT_EQ(table.textAt(-1), QString());
}

TEST(StringTable, TheNumberedDefaultsAreTheListedOnes)
{
    // The 800 texts and their numbers are fixed for good: any change to one
    // of them changes this digest.
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (int n = 0; n < StringTable::Size; ++n) {
        digest.addData(StringTable::defaultTextAt(n).toUtf8());
        // A zero byte after each text means moving characters across the boundary of two texts
        // also changes the digest.
        digest.addData(QByteArrayView("\0", 1));
    }
    EXPECT_EQ(digest.result().toHex(), QByteArray("85d6b5720230ca82d46665fb1c23884b79107f3e7dc2d27a65214a516ad9117b"));
}

TEST(StringTable, KeyedTextsHaveOneUniqueKeyAndAnEnglishText)
{
    QSet<QString> keys;
    for (int i = 0; i < FeatureTextCount; ++i) {
        const FeatureTextEntry &entry = kFeatureTexts[i];
        SCOPED_TRACE(entry.key);
        // Txt values double as indices into kFeatureTexts, so entry i must carry id i.
        EXPECT_EQ(int(entry.id), i) << "the list is indexed by its names";
        EXPECT_TRUE(isLanguageKey(QString::fromLatin1(entry.key)));
        EXPECT_FALSE(keys.contains(QString::fromLatin1(entry.key))) << "key used twice";
        keys.insert(QString::fromLatin1(entry.key));
        EXPECT_FALSE(QString::fromUtf16(entry.english).trimmed().isEmpty());
        EXPECT_EQ(featureTextByKey(QString::fromLatin1(entry.key)), entry.id);
        // Both a freshly loaded default table and english() must say the entry's English text.
        EXPECT_EQ(defaults()[entry.id], QString::fromUtf16(entry.english));
        EXPECT_EQ(StringTable::english()[entry.id], QString::fromUtf16(entry.english));
    }
    EXPECT_FALSE(featureTextByKey(u"no.such.key").has_value());
}

TEST(StringTable, KeyedLinesOverlayTheirTextsAndMissingOnesStayEnglish)
{
    test::TempDir dir;
    // A heading, a numbered line, two keyed lines, one unknown key and one empty text. The file
    // has no mark, so it is read as Windows-1252 and \xB6 is the ¶ mark.
    const QString withKeys = dir.write("Keyed.lng",
        "Heading\r\nSTR12 =Opzioni\r\nTXT map.title =Mappa dei registri\r\n"
        "TXT map.byte =\xB6"
        "Byte %1 \xB6\r\nTXT no.such.key =ignored\r\nTXT map.close =\r\n");
    StringTable table = defaults();
    table.Read_Language_File(withKeys);
    EXPECT_EQ(table.textAt(12), QStringLiteral("Opzioni"));
    EXPECT_EQ(table[Txt::MapTitle], QStringLiteral("Mappa dei registri"));
    EXPECT_EQ(table[Txt::MapByte], QStringLiteral("Byte %1 "));
    EXPECT_EQ(table[Txt::MapClose], QStringLiteral("Close")) << "an empty text keeps the entry";
    EXPECT_EQ(table.count(), 800) << "keyed texts are counted apart";

    // A file of numbered lines only (as every file written before keyed
    // entries existed) leaves every keyed text English; so does each reload.
    dir.write("Old.lng", "STR12 =Opzioni\r\n");
    // Loading Old, then Keyed, then Old again shows that every load resets the keyed texts: after
    // the second Old no Italian title remains.
    for (const char *language : { "Old", "Keyed", "Old" }) {
        SCOPED_TRACE(language);
        QString name = QString::fromLatin1(language);
        table.Load_Language(name, dir.path());
        EXPECT_EQ(table.textAt(12), QStringLiteral("Opzioni"));
        for (int i = 0; i < FeatureTextCount; ++i) {
            const Txt id = Txt(i);
            // For Old every keyed text must be English. For Keyed only MapTitle and MapByte
            // differ, since the empty MapClose line keeps its default.
            if (name == u"Old" || (id != Txt::MapTitle && id != Txt::MapByte))
                EXPECT_EQ(table[id], StringTable::defaultText(id)) << StringTable::key(id).toStdString();
        }
    }
}

TEST(StringTable, ReadOverlaysOnlyTheEntriesTheFileNames)
{
    test::TempDir dir;
    StringTable table = defaults();
    table.Read_Language_File(dir.write("a.lng", "STR12 = Optionen\r\nSTR5 = first\r\nSTR5 = second\r\n"));
    // A second read adds to the first instead of starting over.
    table.Read_Language_File(dir.write("b.lng", "STR13 = Schliessen\r\n"));

    EXPECT_EQ(table.textAt(12), QStringLiteral("Optionen")); // kept from the first file
    EXPECT_EQ(table.textAt(5), QStringLiteral("second")); // the later line wins
    EXPECT_EQ(table.textAt(13), QStringLiteral("Schliessen"));
    // An entry no file names keeps its default.
    EXPECT_EQ(table.textAt(14), QStringLiteral("Close Configurator"));
}

struct EncodingCase {
    const char *name;
    QByteArray bytes;
    QStringList expected; // entries 12, 13, 14, 15
};

TEST(StringTable, ReadsEveryEncodingAndLineEnd)
{
    const QString dflt13 = StringTable::defaultTextAt(13);
    const QString dflt14 = StringTable::defaultTextAt(14);
    const QString dflt15 = StringTable::defaultTextAt(15);
    // Each case is read over fresh defaults; an expected default means the file did not set that
    // entry.
    const EncodingCase cases[] = {
        { "utf-8 with mark, CR LF",
            QByteArray("\xEF\xBB\xBFSTR12 = Gr\xC3\xB6\xC3\x9F"
                       "e\r\nSTR13 = \xE2\x82\xAC 5\r\nSTR14 =\xC2\xB6 x \xC2\xB6\r\n"),
            { QStringLiteral("Gr\u00F6\u00DFe"), QStringLiteral("\u20AC 5"), QStringLiteral(" x "), dflt15 } },
        { "utf-16 LE", utf16(u"STR12 = Gr\u00F6\u00DFe\r\nSTR13 = \u20AC 5\r\n", false),
            { QStringLiteral("Gr\u00F6\u00DFe"), QStringLiteral("\u20AC 5"), dflt14, dflt15 } },
        { "utf-16 BE", utf16(u"STR12 = Gr\u00F6\u00DFe\nSTR13 = \u20AC 5", true),
            { QStringLiteral("Gr\u00F6\u00DFe"), QStringLiteral("\u20AC 5"), dflt14, dflt15 } },
        { "windows-1252",
            QByteArray("STR12 = \x80 caf\xE9\r\nSTR13 = \x8A\x9F|\x81\x8D\x8F\x90\x9D|\r\nSTR14 =\xB6 x \xB6\r\n"),
            { QStringLiteral("\u20AC caf\u00E9"), QStringLiteral("\u0160\u0178|\u0081\u008D\u008F\u0090\u009D|"),
                QStringLiteral(" x "), dflt15 } },
        // Without a mark the bytes are Windows-1252, so UTF-8 shows as its single bytes.
        { "utf-8 without mark", QByteArray("STR12 = caf\xC3\xA9"),
            { QStringLiteral("caf\u00C3\u00A9"), dflt13, dflt14, dflt15 } },
        { "mixed line ends", QByteArray("STR12 = a\rSTR13 = b\nSTR14 = c\r\nSTR15 = d"),
            { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") } },
        { "CR only", QByteArray("remark\rSTR12 = a\r\rSTR13 = b\r"),
            { QStringLiteral("a"), QStringLiteral("b"), dflt14, dflt15 } },
        // The mark is not part of the first line: "STR" is its first character.
        { "utf-8 mark before the first entry", QByteArray("\xEF\xBB\xBFSTR12 = a"),
            { QStringLiteral("a"), dflt13, dflt14, dflt15 } },
    };
    test::TempDir dir;
    for (const EncodingCase &c : cases) {
        SCOPED_TRACE(c.name);
        StringTable table = defaults();
        table.Read_Language_File(dir.write(QStringLiteral("case.lng"), c.bytes));
        // Entry 0 stays "Begin" in every case, so nothing outside entries 12 to 15 was changed.
        EXPECT_EQ((QStringList { table.textAt(12), table.textAt(13), table.textAt(14), table.textAt(15) }), c.expected);
        EXPECT_EQ(table.textAt(0), QStringLiteral("Begin"));
    }
}

TEST(StringTable, UnreadableFilesThrowAndLeaveTheTableAsItWas)
{
    test::TempDir dir;
    // A folder with a language file's name, which cannot be read as a file.
    QDir(dir.path()).mkpath(QStringLiteral("Folder.lng"));
    // Each broken file starts with a valid line: nothing of it may arrive.
    const QString oddUtf16 = dir.write("odd.lng", utf16(u"STR12 = a\r\n", false) + "x");
    const QString badUtf8 = dir.write("bad.lng", "\xEF\xBB\xBFSTR12 = a\r\nSTR13 = \xC3\x28\r\n");
    // Four failures: a missing file, a folder, UTF-16 of odd length and UTF-8 with a bad byte on
    // its second line.
    const QString paths[] = { dir.filePath("Missing.lng"), dir.filePath("Folder.lng"), oddUtf16, badUtf8 };

    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        StringTable table = defaults();
        // A good file is read first so the checks below can see that an earlier overlay survives
        // the failed read.
        table.Read_Language_File(dir.write("good.lng", "STR20 = Kommunikation\r\n"));
        try {
            table.Read_Language_File(path);
            ADD_FAILURE() << "no error";
        } catch (const AppError &e) {
            // The message names the path in native separators.
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.message().toStdString();
        }
        EXPECT_EQ(table.textAt(20), QStringLiteral("Kommunikation"));
        // The valid first line of a broken file is not applied either: entry 12 keeps its default.
        EXPECT_EQ(table.textAt(12), StringTable::defaultTextAt(12));
        EXPECT_EQ(table.textAt(13), StringTable::defaultTextAt(13));
    }
}

TEST(StringTable, OversizedFileIsRefusedBeforeItIsRead)
{
    test::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("Huge.lng"));
    {
        // 50 MB of lines that would change entry 12 if they were read.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Blocks of 64 Ki copies of one line are written until the file reaches 50 MiB.
        const QByteArray block = QByteArray("STR12 = huge\r\n").repeated(64 * 1024);
        while (file.size() < 50ll * 1024 * 1024)
            ASSERT_EQ(file.write(block), block.size());
    }
    StringTable table = defaults();
    // The read is refused by size, and the table keeps its defaults.
    EXPECT_THROW(table.Read_Language_File(path), AppError);
    expectDefaults(table);

    QString language = QStringLiteral("Huge");
    table.Load_Language(language, dir.path());
    expectDefaults(table);
    // The name stays "Huge": the file is there, so there is no fall back to English, yet its
    // entries are refused.
    EXPECT_EQ(language, QStringLiteral("Huge"));
}

TEST(StringTable, BinaryJunkNeverCrashes)
{
    test::TempDir dir;
    QByteArray junk(2 * 1024 * 1024, Qt::Uninitialized);
    // A fixed seed gives the same junk on every run.
    QRandomGenerator random(4711);
    for (char &b : junk)
        b = char(random.bounded(256));
    // Random bytes in every encoding, and a file just under the size limit that
    // is nothing but line breaks.
    const QByteArray variants[] = {
        junk,
        "\xEF\xBB\xBF" + junk,
        "\xFF\xFE" + junk,
        "\xFE\xFF" + junk.left(junk.size() - 1),
        QByteArray(MaxLanguageFileBytes - 1, '\n'),
    };
    for (const QByteArray &bytes : variants) {
        StringTable table = defaults();
        const QString path = dir.write(QStringLiteral("junk.lng"), bytes);
        try {
            // The read may throw or complete.
            table.Read_Language_File(path);
        } catch (const AppError &) {
            // Refusing junk is as good as reading it.
        }
        // Either way the table must still equal the defaults.
        expectDefaults(table);
    }
}

TEST(StringTable, FileWithoutReadPermission)
{
    // root reads files without read permission, so the read would succeed.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    test::TempDir dir;
    const QString path = dir.write(QStringLiteral("Locked.lng"), "STR12 = locked\r\n");
    // Only the owner's write permission is left, so the file cannot be read.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    StringTable table = defaults();
    EXPECT_THROW(table.Read_Language_File(path), AppError);
    expectDefaults(table);

    QString language = QStringLiteral("Locked");
    // Load_Language takes the same failure without throwing and leaves the defaults.
    table.Load_Language(language, dir.path());
    expectDefaults(table);
}

struct LoadCase {
    const char *name;
    QStringList files; // "name.lng" holding "STR20 = <name>"
    // Passed to Load_Language; expectedLanguage is what the call must leave in it.
    QString language;
    QString expectedLanguage;
    QString expected20;
};

TEST(StringTable, LoadLanguagePicksTheFileOrFallsBackToEnglish)
{
    const QString dflt20 = StringTable::defaultTextAt(20);
    // A missing or refused language falls back to English.lng when it exists, else to the
    // defaults, and the name becomes "English" either way.
    const LoadCase cases[] = {
        { "own file", { "Deutsch.lng", "English.lng" }, "Deutsch", "Deutsch", "Deutsch" },
        { "missing, English there", { "English.lng" }, "Klingon", "English", "English" },
        { "missing, no English", {}, "Klingon", "English", dflt20 },
        { "English without a file", {}, "English", "English", dflt20 },
        { "empty name", { "English.lng" }, "", "English", "English" },
        { "name is a folder", { "Deutsch.lng/", "English.lng" }, "Deutsch", "English", "English" },
        // Names from the settings file never reach outside the language folder.
        { "parent folder", { "../Outside.lng", "English.lng" }, "../Outside", "English", "English" },
        { "sub-folder", { "sub/Deutsch.lng" }, "sub/Deutsch", "English", dflt20 },
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so files of one case never reach another.
        test::TempDir dir;
        const QString languageDir = dir.filePath(QStringLiteral("LANGUAGE"));
        QDir().mkpath(languageDir);
        for (const QString &file : c.files) {
            const QString path = QStringLiteral("LANGUAGE/") + file;
            // A trailing '/' marks a folder to create instead of a file.
            if (file.endsWith(u'/'))
                QDir().mkpath(dir.filePath(path));
            else
                dir.write(path, "STR20 = " + QFileInfo(file).completeBaseName().toUtf8() + "\r\n");
        }
        StringTable table;
        QString language = c.language;
        table.Load_Language(language, languageDir);
        EXPECT_EQ(language, c.expectedLanguage);
        ASSERT_EQ(table.count(), 800);
        EXPECT_EQ(table.textAt(20), c.expected20);
        // Entry 21 is never named, so it keeps its default.
        EXPECT_EQ(table.textAt(21), StringTable::defaultTextAt(21));
    }
}

TEST(StringTable, EveryLoadStartsFromTheDefaults)
{
    test::TempDir dir;
    dir.write("Deutsch.lng", "STR20 = Kommunikation\r\nSTR21 = Empfang\r\n");
    dir.write("Francais.lng", "STR21 = Reception\r\n");
    StringTable table;
    QString language = QStringLiteral("Deutsch");
    table.Load_Language(language, dir.path());
    EXPECT_EQ(table.textAt(20), QStringLiteral("Kommunikation"));

    language = QStringLiteral("Francais");
    table.Load_Language(language, dir.path());
    // Francais does not name entry 20, yet it is back to its default: the Deutsch overlay is gone.
    EXPECT_EQ(table.textAt(20), QStringLiteral("Set Communication"));
    EXPECT_EQ(table.textAt(21), QStringLiteral("Reception"));
}

TEST(StringTable, BrokenLanguageFileKeepsTheDefaults)
{
    test::TempDir dir;
    // UTF-16 of odd length makes Deutsch.lng undecodable.
    dir.write("Deutsch.lng", utf16(u"STR20 = Kommunikation\r\n", true) + "x");
    dir.write("English.lng", "STR20 = from English.lng\r\n");
    StringTable table;
    table.Load_Default_Texts();
    // An entry left by an earlier read, which the failed load must clear.
    table.Read_Language_File(dir.write("other.lng", "STR21 = stale\r\n"));

    QString language = QStringLiteral("Deutsch");
    EXPECT_NO_THROW(table.Load_Language(language, dir.path()));
    // Pure defaults: the stale entry 21 is gone and English.lng was not read, while the name stays
    // Deutsch.
    expectDefaults(table);
    EXPECT_EQ(language, QStringLiteral("Deutsch"));
}

QString sourceEnglishFile()
{
    return mw::test::shippedLanguageDir() + QStringLiteral("/English.lng");
}

QString deployedEnglishFile()
{
    return mw::test::binDir() + QStringLiteral("/LANGUAGE/English.lng");
}

// Both the copy in the source tree and the one beside the program must equal the generated
// template byte for byte.
TEST(StringTable, ShippedEnglishFileIsTheTemplate)
{
    const QByteArray expected = languageFileTemplate();
    for (const QString &path : { sourceEnglishFile(), deployedEnglishFile() }) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == expected) << "regenerate it with: meldwerk-cli strings --template";
    }
}

TEST(StringTable, ShippedEnglishFileChangesNothing)
{
    StringTable table;
    QString language = QStringLiteral("English");
    table.Load_Language(language, mw::test::binDir() + QStringLiteral("/LANGUAGE"));
    EXPECT_EQ(language, QStringLiteral("English"));
    expectDefaults(table);

    // Read over a table that differs everywhere, it restores every entry it lists.
    StringTable scrambled = defaults();
    test::TempDir dir;
    QByteArray all;
    // Sets every entry, 0 to 799, to "scrambled".
    for (int n = 0; n < 800; ++n)
        all += "STR" + QByteArray::number(n) + " = scrambled\r\n";
    scrambled.Read_Language_File(dir.write("all.lng", all));
    scrambled.Read_Language_File(deployedEnglishFile());
    for (int n = 0; n < 800; ++n) {
        // Entries whose default is a single blank are not in the template and keep "scrambled";
        // every other entry is restored.
        const QString expected
            = StringTable::defaultTextAt(n) == u" " ? QStringLiteral("scrambled") : StringTable::defaultTextAt(n);
        ASSERT_EQ(scrambled.textAt(n), expected) << "entry " << n;
    }
}

} // namespace

TEST(StringTable, PhrasesPutTheirValuesInOnePass)
{
    struct Case {
        const char *text;
        std::vector<QString> values;
        const char *expected;
    };
    // Markers run from %1 to %9, and "%10" counts as a two-digit marker only when ten values
    // exist; with one value it is %1 followed by "0". A marker without a value, "%0" and a lone
    // '%' stay as written. Values are put in once and never scanned again.
    const Case cases[] = {
        { "%1 and %2", { "a", "b" }, "a and b" },
        { "%2 before %1", { "a", "b" }, "b before a" },
        { "%1 once, %1 twice", { "x" }, "x once, x twice" },
        // A value is never read as a marker, unlike QString::arg chained.
        { "file %1, row %2", { "100%2.xml", "3" }, "file 100%2.xml, row 3" },
        { "no value for %3", { "a" }, "no value for %3" },
        { "%0 and 50% and %", { "a" }, "%0 and 50% and %" },
        { "%10 with one value", { "a" }, "a0 with one value" },
        { "%10 with ten", { "1", "2", "3", "4", "5", "6", "7", "8", "9", "ten" }, "ten with ten" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(fillIn(QString::fromUtf8(c.text), c.values), QString::fromUtf8(c.expected)) << c.text;
}

TEST(StringTable, AKeyedErrorReadsInEnglishAndInTheUsersLanguage)
{
    test::TempDir dir;
    // The Italian pattern for a located error and the Italian word for receive.
    const QString italian = dir.write("It.lng",
        "TXT error.in_file_row =Errore nel file \"%1\", riga %2: %3\r\n"
        "TXT direction.receive =ricezione\r\n");
    StringTable table = defaults();
    table.Read_Language_File(italian);

    ErrorLocation where;
    where.file = QStringLiteral("/p/RCobDef.xml");
    where.row = 4;
    // A value that is itself a keyed text is said in the same language.
    const AppError error(Phrase::of(Txt::Receive), where);
    const QString file = QDir::toNativeSeparators(where.file);
    EXPECT_EQ(error.message(), QStringLiteral("Error in the file \"%1\", row 4: receive").arg(file));
    EXPECT_EQ(error.text(), QStringLiteral("receive"));
    EXPECT_EQ(table.say(error.sentence()), QStringLiteral("Errore nel file \"%1\", riga 4: ricezione").arg(file));
    EXPECT_EQ(table.say(error.phrase()), QStringLiteral("ricezione"));
    // Said by english(), the sentence equals message().
    EXPECT_EQ(StringTable::english().say(error.sentence()), error.message());

    // Plain text is said as it is, in any language; the location still is.
    const AppError plain(QStringLiteral("Cannot read"), where);
    EXPECT_EQ(table.say(plain.sentence()), QStringLiteral("Errore nel file \"%1\", riga 4: Cannot read").arg(file));
    // Without a location the sentence is the text alone.
    EXPECT_EQ(table.say(AppError(QStringLiteral("whole")).sentence()), QStringLiteral("whole"));
}

TEST(StringTable, AFixedTextKeepsItsWordsAndSaysItsValuesInTheTablesLanguage)
{
    test::TempDir dir;
    const QString italian = dir.write("It.lng", "TXT direction.receive =ricezione\r\n");
    StringTable table = defaults();
    table.Read_Language_File(italian);

    // The fixed format stays English in every table, while the value phrase is said in the table's
    // language and "50%1" is put in as written.
    const Phrase stop
        = Phrase::fixed(QStringLiteral("%1,Abort Procedure (%2)"), Phrase::of(Txt::Receive), QStringLiteral("50%1"));
    EXPECT_EQ(table.say(stop), QStringLiteral("ricezione,Abort Procedure (50%1)"));
    EXPECT_EQ(stop.english(), QStringLiteral("receive,Abort Procedure (50%1)"));
    // Without values a plain text is not read for markers.
    EXPECT_EQ(table.say(Phrase(QStringLiteral("100%1 done"))), QStringLiteral("100%1 done"));
}
