/*
 * Runs the build command as a child process on copies of a configuration fixture and checks its
 * exit codes, printed text and output folders. It covers identical files for the same epoch across
 * time zones, the default bin output, and no file touched when an input is malformed. It also
 * separates usage errors (exit 2) from environment errors (exit 1).
 */
#include "support/CliRunner.h"
#include "support/ConfigFolder.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

using namespace mw::test;

namespace {

const char *const Usage = "usage: meldwerk-cli build CONFIG_DIR [--out DIR]";
// 2024-03-07 14:05:09 UTC: packed date 14744, time 8366.
const char *const Epoch = "1709820309";

// The build command prints paths and messages: its output is read as text.
struct BuildRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// A caller's env replaces the whole default map, so tests that pass one must set SOURCE_DATE_EPOCH
// themselves when they need it.
BuildRun runBuild(const QStringList &args, const QMap<QString, QString> &env = { { "SOURCE_DATE_EPOCH", Epoch } })
{
    const CliRun run = runCli(QStringList { "build" } + args, env);
    return { run.exitCode, run.outText(), run.errText() };
}

// A copy of the hand-written configuration fixture.
QString copyFixture(const TempDir &dir, const QString &name = QStringLiteral("cfg"))
{
    const ConfigFolder folder(dir.filePath(name));
    // Removing bin lets tests check that only the build creates it.
    QDir(folder.filePath("bin")).removeRecursively(); // the build makes it
    folder.copyFixture();
    return folder.path();
}

const QStringList OutputNames = outputFileNames();

TEST(BuildCommand, SameFolderAndEpochGiveIdenticalFiles)
{
    TempDir dir;
    const QString config = copyFixture(dir);

    const BuildRun first = runBuild({ config, "--out", dir.filePath("out1") });
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.err, QString());
    // A different local time zone must not change the stamp.
    const BuildRun second = runBuild(
        { config, "--out=" + dir.filePath("out2") }, { { "SOURCE_DATE_EPOCH", Epoch }, { "TZ", "Asia/Tokyo" } });
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();

    const auto files1 = readFolder(dir.filePath("out1"));
    const auto files2 = readFolder(dir.filePath("out2"));
    QStringList sorted = OutputNames;
    sorted.sort();
    // QMap keys come out sorted, hence the sorted name list.
    EXPECT_EQ(QStringList(files1.keys()), sorted);
    EXPECT_EQ(files1, files2);
    // Two equal runs could both be wrong; these four bytes at a fixed offset pin the content to
    // known values.
    EXPECT_EQ(files1["bank1.bin"].mid(16020, 4), QByteArray::fromHex("9839AE20"));

    // Each file written, in order, with its size.
    const QStringList lines = first.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), OutputNames.size()) << first.out.toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = OutputNames[i];
        EXPECT_EQ(lines[i],
            QDir::toNativeSeparators(QDir(dir.filePath("out1")).filePath(name))
                + QStringLiteral(" (%1 bytes)").arg(files1[name].size()));
    }
}

TEST(BuildCommand, DefaultOutputIsTheConfigurationsBinFolder)
{
    TempDir dir;
    const QString config = copyFixture(dir);
    ASSERT_FALSE(QFileInfo::exists(config + "/bin"));
    // A trailing slash on the folder must still put the output in its bin subfolder.
    const BuildRun run = runBuild({ config + "/" });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(readFolder(config + "/bin").size(), OutputNames.size());
    // The first printed line is bank1.bin with 16384 bytes, in native separators.
    EXPECT_TRUE(run.out.startsWith(QDir::toNativeSeparators(config + "/bin/bank1.bin (16384 bytes)")))
        << run.out.toStdString();
}

TEST(BuildCommand, MalformedFileStopsTheBuildWithNoFileChanged)
{
    TempDir dir;
    const QString config = copyFixture(dir);
    // A good build comes first, so there is an output to compare the failing builds against.
    ASSERT_EQ(runBuild({ config }).exitCode, 0);
    const auto before = readFolder(config + "/bin");

    const struct {
        const char *file;
        QByteArray content;
    } broken[] = {
        { "TCobDef.xml", R"(<COBID><row CobID="0x201" CobType='2.0A (11 bits)' RTR="N"/></COBID>)" },
        { "RInfoCob.xml", "<RInfoCob><row Index=\"100\" NrPdo=\"1\" PosComp=\"18\"/>" },
        { "ParGen.xml", "<Par_Gen><CANType>0</CANType></Par_Gen>" },
    };
    for (const auto &b : broken) {
        const QString cfg = copyFixture(dir, QStringLiteral("broken_") + b.file);
        QFile::remove(cfg + "/" + b.file);
        // Each broken folder differs from the fixture in one file only, so the error must name
        // that file.
        dir.write(QStringLiteral("broken_") + b.file + "/" + b.file, b.content);
        dir.write(QStringLiteral("broken_") + b.file + "/bin/keep.txt", "x");

        // The output goes into the good build's bin folder, which must come out byte for byte
        // unchanged.
        const BuildRun run = runBuild({ cfg, "--out", config + "/bin" }, { { "SOURCE_DATE_EPOCH", "0" } });
        EXPECT_EQ(run.exitCode, 1) << b.file;
        EXPECT_TRUE(run.err.contains(b.file)) << run.err.toStdString();
        EXPECT_EQ(run.out, QString());
        EXPECT_EQ(readFolder(config + "/bin"), before) << b.file;

        // Nor is a missing output folder made.
        const BuildRun again = runBuild({ cfg, "--out", dir.filePath("never") });
        EXPECT_EQ(again.exitCode, 1);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("never")));
    }
}

TEST(BuildCommand, UsageAndEnvironmentErrors)
{
    TempDir dir;
    const QString config = copyFixture(dir);
    // No arguments, --out alone or without a value, an empty --out, an extra argument, an unknown
    // option, and --out with no folder all count as usage errors.
    const QList<QStringList> usage = { {}, { "--out" }, { config, "--out" }, { config, "--out", "" },
        { config, "extra" }, { config, "--verbose" }, { "--out", "x" } };
    for (const QStringList &args : usage) {
        const BuildRun run = runBuild(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(Usage)) << run.err.toStdString();
    }
    // Usage errors create no output folder.
    EXPECT_FALSE(QFileInfo::exists(config + "/bin"));

    const BuildRun missing = runBuild({ dir.filePath("nowhere") });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("nowhere")) << missing.err.toStdString();

    // A value that is not a number, a negative one, a fractional one, and a 20-digit value beyond
    // the 64-bit integer range are each an environment error with exit 1.
    for (const char *epoch : { "yesterday", "-1", "12.5", "99999999999999999999" }) {
        const BuildRun run = runBuild({ config }, { { "SOURCE_DATE_EPOCH", epoch } });
        EXPECT_EQ(run.exitCode, 1) << epoch;
        EXPECT_TRUE(run.err.contains("SOURCE_DATE_EPOCH")) << run.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(config + "/bin"));
}

} // namespace
