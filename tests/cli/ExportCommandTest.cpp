/*
 * Runs the export command of meldwerk-cli through runCli and checks its exit codes, its error
 * lines and the bytes it writes. Usage mistakes end with exit code 2 and input problems with 1,
 * each reported on the error stream with the command's prefix and nothing on the standard output.
 * A successful JSON export is compared between the standard output and an -o file, and its
 * connection object and the CSV layout are read back.
 */
#include "support/CliRunner.h"
#include "support/ConfigFolder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace mw::test;

namespace {

TEST(ExportCommand, UsageAndFileErrors)
{
    ConfigFolder folder;
    folder.copyFixture();
    // A second folder holding only a ParGen.xml whose closing tag does not match its opening one,
    // so reading the settings fails.
    ConfigFolder broken;
    broken.write(QStringLiteral("ParGen.xml"), "<Par_Gen><IDDev_Ser>1</Par_Gen>");
    const QString old = folder.write(QStringLiteral("old.csv"), "kept\n");
    const struct {
        QStringList args;
        int exitCode;
        QString says;
    } cases[] = {
        { { folder.path() }, 2, "--format is needed (csv, nodered or json)" },
        { { folder.path(), "--format", "xlsx" }, 2, "unknown format \"xlsx\" (csv, nodered or json)" },
        { { folder.path(), "--format", "csv", "--tcp", "127.0.0.1", "--rtu", "/dev/ttyS0" }, 2,
            "give either --tcp HOST[:PORT] or --rtu DEVICE" },
        { { folder.path(), "--format", "csv", "--tcp", "127.0.0.1:0" }, 2,
            "--tcp needs HOST or HOST:PORT with a port from 1 to 65535" },
        { { folder.path() + "/missing", "--format", "csv" }, 1, "missing" },
        // The settings file names itself and where it broke.
        { { broken.path(), "--format", "json" }, 1, "ParGen.xml" },
        // A folder where the file should go: nothing written, the old file stays.
        { { folder.path(), "--format", "csv", "-o", folder.path() }, 1, folder.path() },
    };
    // Exit code 2 covers the four usage mistakes; 1 covers the missing folder, the broken settings
    // file and an output path that is a folder.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun run = runCli(QStringList { QStringLiteral("export") } + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.errText().contains(c.says)) << run.errText().toStdString();
        EXPECT_TRUE(run.errText().contains(QLatin1String("meldwerk-cli export: "))) << run.errText().toStdString();
        EXPECT_EQ(run.out, QByteArray());
    }
    // None of the failing runs removed or rewrote old.csv, not even the one whose -o names the
    // folder itself.
    EXPECT_EQ(folder.read(QStringLiteral("old.csv")), "kept\n");
}

TEST(ExportCommand, WritesTheFormatAskedForToTheOutputOrAFile)
{
    ConfigFolder folder;
    folder.copyFixture();
    // The standard output and -o give the same bytes.
    const CliRun shown = runCli({ QStringLiteral("export"), folder.path(), QStringLiteral("--format"),
        QStringLiteral("JSON"), QStringLiteral("--join-32") });
    ASSERT_EQ(shown.exitCode, 0) << shown.errText().toStdString();
    const QString file = folder.filePath(QStringLiteral("export.json"));
    // The same export again with the format name in lower case and with -o: the file must equal
    // the earlier output byte for byte, and the standard output names the written file.
    const CliRun saved = runCli({ QStringLiteral("export"), folder.path(), QStringLiteral("--format"),
        QStringLiteral("json"), QStringLiteral("--join-32"), QStringLiteral("-o"), file });
    ASSERT_EQ(saved.exitCode, 0) << saved.errText().toStdString();
    EXPECT_TRUE(saved.outText().contains(QStringLiteral("export.json ("))) << saved.outText().toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("export.json")), shown.out);

    // The fixture's device has no Ethernet port: its serial line, unless --tcp says otherwise.
    const QJsonObject own = QJsonDocument::fromJson(shown.out).object().value(u"connection").toObject();
    EXPECT_EQ(own.value(u"kind").toString(), QStringLiteral("rtu"));
    EXPECT_EQ(own.value(u"baudRate").toInt(), 19200);
    // A bracketed IPv6 address with a port is split into host ::1, without brackets, and port
    // 1502.
    const CliRun tcp = runCli({ QStringLiteral("export"), folder.path(), QStringLiteral("--format"),
        QStringLiteral("json"), QStringLiteral("--tcp"), QStringLiteral("[::1]:1502") });
    const QJsonObject given = QJsonDocument::fromJson(tcp.out).object().value(u"connection").toObject();
    EXPECT_EQ(given.value(u"host").toString(), QStringLiteral("::1"));
    EXPECT_EQ(given.value(u"port").toInt(), 1502);

    const CliRun csv
        = runCli({ QStringLiteral("export"), folder.path(), QStringLiteral("--format"), QStringLiteral("csv") });
    EXPECT_TRUE(csv.out.startsWith("Name,Direction,Index,Address,Number,")) << csv.out.toStdString();
    // Six CRLF line ends in all, the header line included.
    EXPECT_EQ(csv.out.count("\r\n"), 6);
}

} // namespace
