/*
 * Tests the diff command and its use as a git text converter. The diff command compares two
 * configuration folders, or a folder with the images built into its bin folder, and exits as diff
 * does: 0 when they match, 1 when they differ and 2 on wrong usage. changeDiffFixture applies one
 * fixed change to a copied fixture. The command-line test then expects it as four difference
 * lines, in text, in JSON and against the built images. The git test commits a folder, applies the
 * same change and expects git's patch to show frames and registers in words. runDiffGit runs git
 * with its own home folder and identity.
 */
#include "support/CliRunner.h"
#include "support/ConfigFolder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace mw::test;

namespace {

// The basic fixture with the receive frame 0x281 now 0x282 and register 101
// on other bytes.
void changeDiffFixture(const ConfigFolder &folder)
{
    QByteArray frames = folder.read(QStringLiteral("RCobDef.xml"));
    // QByteArray::replace changes every occurrence of "0x281" in the file.
    folder.write(QStringLiteral("RCobDef.xml"), frames.replace("0x281", "0x282"));
    QByteArray mapping = folder.read(QStringLiteral("RInfoCob.xml"));
    // PosComp 52 is high byte 3 with low byte 4 (3 × 16 + 4), and 69 is high byte 4 with low byte
    // 5. This moves register 101 up one byte.
    folder.write(QStringLiteral("RInfoCob.xml"), mapping.replace("PosComp=\"52\"", "PosComp=\"69\""));
}

// A changed identifier shows as a removal plus an addition. Register 102, which sits on that
// frame, is reported as changed too, since its frame identifier changed.
const char *const DiffFixtureLines = "receive frame 0x281 removed\n"
                                     "receive frame 0x282 added: Dimension 4, Mnemonic Polled counters\n"
                                     "receive register 101 now frame 0x181, high byte Byte 4, low byte Byte 5 "
                                     "(was frame 0x181, high byte Byte 3, low byte Byte 4)\n"
                                     "receive register 102 now frame 0x282, high byte None, low byte Byte 3 "
                                     "(was frame 0x281, high byte None, low byte Byte 3)\n";

TEST(DiffCommand, ExitsAsDiffDoesWithOneLinePerDifference)
{
    ConfigFolder office;
    office.copyFixture();
    ConfigFolder site;
    site.copyFixture();

    // Identical folders give exit code 0 and no output at all.
    const CliRun same = runCli({ QStringLiteral("diff"), office.path(), site.path() });
    EXPECT_EQ(same.exitCode, 0) << same.errText().toStdString();
    EXPECT_EQ(same.outText(), QString());

    changeDiffFixture(site);
    const CliRun different = runCli({ QStringLiteral("diff"), office.path(), site.path() });
    EXPECT_EQ(different.exitCode, 1) << different.errText().toStdString();
    EXPECT_EQ(different.outText(), QString::fromLatin1(DiffFixtureLines));

    const CliRun json = runCli({ QStringLiteral("diff"), office.path(), site.path(), QStringLiteral("--json") });
    EXPECT_EQ(json.exitCode, 1);
    // The JSON root names the first folder under "a" and lists the differences in the same order
    // as the text. Entry 1 is the added frame 0x282.
    const QJsonObject root = QJsonDocument::fromJson(json.out).object();
    EXPECT_EQ(root.value(u"a").toString(), QDir::toNativeSeparators(office.path()));
    const QJsonArray differences = root.value(u"differences").toArray();
    ASSERT_EQ(differences.size(), 4);
    EXPECT_EQ(differences.at(1).toObject().value(u"kind").toString(), u"frameAdded");
    EXPECT_EQ(differences.at(1).toObject().value(u"subject").toString(), u"0x282");

    // Against the images built from the changed folder: the same frames and
    // registers, in the image's words.
    ASSERT_EQ(runCli({ QStringLiteral("build"), site.path() }).exitCode, 0);
    const CliRun image = runCli({ QStringLiteral("diff"), office.path(), site.filePath(QStringLiteral("bin")) });
    EXPECT_EQ(image.exitCode, 1) << image.errText().toStdString();
    // The image side shows more columns (TimeOut, RTR, Time RTR), so only the start of the output
    // is fixed.
    EXPECT_TRUE(image.outText().startsWith(QStringLiteral("receive frame 0x281 removed\nreceive frame 0x282 added: "
                                                          "Dimension 4, TimeOut 0, RTR Yes, Time RTR 100, ")))
        << image.outText().toStdString();
    // A folder and the images built from it have no differences.
    EXPECT_EQ(runCli({ QStringLiteral("diff"), site.path(), site.filePath(QStringLiteral("bin")) }).exitCode, 0);

    // Each wrong call exits with 2, states the cause on standard error and prints nothing to
    // standard output.
    struct {
        QStringList args;
        const char *said;
    } const wrong[] = {
        { { office.path() }, "two configurations are needed" },
        { { office.path(), office.filePath(QStringLiteral("nothing")) }, "is neither a configuration folder" },
        { { office.path(), office.filePath(QStringLiteral("ParGen.xml")) }, "ParGen.xml" },
    };
    for (const auto &w : wrong) {
        SCOPED_TRACE(w.said);
        const CliRun run = runCli(QStringList { QStringLiteral("diff") } + w.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errText().contains(QLatin1String(w.said))) << run.errText().toStdString();
        EXPECT_EQ(run.outText(), QString());
    }
}

// Runs git in `dir` with a configuration of its own, never the user's.
QString runDiffGit(const QString &dir, const QStringList &args, int *exitCode = nullptr)
{
    // HOME points at the repository and GIT_CONFIG_NOSYSTEM is set, so no user or system git
    // settings apply. The author and committer names let commit run without further setup, and
    // GIT_PAGER cat keeps log from waiting on a pager.
    QProcess git;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir);
    env.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    env.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("Test"));
    env.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("test@localhost"));
    env.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("Test"));
    env.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("test@localhost"));
    env.insert(QStringLiteral("GIT_PAGER"), QStringLiteral("cat"));
    git.setProcessEnvironment(env);
    git.setWorkingDirectory(dir);
    git.start(QStringLiteral("git"), args);
    // A 60-second timeout for each git call.
    EXPECT_TRUE(git.waitForFinished(60000));
    // A caller that passes exitCode checks the code itself. Otherwise any exit code other than 0
    // fails the test and shows git's standard error.
    if (exitCode)
        *exitCode = git.exitCode();
    else
        EXPECT_EQ(git.exitCode(), 0) << args.join(u' ').toStdString() << ": "
                                     << git.readAllStandardError().toStdString();
    return QString::fromUtf8(git.readAllStandardOutput());
}

