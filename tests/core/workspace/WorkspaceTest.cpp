/*
 * Tests Workspace and startUp. prepare normalizes the executable folder and creates MASTER,
 * PROJECTS and LANGUAGE. It then reads the settings file, and each value falls back to its default
 * on its own. Save_Setting writes one exact form. A file that could not be read is kept aside as
 * ".bad" before being written over, and a failed save throws AppError naming the file. openProject
 * or reopenRememberedProject set ProjectDir, and the configuration file paths follow from it.
 * startUp runs these steps, loads the language and collects problems to report.
 */
#include "workspace/Workspace.h"
#include "AppError.h"
#include "localization/StringTable.h"
#include "support/TempDir.h"
#include "workspace/ProjectFolders.h"
#include "workspace/StartUp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <string_view>

using namespace mw;

namespace {

struct Expected {
    QString projectName = {};
    QString ip = QStringLiteral("192.168.2.205");
    QString language = QStringLiteral("English");
    bool internet = false;
    bool update = false;
    bool jump = false;
    bool autoSize = false;
};

// Compares all seven settings, so a value that wrongly changes shows up even when the case does
// not mention it.
void expectSettings(const Workspace &ws, const Expected &e)
{
    EXPECT_EQ(ws.settings().ProjectName, e.projectName);
    EXPECT_EQ(ws.settings().LastIpAddress, e.ip);
    EXPECT_EQ(ws.settings().CurrentLanguage, e.language);
    EXPECT_EQ(ws.settings().EnableInternet, e.internet);
    EXPECT_EQ(ws.settings().EnableUpdate, e.update);
    EXPECT_EQ(ws.settings().EnableJumpFieldTables, e.jump);
    EXPECT_EQ(ws.settings().DoubleClickAutoSize, e.autoSize);
}

// Every value differs from its default, so each one that is read shows in the result.
const char kFull[] = "<Conf_Settings><lastproj><projectname>Line 4</projectname></lastproj>"
                     "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                     "<lastlang><language>Deutsch</language></lastlang>"
                     "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
                     "<enable_jump_field_tables>1</enable_jump_field_tables>"
                     "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>";

// The text in UTF-16 little-endian, whatever the host's byte order.
QByteArray utf16le(const char16_t *text)
{
    // The encoder writes little-endian bytes on any host; the byte-order mark comes from the text
    // itself.
    return QStringEncoder(QStringEncoder::Utf16LE)(QString::fromUtf16(text));
}

TEST(WorkspaceSettings, EachValueFallsBackOnItsOwn)
{
    // The cases pin down the reading rules. Whitespace between elements is ignored. A flag is true
    // only for the exact text "1", so " 1", "true", "1 " and empty are false. Empty leaves give
    // empty texts, and blanks around a text are kept. Names are case-sensitive and the root's name
    // is not checked. Of duplicate branches the first wins. A declaration or comment before the
    // root, a second root, or ill-formed bytes leave every value at its default. UTF-16 with a
    // byte-order mark is read.
    const struct {
        const char *name;
        QByteArray file;
        Expected expected;
    } cases[] = {
        { "complete", kFull,
            { QStringLiteral("Line 4"), QStringLiteral("10.0.0.7"), QStringLiteral("Deutsch"), true, true, true,
                true } },
        { "indented", QByteArray(kFull).replace("><", ">\r\n  <"),
            { QStringLiteral("Line 4"), QStringLiteral("10.0.0.7"), QStringLiteral("Deutsch"), true, true, true,
                true } },
        { "only lastlang", "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>",
            { {}, QStringLiteral("192.168.2.205"), QStringLiteral("Italiano") } },
        { "enable_update missing",
            "<Conf_Settings><lastinternet><enable_internet>1</enable_internet></lastinternet></Conf_Settings>",
            { .internet = true } },
        { "flag at the wrong level",
            "<Conf_Settings><enable_jump_field_tables>1</enable_jump_field_tables><lastinternet/></Conf_Settings>",
            {} },
        { "flag texts other than 1",
            "<Conf_Settings><lastinternet><enable_internet> 1</enable_internet><enable_update>true</enable_update>"
            "<enable_jump_field_tables>1 </enable_jump_field_tables><Double_Click_Auto_Size/></lastinternet>"
            "</Conf_Settings>",
            {} },
        { "empty leaves give empty texts",
            "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress></ipaddress></lastipadd>"
            "<lastlang><language> Deutsch </language></lastlang></Conf_Settings>",
            { {}, QString(), QStringLiteral(" Deutsch ") } },
        { "names are case-sensitive",
            "<Conf_Settings><LastLang><language>Deutsch</language></LastLang></Conf_Settings>", {} },
        { "leaf holding an element",
            "<Conf_Settings><lastlang><language><b>x</b></language></lastlang></Conf_Settings>", {} },
        { "first of duplicate branches wins",
            "<Conf_Settings><lastlang><language>A</language></lastlang><lastlang><language>B</language></lastlang>"
            "</Conf_Settings>",
            { .language = QStringLiteral("A") } },
        { "root is not looked up by name", "<Other><lastlang><language>Deutsch</language></lastlang></Other>",
            { .language = QStringLiteral("Deutsch") } },
        { "declaration before the root", QByteArray("<?xml version=\"1.0\"?>") + kFull, {} },
        { "comment before the root", QByteArray("<!-- saved -->") + kFull, {} },
        { "not well-formed", "<Conf_Settings><lastlang><language>Deutsch</lastlang>", {} },
        { "two roots", QByteArray(kFull) + "<x/>", {} },
        { "binary junk", QByteArray("\x00\xff\xfe\x01<<>>\x80", 9), {} },
        { "empty file", "", {} },
        { "UTF-16 with byte-order mark",
            utf16le(
                u"\uFEFF<Conf_Settings><lastlang><language>\u010ce\u0161tina</language></lastlang></Conf_Settings>"),
            { .language = QStringLiteral("\u010ce\u0161tina") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // Each case gets a fresh folder, so no file from an earlier case is read.
        dir.write(QStringLiteral("Meldwerk.xml"), c.file);
        Workspace ws;
        ws.prepare(dir.path());
        expectSettings(ws, c.expected);
    }
}

TEST(WorkspaceSettings, UnusableSettingsFilesGiveDefaults)
{
    test::TempDir dir;
    Workspace ws;
    ws.prepare(dir.path()); // missing file
    expectSettings(ws, {});

    // A folder named like the settings file cannot be read, so the defaults hold; the folder is
    // removed before the next step.
    QDir(dir.path()).mkdir(QStringLiteral("Meldwerk.xml")); // a folder in its place
    ws.prepare(dir.path());
    expectSettings(ws, {});
    QDir(dir.path()).rmdir(QStringLiteral("Meldwerk.xml"));

    // A huge file is not read at all.
    QFile big(dir.filePath(QStringLiteral("Meldwerk.xml")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(kFull);
    // Resizing pads the complete settings with zero bytes up to 50 MiB; the file is refused by its
    // size alone, unlike the 5 MiB file that LargeValidFileIsRead expects to be read.
    big.resize(50ll * 1024 * 1024);
    big.close();
    ws.prepare(dir.path());
    expectSettings(ws, {});
}

TEST(WorkspaceSettings, WrittenFormIsExactAndReadsBack)
{
    test::TempDir dir;
    Workspace ws;
    ws.prepare(dir.path());
    ws.settings().ProjectName = QStringLiteral("Presse \u00dcberwachung \u6a5f");
    ws.settings().LastIpAddress = QStringLiteral("10.1.2.3");
    ws.settings().CurrentLanguage = QStringLiteral("Fran\u00e7ais");
    ws.settings().EnableInternet = true;
    ws.settings().EnableUpdate = false;
    ws.settings().EnableJumpFieldTables = true;
    ws.settings().DoubleClickAutoSize = false;
    ws.Save_Setting();

    // The expected bytes are UTF-8 with no declaration and no whitespace, branches in a fixed
    // order, and flags written as 1 or 0.
    EXPECT_EQ(dir.read(QStringLiteral("Meldwerk.xml")),
        QByteArray("<Conf_Settings><lastproj><projectname>Presse \xc3\x9c"
                   "berwachung \xe6\xa9\x9f</projectname>"
                   "</lastproj><lastipadd><ipaddress>10.1.2.3</ipaddress></lastipadd><lastlang><language>"
                   "Fran\xc3\xa7"
                   "ais</language></lastlang><lastinternet><enable_internet>1</enable_internet>"
                   "<enable_update>0</enable_update><enable_jump_field_tables>1</enable_jump_field_tables>"
                   "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>"));

    Workspace back;
    back.prepare(dir.path());
    expectSettings(back,
        { ws.settings().ProjectName, QStringLiteral("10.1.2.3"), QStringLiteral("Fran\u00e7ais"), true, false, true,
            false });
}

TEST(WorkspaceSettings, RememberedNameSurvivesEvenWithoutItsFolder)
{
    test::TempDir dir;
    dir.write(QStringLiteral("Meldwerk.xml"),
        "<Conf_Settings><lastproj><projectname>Gone</projectname></lastproj></Conf_Settings>");
    Workspace ws;
    ws.prepare(dir.path());
    // The remembered name is kept even though no such folder exists; ProjectDir stays empty, and
    // saving writes the name again.
    EXPECT_EQ(ws.settings().ProjectName, QStringLiteral("Gone"));
    EXPECT_TRUE(ws.ProjectDir.isEmpty());
    ws.Save_Setting();
    EXPECT_TRUE(dir.read(QStringLiteral("Meldwerk.xml")).contains("<projectname>Gone</projectname>"));
}

TEST(WorkspaceSettings, FailedSaveKeepsTheOldFileAndNamesIt)
{
    test::TempDir dir;
    Workspace ws;
    ws.prepare(dir.path());
    // ExeDir is where Save_Setting writes, so pointing it at a missing folder makes the save fail.
    ws.ExeDir = dir.filePath(QStringLiteral("no/such/folder"));
    try {
        ws.Save_Setting();
        FAIL() << "saving into a missing folder succeeded";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Meldwerk.xml"))) << e.message().toStdString();
    }

    // A folder standing where the file should be is not replaced.
    ws.ExeDir = dir.path();
    // A folder where the file belongs makes the save throw, and the folder is left as it was.
    QDir(dir.path()).mkdir(QStringLiteral("Meldwerk.xml"));
    EXPECT_THROW(ws.Save_Setting(), AppError);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Meldwerk.xml"))).isDir());
}

TEST(Workspace, PrepareCreatesTheFoldersAndDerivesPaths)
{
    test::TempDir dir;
    Workspace ws;
    // The trailing separator is dropped from ExeDir.
    ws.prepare(dir.path() + QDir::separator());
    EXPECT_EQ(ws.ExeDir, dir.path());
    for (const QString &name : { QStringLiteral("MASTER"), QStringLiteral("PROJECTS"), QStringLiteral("LANGUAGE") })
        EXPECT_TRUE(QFileInfo(dir.filePath(name)).isDir()) << name.toStdString();
    EXPECT_EQ(ws.ProjectsDir, dir.path() + QDir::separator() + QStringLiteral("PROJECTS"));

    // No configuration open: separator and name only.
    EXPECT_EQ(ws.ParGenFile(), QDir::separator() + QStringLiteral("ParGen.xml"));

    ws.openProject(QStringLiteral("Kiln"));
    const QString base = ws.ProjectsDir + QDir::separator() + QStringLiteral("Kiln") + QDir::separator();
    EXPECT_EQ(ws.ProjectDir + QDir::separator(), base);
    EXPECT_EQ(ws.openProjectFolderName(), QStringLiteral("Kiln"));
    const QString paths[] = { ws.ParGenFile(), ws.RCobDefFile(), ws.RInfoCobFile(), ws.TCobDefFile(), ws.TInfoCobFile(),
        ws.VarFile(), ws.Var2File() };
    const char *names[]
        = { "ParGen.xml", "RCobDef.xml", "RInfoCob.xml", "TCobDef.xml", "TInfoCob.xml", "var.xml", "var2.xml" };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(paths[i], base + QString::fromLatin1(names[i]));

    // An empty name closes the configuration.
    ws.openProject(QString());
    EXPECT_FALSE(ws.hasOpenProject());
    EXPECT_TRUE(ws.openProjectFolderName().isEmpty());
}

TEST(Workspace, FolderCreationFailureIsNotFatal)
{
    test::TempDir dir;
    // A file named PROJECTS blocks that folder. prepare does not throw, keeps the file and still
    // creates the other two folders.
    dir.write(QStringLiteral("PROJECTS"), "a file where a folder belongs");
    Workspace ws;
    ws.prepare(dir.path());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("MASTER"))).isDir());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("PROJECTS"))).isFile());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("LANGUAGE"))).isDir());
}

