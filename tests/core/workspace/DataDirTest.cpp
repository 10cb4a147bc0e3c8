/*
 * Tests resolveDataDir, which picks the folder for the program's data. A writable folder with no
 * package files gives the executable's own folder. An installed layout or a read-only folder gives
 * the user folder, which is seeded from the package's share folder. Seeding adds new package files
 * but keeps files the user has edited. filesUnder lists every file below a folder, hidden ones
 * included, so any probe or seeding remnant shows up in the comparisons.
 */
#include "workspace/DataDir.h"
#include "support/TempDir.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace mw;

namespace {

// Recurses into each subfolder and prefixes its files with the folder name, as in
// "LANGUAGE/English.lng". The list is sorted so it can be compared with a literal list.
QStringList filesUnder(const QString &dir)
{
    QStringList names;
    const QDir root(dir);
    for (const QFileInfo &info : root.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir()) {
            for (const QString &inner : filesUnder(info.filePath()))
                names << info.fileName() + "/" + inner;
        } else {
            names << info.fileName();
        }
    }
    names.sort();
    return names;
}

TEST(DataDir, PortableCopyKeepsEverythingBesideTheExecutable)
{
    test::TempDir dir;
    const QString exeDir = dir.filePath("portable");
    dir.write("portable/meldwerk", "program");
    const QString user = dir.filePath("user");

    // A writable folder with nothing around it counts as a portable copy: the executable's folder
    // is returned and the user folder is never created.
    EXPECT_EQ(resolveDataDir(exeDir, user), exeDir);
    EXPECT_FALSE(QFileInfo::exists(user));
    // No probe file is left behind.
    EXPECT_EQ(filesUnder(exeDir), QStringList { "meldwerk" });
}

// /usr/bin/meldwerk with /usr/share/meldwerk: even where the program's folder
// is writable (root), nothing goes there; the user's folder is seeded from the
// package, without ever replacing what the user has changed.
TEST(DataDir, InstalledProgramUsesTheSeededUserFolder)
{
    test::TempDir dir;
    dir.write("usr/bin/meldwerk", "program");
    dir.write("usr/share/meldwerk/LANGUAGE/English.lng", "shipped English");
    dir.write("usr/share/meldwerk/LANGUAGE/Deutsch.lng", "shipped Deutsch");
    dir.write("usr/share/meldwerk/MASTER/firmware.s19", "S0");
    // The program lies in usr/bin with its package in usr/share beside it, so the user folder wins
    // even if usr/bin is writable.
    const QString exeDir = dir.filePath("usr/bin");
    const QString user = dir.filePath("home/.local/share/Meldwerk");

    ASSERT_EQ(resolveDataDir(exeDir, user), user);
    EXPECT_EQ(filesUnder(user), QStringList({ "LANGUAGE/Deutsch.lng", "LANGUAGE/English.lng", "MASTER/firmware.s19" }));
    EXPECT_EQ(dir.read("home/.local/share/Meldwerk/MASTER/firmware.s19"), "S0");

    // The workspace on that folder keeps its settings and folders there.
    Workspace workspace;
    // The workspace then creates PROJECTS and the settings file in the user folder, and nothing
    // appears beside the program.
    workspace.prepare(user);
    workspace.settings().LastIpAddress = QStringLiteral("10.1.2.3");
    workspace.Save_Setting();
    EXPECT_TRUE(QFileInfo(user + "/PROJECTS").isDir());
    EXPECT_TRUE(QFileInfo::exists(user + "/Meldwerk.xml"));
    EXPECT_EQ(filesUnder(exeDir), QStringList { "meldwerk" });

    // Next start: the user's edit stays, a file the package added arrives.
    dir.write("home/.local/share/Meldwerk/LANGUAGE/English.lng", "my English");
    dir.write("usr/share/meldwerk/LANGUAGE/Italiano.lng", "shipped Italiano");
    // Seeding again must keep the edited English file, add the newly shipped Italiano file, and
    // leave no ".seeding" marker behind.
    ASSERT_EQ(resolveDataDir(exeDir, user), user);
    EXPECT_EQ(dir.read("home/.local/share/Meldwerk/LANGUAGE/English.lng"), "my English");
    EXPECT_EQ(dir.read("home/.local/share/Meldwerk/LANGUAGE/Italiano.lng"), "shipped Italiano");
    EXPECT_FALSE(filesUnder(user).join(' ').contains(".seeding"));
}

TEST(DataDir, ReadOnlyProgramFolderUsesTheUserFolder)
{
    test::TempDir dir;
    const QString exeDir = dir.filePath("readonly");
    dir.write("readonly/meldwerk", "program");
    ASSERT_TRUE(QFile::setPermissions(exeDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // A write that succeeds despite the missing write permission means the user bypasses
    // permissions; the test restores write access, so the temporary folder can be deleted, and
    // skips.
    const bool bypassed = QFile(exeDir + "/probe").open(QIODevice::WriteOnly);
    QFile::remove(exeDir + "/probe");
    if (bypassed) {
        QFile::setPermissions(exeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "this user writes into read-only folders (root); the installed-layout test covers the rule";
    }
    const QString user = dir.filePath("user");
    // The third argument names a package folder that does not exist, so the user folder is simply
    // created, empty.
    EXPECT_EQ(resolveDataDir(exeDir, user, dir.filePath("no-package")), user);
    EXPECT_TRUE(QFileInfo(user).isDir());
    // Restores write access so the temporary folder can be removed.
    QFile::setPermissions(exeDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
