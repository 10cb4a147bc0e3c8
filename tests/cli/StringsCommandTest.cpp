/*
 * Runs the strings command of meldwerk-cli, which prints the 800 string table entries, optionally
 * with a language file laid over them, or prints the template language file. The plain output is
 * checked entry by entry against StringTable::defaultTextAt, and the template is written back and
 * overlaid to show it changes nothing. Usage errors exit with 2 and unreadable language files with
 * 1.
 */
#include "localization/StringTable.h"
#include "support/CliRunner.h"
#include "support/ShippedLanguage.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace mw;

namespace {

using test::CliRun;

CliRun runStrings(const QStringList &args)
{
    return test::runCli(QStringList { QStringLiteral("strings") } + args);
}

// Splitting on newline leaves an empty last element when the output ends with a line break;
// removing it leaves only the lines, and empty output gives an empty list.
QList<QByteArray> outputLines(const QByteArray &out)
{
    QList<QByteArray> lines = out.split('\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "the output ends with a line break";
    lines.removeLast();
    return lines;
}

QString languageFixture(const char *name)
{
    return mw::test::fixturesDir() + QStringLiteral("/localization/") + QString::fromUtf8(name);
}

TEST(StringsCommand, PrintsEveryEntryAsAJsonString)
{
    const CliRun run = runStrings({});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty());
    const QList<QByteArray> lines = outputLines(run.out);
    ASSERT_EQ(lines.size(), 800);

    // Each line is the entry number, a tab, then the text as a JSON string with quotes,
    // backslashes and control characters escaped.
    EXPECT_EQ(lines[0], "0\t\"Begin\"");
    EXPECT_EQ(lines[9], "9\t\"None Configuration Opened \"");
    EXPECT_EQ(lines[44], "44\t\" / \"");
    EXPECT_EQ(lines[384], "384\t\"!! CAN Type must be \\\"CAN 2.0A (11 bits)\\\" or \\\"CAN 2.0B (29 bits)\\\"\"");
    EXPECT_EQ(lines[708], "708\t\" \"");
    EXPECT_EQ(lines[799], "799\t\" \"");

    // Each line, read by a JSON parser, gives back the default text.
    for (int n = 0; n < 800; ++n) {
        const QByteArray &line = lines[n];
        const qsizetype tab = line.indexOf('\t');
        ASSERT_EQ(line.left(tab), QByteArray::number(n));
        QJsonParseError error;
        // Brackets turn the quoted text into a one-element JSON array for QJsonDocument to parse.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + line.mid(tab + 1) + "]", &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_EQ(doc.array().at(0).toString(), StringTable::defaultTextAt(n)) << "entry " << n;
    }
}

TEST(StringsCommand, OverlaysTheLanguageFile)
{
    const CliRun run = runStrings({ QStringLiteral("--language"), languageFixture("Deutsch-1252.lng") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QList<QByteArray> lines = outputLines(run.out);
    ASSERT_EQ(lines.size(), 800);
    EXPECT_EQ(lines[12], "12\t\"Einstellungen\"");
    // Windows-1252 é and € come out as UTF-8; quotes and backslash escaped.
    EXPECT_EQ(lines[13], "13\t\"Caf\xC3\xA9 \xE2\x82\xAC \\\"x\\\" \\\\ y\"");
    EXPECT_EQ(lines[14], "14\t\" a\\tb\\u0001c \"");
    EXPECT_EQ(lines[799], "799\t\"Ende\"");
    // Entry 11 keeps its English default text while entries 12 to 14 and 799 take the language
    // file's texts.
    EXPECT_EQ(lines[11], "11\t\"Opened Configuration of the Converter : \"");
}

TEST(StringsCommand, TemplateIsTheShippedEnglishFileAndChangesNothing)
{
    const CliRun run = runStrings({ QStringLiteral("--template") });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile shipped(mw::test::shippedLanguageDir() + QStringLiteral("/English.lng"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_TRUE(run.out == shipped.readAll());
    // The template starts with the UTF-8 byte order mark and uses CRLF line ends.
    ASSERT_TRUE(run.out.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(run.out.contains("\r\nSTR9 =\xC2\xB6None Configuration Opened \xC2\xB6\r\n"));
    // The texts of the program's own features follow as keyed lines.
    EXPECT_TRUE(
        run.out.contains("\r\nSTR707 =Insert UDP port for the communication\r\nTXT direction.receive =receive\r\n"));

    test::TempDir dir;
    const QString path = dir.write(QStringLiteral("English.lng"), run.out);
    const CliRun plain = runStrings({});
    const CliRun overlaid = runStrings({ QStringLiteral("--language"), path });
    ASSERT_EQ(overlaid.exitCode, 0) << overlaid.err.toStdString();
    // Overlaying the template gives the same output as no language file, so its texts equal the
    // defaults.
    EXPECT_TRUE(overlaid.out == plain.out);
}

TEST(StringsCommand, UsageErrorsExitWithTwo)
{
    const QString file = languageFixture("Deutsch-1252.lng");
    // The cases cover an unknown option, --language without a file, a stray argument, --language
    // with --template in either order, and --language given twice.
    const QStringList cases[] = {
        { QStringLiteral("--bogus") },
        { QStringLiteral("--language") },
        { QStringLiteral("extra") },
        { QStringLiteral("--template"), QStringLiteral("extra") },
        { QStringLiteral("--language"), file, QStringLiteral("--template") },
        { QStringLiteral("--template"), QStringLiteral("--language"), file },
        { QStringLiteral("--language"), QStringLiteral("--template") },
        { QStringLiteral("--language"), file, QStringLiteral("--language"), file },
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        const CliRun run = runStrings(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains("usage: meldwerk-cli strings")) << run.err.toStdString();
    }
}

TEST(StringsCommand, UnreadableLanguageFileExitsWithOneNamingIt)
{
    test::TempDir dir;
    const QString missing = dir.filePath(QStringLiteral("Missing.lng"));
    // The second file has five bytes, an odd count.
    const QString oddUtf16 = dir.write(QStringLiteral("Odd.lng"), QByteArray("\xFF\xFES\x00T", 5));
    for (const QString &path : { missing, oddUtf16 }) {
        SCOPED_TRACE(path.toStdString());
        const CliRun run = runStrings({ QStringLiteral("--language"), path });
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(path)) << run.err.toStdString();
    }
}

} // namespace