// The longest folder name of `unit` repeated that this file system takes.
QString longestFolderName(const QString &parent, const QString &unit)
{
    // Lengthens the name one unit at a time while mkdir succeeds, up to 1024 characters, removing
    // each trial folder. It returns the last name that worked, or an empty string if the first
    // fails. On a file system that allows 255 bytes per name, 127 'é' (254 bytes) pass and 128
    // (256 bytes) fail.
    QString longest;
    for (QString name = unit; name.size() < 1024; name += unit) {
        if (!QDir(parent).mkdir(name))
            break;
        QDir(parent).rmdir(name);
        longest = name;
    }
    return longest;
}

TEST(WorkspaceSettings, OddestValuesAreWrittenReadAndWrittenAgainByteForByte)
{
    test::TempDir dir;
    Workspace ws;
    ws.prepare(dir.path());
    // Two bytes a character in UTF-8: the name runs to the file system's limit in bytes.
    const QString longName = longestFolderName(ws.ProjectsDir, QStringLiteral("\u00e9"));
    ASSERT_FALSE(longName.isEmpty());
    const struct {
        const char *name;
        QString project;
        QString ip;
        QString language;
    } cases[] = {
        { "blanks only", QStringLiteral("   "), QStringLiteral(" "), QStringLiteral("\t") },
        { "outer blanks", QStringLiteral(" Line 4 "), QStringLiteral(" 10.0.0.7"), QStringLiteral("Deutsch ") },
        { "non-ASCII", QStringLiteral("Presse \u00dcberwachung \u6a5f \U0001F600"), QStringLiteral("10.0.0.\u0661"),
            QStringLiteral("\u010ce\u0161tina") },
        { "line ends and markup", QStringLiteral("Pro\rjekt"), QStringLiteral("a\r\nb\nc"),
            QStringLiteral("<&amp;>\"'") },
        { "longest name", longName, QString(), QString() },
    };
    // Every value must read back equal, with no problem, and a second save must give the same
    // bytes. That holds for line ends, markup characters and a name at the file system's limit
    // alike.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ws.settings().ProjectName = c.project;
        ws.settings().LastIpAddress = c.ip;
        ws.settings().CurrentLanguage = c.language;
        ws.settings().EnableInternet = true;
        ws.settings().DoubleClickAutoSize = true;
        ws.Save_Setting();
        const QByteArray written = dir.read(QStringLiteral("Meldwerk.xml"));

        Workspace back;
        back.prepare(dir.path());
        // The reading workspace must equal the saving one, so no value may be lost or changed on
        // the way.
        EXPECT_EQ(back.settings(), ws.settings());
        EXPECT_TRUE(back.settingsProblem().isEmpty()) << back.settingsProblem().english().toStdString();
        back.Save_Setting();
        EXPECT_EQ(dir.read(QStringLiteral("Meldwerk.xml")), written);
    }
    // Every written file was readable, so no ".bad" copy was ever made.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Meldwerk.xml.bad"))));

    // The longest name is a configuration like any other and opens again at the next start.
    ASSERT_EQ(ProjectFolders::create(ws.ProjectsDir, longName), ProjectFolders::CreateResult::Created);
    ws.openProject(longName);
    ws.Save_Setting();
    Workspace again;
    again.prepare(dir.path());
    again.reopenRememberedProject();
    EXPECT_EQ(again.ProjectDir, ws.ProjectDir);
}