TEST(DiffCommand, GitShowsAChangedIdentifierAndRegisterInWords)
{
    // The test is skipped where git cannot be found.
    if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
        GTEST_SKIP() << "git is not installed";
    TempDir repository;
    const QString dir = repository.path();
    // The configuration sits in the subfolder Plant, so the paths in git's patch start with
    // "Plant/".
    ConfigFolder plant(dir + QStringLiteral("/Plant"));
    plant.copyFixture();
    // Building before the first commit puts the bin images under version control too.
    ASSERT_EQ(runCli({ QStringLiteral("build"), plant.path() }).exitCode, 0);

    runDiffGit(dir, { QStringLiteral("init"), QStringLiteral("-q") });
    // The two lines the README gives.
    repository.write(QStringLiteral(".gitattributes"), "*.xml diff=meldwerk\n*.bin diff=meldwerk\n");
    // textconv runs the program with the argument "textconv". The program path is quoted so that
    // git still runs it when the path contains spaces.
    runDiffGit(dir,
        { QStringLiteral("config"), QStringLiteral("diff.meldwerk.textconv"),
            u'"' + cliProgram() + QStringLiteral("\" textconv") });
    runDiffGit(dir, { QStringLiteral("add"), QStringLiteral(".") });
    runDiffGit(dir, { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Plant") });

    changeDiffFixture(plant);
    ASSERT_EQ(runCli({ QStringLiteral("build"), plant.path() }).exitCode, 0);
    runDiffGit(dir,
        { QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-a"), QStringLiteral("-m"),
            QStringLiteral("Counters on 0x282") });

    // -p -1 gives the patch of the last commit only.
    const QString log = runDiffGit(dir, { QStringLiteral("log"), QStringLiteral("-p"), QStringLiteral("-1") });
    const auto section = [&log](const QString &file) {
        const qsizetype start = log.indexOf(QStringLiteral("diff --git a/") + file);
        const qsizetype end = log.indexOf(QStringLiteral("\ndiff --git"), start + 1);
        return start < 0 ? QString() : log.mid(start, end < 0 ? -1 : end - start);
    };
    struct {
        const char *file;
        QStringList lines;
    } const expected[] = {
        { "Plant/RCobDef.xml",
            { "-receive frame 0x281: Dimension 4, TimeOut 0, RTR Yes, Time RTR 100, Default Values (empty), "
              "Mnemonic Polled counters",
                "+receive frame 0x282: Dimension 4, TimeOut 0, RTR Yes, Time RTR 100, Default Values (empty), "
                "Mnemonic Polled counters" } },
        { "Plant/RInfoCob.xml",
            { "-receive register 101: frame row 1, high byte Byte 3, low byte Byte 4",
                "+receive register 101: frame row 1, high byte Byte 4, low byte Byte 5" } },
        { "Plant/bin/bank_K60.bin",
            { "-receive frame 0x281: Dimension 4, TimeOut 0, RTR Yes, Time RTR 100, Default Values 0,0,0,0",
                "+receive frame 0x282: Dimension 4, TimeOut 0, RTR Yes, Time RTR 100, Default Values 0,0,0,0",
                "-receive register 101: frame 0x181, high byte Byte 3, low byte Byte 4",
                "+receive register 101: frame 0x181, high byte Byte 4, low byte Byte 5",
                "-receive register 102: frame 0x281, high byte None, low byte Byte 3",
                "+receive register 102: frame 0x282, high byte None, low byte Byte 3" } },
    };
    for (const auto &e : expected) {
        SCOPED_TRACE(e.file);
        const QString part = section(QString::fromLatin1(e.file));
        ASSERT_FALSE(part.isEmpty()) << log.toStdString();
        // "Binary files" would mean git compared the .bin file as raw bytes instead of through the
        // converter.
        EXPECT_FALSE(part.contains(QStringLiteral("Binary files"))) << part.toStdString();
        for (const QString &line : e.lines)
            EXPECT_TRUE((part + u'\n').contains(u'\n' + line + u'\n')) << line.toStdString() << "\nin:\n"
                                                                       << part.toStdString();
    }
}

} // namespace
