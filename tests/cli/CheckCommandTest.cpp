/*
 * Runs the command-line program's check and report commands on configuration folders written for
 * each test, and checks their output and exit codes. Each test fills a ConfigFolder, either with
 * hand-written table rows or with copyFixture, then calls runCli. runCli returns a CliRun that
 * holds the exit code and the captured standard output and error. The check tests fix the exact
 * finding lines, their order and the closing count line, and they require the JSON form to carry
 * the same findings. The report test only requires each format to produce something.
 */
#include "support/CliRunner.h"
#include "support/ConfigFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace mw::test;

namespace {

// A basic-table configuration with three bad frame rows, one register whose
// frame is missing and a byte read twice.
void writeFaultyConfiguration(const ConfigFolder &folder)
{
    // The settings are written first, so the frame and mapping rows below are checked against a
    // known device and CAN type.
    folder.parGen("<Select_Device>Device Without Ethernet Port</Select_Device><CANType>0</CANType>");
    // Row 1 is the only good frame. Rows 2 to 4 each break one rule, so each gives one error. No
    // mapping row points at them, so each also gives a "no register mapped" warning.
    folder.receiveFrames("<row CobID=\"0x181\" Dimensin=\"8\" Mnemonic=\"ok\"/>"
                         "<row CobID=\"0x800\" Dimensin=\"8\" Mnemonic=\"too high\"/>"
                         "<row CobID=\"0x182\" Dimensin=\"9\" Mnemonic=\"too long\"/>"
                         "<row CobID=\"abc\" Dimensin=\"8\" Mnemonic=\"not a number\"/>");
    // PosComp holds the high byte times 16 plus the low byte. 18 is high byte 1 and low byte 2,
    // and 2 is no high byte and low byte 2. Registers 100 and 101 therefore both read byte 2 of
    // frame 1. Register 102 names frame 7, and the table has only 4 frames.
    folder.receiveMapping("<row Index=\"100\" NrPdo=\"1\" PosComp=\"18\"/>"
                          "<row Index=\"101\" NrPdo=\"1\" PosComp=\"2\"/>"
                          "<row Index=\"102\" NrPdo=\"7\" PosComp=\"18\"/>");
}

// Findings come sorted by file and then by row, with an error before a warning on the same row.
// The count line comes last.
TEST(CheckCommand, ListsEveryProblemSortedWithTheTablesOwnTexts)
{
    ConfigFolder folder;
    writeFaultyConfiguration(folder);
    const CliRun run = runCli({ QStringLiteral("check"), folder.path() });
    // Any error finding gives exit code 1. Standard error is printed only when the check fails.
    EXPECT_EQ(run.exitCode, 1) << run.errText().toStdString();
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList lines = run.outText().split(u'\n', Qt::SkipEmptyParts);
    const QStringList expected {
        "RCobDef.xml:2: error: Error row 2!! Cob-ID must be between 0 and 2048",
        "RCobDef.xml:2: warning: frame 2 (Cob-ID 0x800) has no register mapped",
        "RCobDef.xml:3: error: Error row 3!! Dimension must be between 1 and 8",
        "RCobDef.xml:3: warning: frame 3 (Cob-ID 0x182) has no register mapped",
        "RCobDef.xml:4: error: Error row 4!! Cob-ID must be between 0 and 2048",
        "RCobDef.xml:4: warning: frame 4 (Cob-ID abc) has no register mapped",
        "RInfoCob.xml:2: warning: byte 2 of frame 1 (Cob-ID 0x181) is read into register 100 and into register 101",
        "RInfoCob.xml:3: warning: register 102 names receive frame 7, which does not exist; the row is dropped when "
        "the mapping is opened or built",
        "3 errors, 5 warnings",
    };
    // Comparing the whole list fixes the count and the order: 3 errors and 5 warnings, the same as
    // the closing line.
    EXPECT_EQ(lines, expected) << run.outText().toStdString();
}

TEST(CheckCommand, JsonHoldsTheSameFindings)
{
    ConfigFolder folder;
    writeFaultyConfiguration(folder);
    const CliRun text = runCli({ QStringLiteral("check"), folder.path() });
    // The same folder is checked twice, the second time with --json, so both outputs describe
    // identical findings.
    const CliRun json = runCli({ QStringLiteral("check"), folder.path(), QStringLiteral("--json") });
    EXPECT_EQ(json.exitCode, 1);
    QJsonParseError error;
    // The JSON output is a top-level array with one object per finding, holding the keys file,
    // row, severity and message.
    const QJsonArray findings = QJsonDocument::fromJson(json.out, &error).array();
    // ASSERT stops the test here, because the comparison below means nothing if the output was not
    // valid JSON.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.outText().toStdString();
    QStringList fromJson;
    for (const QJsonValue &value : findings) {
        const QJsonObject f = value.toObject();
        // Each JSON finding is rebuilt in the text form "file:row: severity: message", so the two
        // lists can be compared line for line.
        fromJson.append(
            QStringLiteral("%1:%2: %3: %4")
                .arg(f.value(QStringLiteral("file")).toString())
                .arg(f.value(QStringLiteral("row")).toInt())
                .arg(f.value(QStringLiteral("severity")).toString(), f.value(QStringLiteral("message")).toString()));
    }
    QStringList fromText = text.outText().split(u'\n', Qt::SkipEmptyParts);
    fromText.removeLast(); // the count line
    // List equality requires the same order as well as the same findings.
    EXPECT_EQ(fromJson, fromText);
}

TEST(CheckCommand, ExitCodes)
{
    ConfigFolder clean;
    // The fixture configuration has no findings, as the exact count line below requires.
    clean.copyFixture();
    const CliRun ok = runCli({ QStringLiteral("check"), clean.path() });
    EXPECT_EQ(ok.exitCode, 0) << ok.outText().toStdString();
    // A clean folder prints only the count line, with its trailing newline.
    EXPECT_EQ(ok.outText(), QStringLiteral("0 errors, 0 warnings\n"));

    ConfigFolder broken;
    // The file stops in the middle of a tag, so it cannot be parsed. The finding then carries row
    // 0, because no row applies.
    broken.write(QStringLiteral("TCobDef.xml"), "<COBID><row CobID=\"1\"");
    const CliRun bad = runCli({ QStringLiteral("check"), broken.path() });
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.outText().startsWith(QStringLiteral("TCobDef.xml:0: error: "))) << bad.outText().toStdString();