TEST(WorkspaceSettings, ValueTheFileCannotHoldIsLeftOutAndTheOthersSurvive)
{
    test::TempDir dir;
    Workspace ws;
    ws.prepare(dir.path());
    ws.settings().LastIpAddress = QStringLiteral("10.0.0.7");
    ws.settings().EnableUpdate = true;
    // These characters cannot appear in an XML document. The saved file must still read without a
    // problem: the name and language fall back to their defaults, while the address and the update
    // flag survive.
    for (const char16_t c : { u'\x01', u'\x1b', u'\x1f', u'\uFFFE' }) {
        SCOPED_TRACE(int(c));
        ws.settings().ProjectName = QStringLiteral("a") + QChar(c) + QStringLiteral("b");
        ws.settings().CurrentLanguage = QStringLiteral("Deutsch") + QChar(c);
        ws.Save_Setting();
        Workspace back;
        back.prepare(dir.path());
        EXPECT_TRUE(back.settingsProblem().isEmpty()) << back.settingsProblem().english().toStdString();
        // The remembered name and the language fall back; nothing else is lost.
        expectSettings(back, { QString(), QStringLiteral("10.0.0.7"), QStringLiteral("English"), false, true });
    }
}

TEST(WorkspaceSettings, UnreadableFileIsKeptAsBadBeforeItIsWrittenOver)
{
    const QByteArray broken = "<Conf_Settings><lastproj><projectname>a&#27;b</projectname></lastproj>"
                              "<lastlang><language>Deutsch</language></lastlang></Conf_Settings>";
    test::TempDir dir;
    dir.write(QStringLiteral("Meldwerk.xml.bad"), "an older one");
    dir.write(QStringLiteral("Meldwerk.xml"), broken);
    Workspace ws;
    ws.prepare(dir.path());
    // Nothing is taken from an unreadable file, not even the well-formed language element.
    expectSettings(ws, {});
    // Said once, naming the file, the place and where it will be kept.
    const QString problem = ws.settingsProblem().english();
    EXPECT_TRUE(problem.contains(QDir::toNativeSeparators(dir.filePath(QStringLiteral("Meldwerk.xml")))))
        << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("line 1"))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("Meldwerk.xml.bad"))) << problem.toStdString();
    // Reading reports the problem but moves or changes nothing.
    EXPECT_EQ(dir.read(QStringLiteral("Meldwerk.xml")), broken) << "reading changes nothing";

    ws.settings().LastIpAddress = QStringLiteral("10.0.0.9");
    // The first save keeps the unreadable file as ".bad", replacing the older copy, and writes a
    // clean settings file.
    ws.Save_Setting();
    EXPECT_EQ(dir.read(QStringLiteral("Meldwerk.xml.bad")), broken);
    Workspace back;
    back.prepare(dir.path());
    EXPECT_EQ(back.settings().LastIpAddress, QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(back.settingsProblem().isEmpty());

    // Kept once: the next save writes over the file the program wrote itself.
    ws.Save_Setting();
    EXPECT_EQ(dir.read(QStringLiteral("Meldwerk.xml.bad")), broken);
}

