/*
 * Tests ProjectFolders. create makes a named folder with a bin folder inside it in PROJECTS, and
 * returns Created, Empty, Exists or Failed. A name refused by staysInside or by canRemember makes
 * create fail with nothing written. list and search sort and look up folder names ignoring case,
 * and messageEntry gives each refusal its own text. The Projects fixture is a temporary executable
 * folder holding an empty PROJECTS.
 */
#include "workspace/ProjectFolders.h"
#include "support/TempDir.h"
#include "support/TextPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using mw::ProjectFolders;
using mw::test::TempDir;
using Result = ProjectFolders::CreateResult;

namespace {

// ExeDir with an empty PROJECTS folder.
struct Projects {
    TempDir exe;
    // Must stay declared after `exe`, which it reads when it is initialized.
    QString dir = exe.filePath(QStringLiteral("PROJECTS"));
    Projects() { QDir().mkpath(dir); }
    bool isDir(const QString &relative) const { return QFileInfo(dir + QLatin1Char('/') + relative).isDir(); }
    // The top-level entries beside PROJECTS, used to prove that nothing was created outside it.
    QStringList exeEntries() const { return QDir(exe.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
};

} // namespace

TEST(ProjectFoldersTest, CreatesFolderWithBinAndRefusesEmptyOrExistingNames)
{
    Projects p;
    // An empty name is Empty; an existing name is Exists. The name is not trimmed, so " Plant A"
    // is a second folder.
    EXPECT_EQ(ProjectFolders::create(p.dir, QString()), Result::Empty);
    EXPECT_EQ(ProjectFolders::create(p.dir, QStringLiteral("Plant A")), Result::Created);
    EXPECT_TRUE(p.isDir(QStringLiteral("Plant A")));
    EXPECT_TRUE(p.isDir(QStringLiteral("Plant A/bin")));
    EXPECT_EQ(ProjectFolders::create(p.dir, QStringLiteral("Plant A")), Result::Exists);
    // Taken as typed: blanks around the name make another folder.
    EXPECT_EQ(ProjectFolders::create(p.dir, QStringLiteral(" Plant A")), Result::Created);
    EXPECT_TRUE(p.isDir(QStringLiteral(" Plant A/bin")));
}

TEST(ProjectFoldersTest, RefusesNamesThatLeaveProjectsBeforeTouchingAnything)
{
    Projects p;
    QDir(p.dir).mkdir(QStringLiteral("inner"));
    const QStringList before = p.exeEntries();
    // Every name here would leave PROJECTS or go below one of its folders: the dot names, a parent
    // step, either slash, an absolute path, or a trailing slash.
    const QString names[] = {
        QStringLiteral("."),
        QStringLiteral(".."),
        QStringLiteral("../escaped"),
        QStringLiteral("inner/nested"),
        QStringLiteral("inner\\nested"),
        QStringLiteral("/tmp"),
        QStringLiteral("inner/"),
    };
    for (const QString &name : names) {
        EXPECT_FALSE(ProjectFolders::staysInside(p.dir, name)) << name.toStdString();
        EXPECT_EQ(ProjectFolders::create(p.dir, name), Result::Failed) << name.toStdString();
    }
    // Nothing appeared beside PROJECTS, and `inner` is still empty.
    EXPECT_EQ(p.exeEntries(), before);
    EXPECT_EQ(QDir(p.dir + QStringLiteral("/inner")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Names that only contain dots, or start with one, are ordinary single folders.
    EXPECT_TRUE(ProjectFolders::staysInside(p.dir, QStringLiteral("...")));
    EXPECT_TRUE(ProjectFolders::staysInside(p.dir, QStringLiteral(".hidden")));
}

TEST(ProjectFoldersTest, FolderThatCannotBeMadeIsFailed)
{
    Projects p;
    // A file of that name is in the way.
    QFile file(p.dir + QStringLiteral("/taken"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A file in the way and a missing PROJECTS both give Failed, and create does not make the
    // missing PROJECTS.
    EXPECT_EQ(ProjectFolders::create(p.dir, QStringLiteral("taken")), Result::Failed);
    // PROJECTS itself is missing.
    EXPECT_EQ(ProjectFolders::create(p.exe.filePath(QStringLiteral("NOPE")), QStringLiteral("x")), Result::Failed);
    EXPECT_FALSE(QFileInfo::exists(p.exe.filePath(QStringLiteral("NOPE"))));
}

TEST(ProjectFoldersTest, EachRefusalHasItsOwnMessage)
{
    // Each result maps to a different text entry, so the user can tell the three refusals apart.
    EXPECT_EQ(ProjectFolders::messageEntry(Result::Empty), Text::NewProjectErrorNameProjectNotValid32);
    EXPECT_EQ(ProjectFolders::messageEntry(Result::Exists), Text::NewProjectErrorNameProjectNotValid31);
    EXPECT_EQ(ProjectFolders::messageEntry(Result::Failed), Text::NewProjectErrorNameProjectNotValid);
}

TEST(ProjectFoldersTest, ListsFoldersOnlyByNameIgnoringCase)
{
    Projects p;
    for (const char *name : { "beta", "Alpha", "gamma", ".hidden" })
        QDir(p.dir).mkdir(QString::fromLatin1(name));
    p.exe.write(QStringLiteral("PROJECTS/file.xml"), "<x/>");
    // Only folders are listed and the file is left out. Sorting ignores case, and ".hidden" comes
    // first because '.' sorts before letters. A missing or empty path lists nothing.
    EXPECT_EQ(ProjectFolders::list(p.dir),
        QStringList(
            { QStringLiteral(".hidden"), QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("gamma") }));
    EXPECT_EQ(ProjectFolders::list(p.exe.filePath(QStringLiteral("missing"))), QStringList());
    EXPECT_EQ(ProjectFolders::list(QString()), QStringList());
}

TEST(ProjectFoldersTest, SearchFindsFirstMatchIgnoringCase)
{
    const QStringList names { QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("BETA") };
    // Gives the index of the first name equal ignoring case, so "beta" finds Beta at 1 before BETA
    // at 2. A prefix, an empty name or an empty list give -1.
    EXPECT_EQ(ProjectFolders::search(names, QStringLiteral("beta")), 1);
    EXPECT_EQ(ProjectFolders::search(names, QStringLiteral("ALPHA")), 0);
    EXPECT_EQ(ProjectFolders::search(names, QStringLiteral("Alph")), -1);
    EXPECT_EQ(ProjectFolders::search(names, QString()), -1);
    EXPECT_EQ(ProjectFolders::search({}, QStringLiteral("x")), -1);
}

TEST(ProjectFoldersTest, SearchPrefersTheExactName)
{
    // "Alpha" and "alpha" are two configurations on a case-sensitive file system.
    const QStringList names { QStringLiteral("alpha"), QStringLiteral("Alpha"), QStringLiteral("ALPHA") };
    EXPECT_EQ(ProjectFolders::search(names, QStringLiteral("Alpha")), 1);
    EXPECT_EQ(ProjectFolders::search(names, QStringLiteral("ALPHA")), 2);
    EXPECT_EQ(ProjectFolders::search(names, QStringLiteral("alpha")), 0);
    // An exact match wins over an earlier match that differs only in case. "aLPHA" has no exact
    // match, so the first one ignoring case, at 0, is taken.
    EXPECT_EQ(ProjectFolders::search(names, QStringLiteral("aLPHA")), 0) << "no exact match: the first ignoring case";
}

TEST(ProjectFoldersTest, NamesTheSettingsFileCannotHoldAreRefusedBeforeTouchingAnything)
{
    Projects p;
    QList<char16_t> refused;
    // Refused: C0 controls 0 to 0x1F, DEL, the noncharacters FFFE and FFFF, and lone surrogates.
    for (char16_t c = 0; c < 0x20; ++c)
        refused.append(c);
    refused += { u'\x7F', u'\uFFFE', u'\uFFFF', u'\xD800', u'\xDC00' };
    for (const char16_t c : refused) {
        const QString name = QStringLiteral("a") + QChar(c) + QStringLiteral("b");
        EXPECT_FALSE(ProjectFolders::canRemember(name)) << int(c);
        EXPECT_EQ(ProjectFolders::create(p.dir, name), Result::Failed) << int(c);
    }
    // Refused names create nothing in PROJECTS.
    EXPECT_EQ(QDir(p.dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // Blanks, other scripts, C1 characters and paired surrogates are names like any other.
    for (const QString &name :
        { QStringLiteral(" "), QStringLiteral("\u00c4\u6a5f \U0001F600"), QStringLiteral("a\u0085b") }) {
        // A name of one blank, letters of other scripts, an emoji stored as a surrogate pair, and
        // NEL (U+0085) are all accepted and created.
        EXPECT_TRUE(ProjectFolders::canRemember(name)) << name.toStdString();
        EXPECT_EQ(ProjectFolders::create(p.dir, name), Result::Created) << name.toStdString();
    }
}
