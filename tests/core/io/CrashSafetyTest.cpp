// A save that is killed at any moment leaves each file as it was or as it
// was about to become: never empty, never half of one and half of the other.
// A child process saves two versions in turn, over and over, until the test
// kills it (SIGKILL, so nothing gets to clean up) after a random delay.

#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "support/TestPaths.h"
#include "workspace/Workspace.h"
#include "xml/Xml.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A kill leaves what the kernel holds, whether or not it reached the disk, so
// a RAM disk tests the same thing and keeps each save, and the test, short.
class ScratchDir {
public:
    ScratchDir()
        : m_dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                ? QStringLiteral("/dev/shm/meldwerk-crash-XXXXXX")
                : QDir::tempPath() + QStringLiteral("/meldwerk-crash-XXXXXX"))
    {
    }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Saves `version` 0 and 1 in turn in a child process and kills it after a
// random delay, `rounds` times; after each kill, `check` looks at the files.
// The delays spread over a little more than one save, measured first, so the
// kills land everywhere in a save, including before the first one starts.
void killWhileSaving(int rounds, const std::function<void(int version)> &save, const std::function<void()> &check)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 6; ++i)
        save(i % 2);
    const qint64 saveMicros = std::max<qint64>(timer.nsecsElapsed() / 6000, 20);

    const unsigned seed = std::random_device {}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<qint64> delay(0, saveMicros + 300);
    for (int round = 0; round < rounds; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                for (int version = round % 2;; version ^= 1)
                    save(version);
            } catch (...) {
            }
            _exit(3); // a save failed: the parent sees a normal exit
        }
        usleep(useconds_t(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped saving by itself";
        check();
        if (::testing::Test::HasFailure())
            return;
    }
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(CrashSafety, KilledConfigurationAndSettingsSavesLeaveOldOrNewFile)
{
    ScratchDir dir;
    // Two configuration files of clearly different length, so that a mix or
    // a cut shows.
    pugi::xml_document docs[2];
    for (int v = 0; v < 2; ++v) {
        pugi::xml_node root = docs[v].append_child("COBID");
        for (int row = 0; row < (v == 0 ? 20 : 400); ++row) {
            pugi::xml_node r = root.append_child("row");
            mw::xml::appendAttribute(r, "CobID", QStringLiteral("0x%1").arg(0x100 + row, 0, 16));
            mw::xml::appendAttribute(r, "Mnemonic", QStringLiteral("version %1 row %2").arg(v).arg(row));
        }
        mw::xml::appendDocumentComment(docs[v], QStringLiteral("SW_VERSION = 2.001"));
    }
    const QString configFile = dir.filePath("RCobDef.xml");
    const QByteArray configBytes[2] = { mw::xml::serialize(docs[0]), mw::xml::serialize(docs[1]) };

    mw::Workspace workspaces[2];
    for (int v = 0; v < 2; ++v) {
        workspaces[v].ExeDir = dir.path();
        workspaces[v].settings().ProjectName = v == 0 ? QStringLiteral("A") : QString(3000, u'B');
    }
    const QByteArray settingsBytes[2] = { workspaces[0].settings().toXml(), workspaces[1].settings().toXml() };

    killWhileSaving(
        300,
        [&](int v) {
            mw::xml::saveFile(docs[v], configFile);
            workspaces[v].Save_Setting();
        },
        [&] {
            const QByteArray config = readFile(configFile);
            EXPECT_TRUE(config == configBytes[0] || config == configBytes[1]) << config.size() << " bytes";
            const QByteArray settings = readFile(workspaces[0].settingsFile());
            EXPECT_TRUE(settings == settingsBytes[0] || settings == settingsBytes[1]) << settings.size() << " bytes";
        });
}

TEST(CrashSafety, KilledImageSavesLeaveEachImageOldOrNew)
{
    ScratchDir dir;
    const QDir fixture(mw::test::fixturesDir() + QStringLiteral("/image/basic"));
    for (const QString &file : fixture.entryList(QDir::Files))
        QFile::copy(fixture.filePath(file), dir.filePath(file));
    const QString out = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(out));

    // Two builds a day apart differ in their stamp.
    const mw::FixedClock clocks[2]
        = { mw::FixedClock::fromEpochSeconds(1709820309), mw::FixedClock::fromEpochSeconds(1709820309 + 86400) };
    std::unique_ptr<mw::ImageBuilder> builders[2];
    QMap<QString, QByteArray> expected[2];
    for (int v = 0; v < 2; ++v) {
        builders[v] = std::make_unique<mw::ImageBuilder>(dir.path(), clocks[v], out);
        builders[v]->Create_Bin();
        for (const auto &file : builders[v]->outputFiles())
            expected[v][file.path] = file.data;
    }
    ASSERT_EQ(expected[0].size(), 9);
    ASSERT_NE(expected[0], expected[1]);

    killWhileSaving(
        150, [&](int v) { builders[v]->Save_Bin(); },
        [&] {
            for (auto it = expected[0].begin(); it != expected[0].end(); ++it) {
                const QByteArray now = readFile(it.key());
                EXPECT_TRUE(now == it.value() || now == expected[1][it.key()])
                    << it.key().toStdString() << ": " << now.size() << " bytes";
            }
        });
}

} // namespace