    // Exit code 2 marks a usage error: here a missing folder argument, and on the next line an
    // unknown option.
    EXPECT_EQ(runCli({ QStringLiteral("check") }).exitCode, 2);
    EXPECT_EQ(runCli({ QStringLiteral("check"), clean.path(), QStringLiteral("--bogus") }).exitCode, 2);
    // A folder path that does not exist is a failed run with code 1, not a usage error.
    EXPECT_EQ(runCli({ QStringLiteral("check"), clean.path() + QStringLiteral("/missing") }).exitCode, 1);
}

TEST(ReportCommand, WritesEachFormat)
{
    ConfigFolder folder;
    folder.copyFixture();
    // Each format is written to a file through -o, and SCOPED_TRACE names the format in any
    // failure.
    for (const char *format : { "html", "csv", "json" }) {
        SCOPED_TRACE(format);
        const QString out = folder.filePath(QStringLiteral("map.") + QLatin1String(format));
        const CliRun run = runCli({ QStringLiteral("report"), folder.path(), QStringLiteral("--format"),
            QLatin1String(format), QStringLiteral("-o"), out });
        EXPECT_EQ(run.exitCode, 0) << run.errText().toStdString();
        // Only non-empty content is required; the content of each format is not checked here.
        EXPECT_FALSE(folder.read(QStringLiteral("map.") + QLatin1String(format)).isEmpty());
    }
    // Without -o the report goes to standard output, where it can be parsed directly.
    const CliRun json
        = runCli({ QStringLiteral("report"), folder.path(), QStringLiteral("--format"), QStringLiteral("json") });
    // The JSON report is an object whose "registers" array must hold the fixture's registers.
    EXPECT_FALSE(QJsonDocument::fromJson(json.out).object().value(QStringLiteral("registers")).toArray().isEmpty());
    // An unknown --format value is a usage error with code 2.
    EXPECT_EQ(
        runCli({ QStringLiteral("report"), folder.path(), QStringLiteral("--format"), QStringLiteral("pdf") }).exitCode,
        2);
}

} // namespace
