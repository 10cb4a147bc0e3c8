// The worked example that ships inside the program: the first start puts it
// into the PROJECTS folder it creates, never anywhere else; it checks clean and
// builds the images stored beside the tests.
#include "check/ConfigurationCheck.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "io/FileIO.h"
#include "localization/StringTable.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"
#include "workspace/Examples.h"
#include "workspace/ProjectFolders.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mw;
using mw::test::TempDir;

namespace {

// The folder name of the example that the first start copies into PROJECTS.
const QString Example = QStringLiteral("Pump station");
// The example as kept in the source tree, the original that the copy is compared against.
const QString SourceDir = mw::test::sourceDir() + QStringLiteral("/resources/examples/Pump station");
// Images built from the example earlier; a new build must match them byte for byte.
const QString StoredImages = mw::test::fixturesDir() + QStringLiteral("/examples/Pump station/bin");

// Plain files only, sorted by name, so the bin folder is not compared as a file.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

TEST(Example, FirstStartPutsItIntoTheNewProjectsFolderAndOpensNothing)
{
    TempDir exe;
    Workspace ws;
    // An empty executable folder has no PROJECTS yet, so prepare creates it, copies the example in
    // and opens no configuration.
    ws.prepare(exe.path());
    EXPECT_EQ(ProjectFolders::list(ws.ProjectsDir), QStringList { Example });
    EXPECT_TRUE(ws.ProjectDir.isEmpty());
    const QString copy = joinPath(ws.ProjectsDir, Example);
    EXPECT_TRUE(QFileInfo(joinPath(copy, QStringLiteral("bin"))).isDir());
    ASSERT_EQ(filesIn(copy), filesIn(SourceDir));
    for (const QString &file : filesIn(SourceDir)) {
        EXPECT_EQ(readWholeFile(joinPath(copy, file)), readWholeFile(joinPath(SourceDir, file))) << file.toStdString();
        EXPECT_TRUE(QFileInfo(joinPath(copy, file)).isWritable()) << "the user edits the copy";
    }
    // Hidden entries are counted too, so any temporary file left from the copying would make the
    // count exceed one.
    EXPECT_TRUE(QDir(ws.ProjectsDir).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).size() == 1)
        << "nothing left of the copying";

    // Later starts leave PROJECTS alone, also when the example was deleted.
    ASSERT_TRUE(QDir(copy).removeRecursively());
    // A second prepare must not copy again, because PROJECTS now exists, even though it is empty.
    ws.prepare(exe.path());
    EXPECT_TRUE(ProjectFolders::list(ws.ProjectsDir).isEmpty());
}

TEST(Example, AProjectsFolderThatExistsGetsNothing)
{
    const struct {
        const char *what;
        const char *file; // written below PROJECTS before the start; null: PROJECTS empty
    } cases[] = {
        { "empty PROJECTS", nullptr },
        { "the user's own configuration", "Line 7/ParGen.xml" },
        { "a folder of the example's name", "Pump station/ParGen.xml" },
    };
    // Any PROJECTS folder already present, even an empty one, blocks the copy. A user folder with
    // the example's name keeps only the user's own file.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir exe;
        QDir(exe.path()).mkdir(QStringLiteral("PROJECTS"));
        if (c.file)
            exe.write(QStringLiteral("PROJECTS/") + QLatin1String(c.file), "<Par_Gen>mine</Par_Gen>");
        Workspace ws;
        ws.prepare(exe.path());
        // The expected listing is the first path part of the written file, or nothing for the
        // empty case.
        const QStringList expected
            = c.file ? QStringList { QString::fromLatin1(c.file).section(u'/', 0, 0) } : QStringList();
        EXPECT_EQ(ProjectFolders::list(ws.ProjectsDir), expected);
        if (c.file) {
            EXPECT_EQ(exe.read(QStringLiteral("PROJECTS/") + QLatin1String(c.file)), "<Par_Gen>mine</Par_Gen>");
            EXPECT_EQ(filesIn(exe.filePath(QStringLiteral("PROJECTS/") + expected.first())),
                QStringList { QStringLiteral("ParGen.xml") });
        }
    }
}

TEST(Example, CopyingNeverReplacesAFolderOfTheSameName)
{
    TempDir projects;
    projects.write(QStringLiteral("Pump station/notes.txt"), "mine");
    // copyInto gives an empty result when a folder of the example's name is already there, and
    // leaves that folder's contents as they were.
    EXPECT_TRUE(Examples::copyInto(projects.path()).isEmpty());
    EXPECT_EQ(filesIn(projects.filePath(Example)), QStringList { QStringLiteral("notes.txt") });
    EXPECT_EQ(projects.read(QStringLiteral("Pump station/notes.txt")), "mine");
}

TEST(Example, ChecksCleanAndBuildsTheStoredImages)
{
    TempDir exe;
    Workspace ws;
    ws.prepare(exe.path());
    const QString copy = joinPath(ws.ProjectsDir, Example);
    StringTable strings;
    strings.Load_Default_Texts();
    // Each finding is reported as its own failure, so a clean example produces none.
    const ConfigurationCheck check = checkConfiguration(copy);
    for (const Finding &finding : check.findings)
        ADD_FAILURE() << finding.line().toStdString();

    // A fixed clock makes every build of the images identical, so they can equal the stored
    // copies.
    const FixedClock clock = FixedClock::fromEpochSeconds(1709820309);
    ImageBuilder builder(copy, clock, QStringLiteral("unused"));
    builder.Create_Bin();
    QStringList built;
    for (const ImageOutput::File &file : builder.outputFiles()) {
        const QString name = QFileInfo(file.path).fileName();
        built.append(name);
        EXPECT_TRUE(file.data == readWholeFile(joinPath(StoredImages, name)))
            << name.toStdString() << " differs from the stored copy";
    }
    // Sorted names must equal the stored list: no image may be missing or extra.
    built.sort();
    EXPECT_EQ(built, filesIn(StoredImages));
}

} // namespace