TEST(WorkspaceSettings, LargeValidFileIsRead)
{
    // Padded by hand or by another tool: still a settings file.
    test::TempDir dir;
    // The long comment after the root makes the file over 5 MiB, but it is still parsed and every
    // value is read.
    dir.write(QStringLiteral("Meldwerk.xml"), QByteArray(kFull) + "<!--" + QByteArray(5 * 1024 * 1024, 'x') + "-->");
    Workspace ws;
    ws.prepare(dir.path());
    EXPECT_TRUE(ws.settingsProblem().isEmpty()) << ws.settingsProblem().english().toStdString();
    expectSettings(ws,
        { QStringLiteral("Line 4"), QStringLiteral("10.0.0.7"), QStringLiteral("Deutsch"), true, true, true, true });
}

TEST(StartUp, PreparesLoadsTheLanguageAndReopensTheRememberedConfiguration)
{
    test::TempDir dir;
    // Writing a file inside bin creates the Kiln folder, so the remembered configuration can be
    // reopened.
    dir.write(QStringLiteral("PROJECTS/Kiln/bin/.keep"), "");
    dir.write(QStringLiteral("LANGUAGE/Deutsch.lng"), "STR0 =Anfang\r\n");
    dir.write(QStringLiteral("Meldwerk.xml"),
        "<Conf_Settings><lastproj><projectname>Kiln</projectname></lastproj>"
        "<lastlang><language>Deutsch</language></lastlang></Conf_Settings>");
    Workspace ws;
    StringTable strings;
    // An empty list means no problem to report.
    EXPECT_EQ(startUp(ws, strings, dir.path()), QStringList());
    EXPECT_EQ(strings.textAt(0), QStringLiteral("Anfang"));
    // Entry 1 is missing from the language file, so it keeps its default English text.
    EXPECT_EQ(strings.textAt(1), QStringLiteral("Step 1"));
    EXPECT_EQ(ws.ProjectDir, ws.ProjectsDir + QDir::separator() + QStringLiteral("Kiln"));
    // The paths follow ProjectDir without a further call.
    EXPECT_EQ(ws.ParGenFile(), ws.ProjectDir + QDir::separator() + QStringLiteral("ParGen.xml"));

    // An unreadable settings file is one thing to tell; the start goes on in English.
    dir.write(QStringLiteral("Meldwerk.xml"), "<Conf_Settings>");
    // The same workspace is started again. The unclosed root makes the settings unreadable, which
    // gives one problem naming the ".bad" copy. Language and project fall back, so English texts
    // load and ProjectDir is emptied.
    const QStringList problems = startUp(ws, strings, dir.path());
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("Meldwerk.xml.bad"))) << problems[0].toStdString();
    EXPECT_EQ(strings.textAt(0), QStringLiteral("Begin"));
    EXPECT_TRUE(ws.ProjectDir.isEmpty());
}

} // namespace
