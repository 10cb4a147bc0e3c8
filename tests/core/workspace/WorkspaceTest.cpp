#include "AppError.h"
#include "support/TempDir.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The bytes of a UTF-16 text on this (little-endian) machine, without the terminator.
QByteArray utf16le(std::u16string_view text)
{
    return QByteArray(reinterpret_cast<const char *>(text.data()), qsizetype(text.size() * sizeof(char16_t)));
}

void expectSettings(const Workspace &ws, const Expected &e)
{
    EXPECT_EQ(ws.ProjectName, e.projectName);
    EXPECT_EQ(ws.LastIpAddress, e.ip);
    EXPECT_EQ(ws.CurrentLanguage, e.language);
    EXPECT_EQ(ws.EnableInternet, e.internet);
    EXPECT_EQ(ws.EnableUpdate, e.update);
    EXPECT_EQ(ws.EnableJumpFieldTables, e.jump);
    EXPECT_EQ(ws.DoubleClickAutoSize, e.autoSize);
}

const char kFull[] = "<Conf_Settings><lastproj><projectname>Line 4</projectname></lastproj>"
                     "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                     "<lastlang><language>Deutsch</language></lastlang>"
                     "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
                     "<enable_jump_field_tables>1</enable_jump_field_tables>"
                     "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>";

TEST(WorkspaceSettings, EachValueFallsBackOnItsOwn)
{
    const struct {
        const char *name;
        QByteArray file;
        Expected expected;
    } cases[] = {
        {"complete", kFull, {QStringLiteral("Line 4"), QStringLiteral("10.0.0.7"), QStringLiteral("Deutsch"), true, true, true, true}},
        {"indented", QByteArray(kFull).replace("><", ">\r\n  <"),
            {QStringLiteral("Line 4"), QStringLiteral("10.0.0.7"), QStringLiteral("Deutsch"), true, true, true, true}},
        {"only lastlang", "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>",
            {{}, QStringLiteral("192.168.2.205"), QStringLiteral("Italiano")}},
        {"enable_update missing",
            "<Conf_Settings><lastinternet><enable_internet>1</enable_internet></lastinternet></Conf_Settings>",
            {.internet = true}},
        {"flag at the wrong level",
            "<Conf_Settings><enable_jump_field_tables>1</enable_jump_field_tables><lastinternet/></Conf_Settings>", {}},
        {"flag texts other than 1",
            "<Conf_Settings><lastinternet><enable_internet> 1</enable_internet><enable_update>true</enable_update>"
            "<enable_jump_field_tables>1 </enable_jump_field_tables><Double_Click_Auto_Size/></lastinternet>"
            "</Conf_Settings>",
            {}},
        {"empty leaves give empty texts",
            "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress></ipaddress></lastipadd>"
            "<lastlang><language> Deutsch </language></lastlang></Conf_Settings>",
            {{}, QString(), QStringLiteral(" Deutsch ")}},
        {"names are case-sensitive", "<Conf_Settings><LastLang><language>Deutsch</language></LastLang></Conf_Settings>", {}},
        {"leaf holding an element", "<Conf_Settings><lastlang><language><b>x</b></language></lastlang></Conf_Settings>", {}},
        {"first of duplicate branches wins",
            "<Conf_Settings><lastlang><language>A</language></lastlang><lastlang><language>B</language></lastlang>"
            "</Conf_Settings>",
            {.language = QStringLiteral("A")}},
        {"root is not looked up by name", "<Other><lastlang><language>Deutsch</language></lastlang></Other>",
            {.language = QStringLiteral("Deutsch")}},
        {"declaration before the root", QByteArray("<?xml version=\"1.0\"?>") + kFull, {}},
        {"comment before the root", QByteArray("<!-- saved -->") + kFull, {}},
        {"not well-formed", "<Conf_Settings><lastlang><language>Deutsch</lastlang>", {}},
        {"two roots", QByteArray(kFull) + "<x/>", {}},
        {"binary junk", QByteArray("\x00\xff\xfe\x01<<>>\x80", 9), {}},
        {"empty file", "", {}},
        {"UTF-16 with byte-order mark",
            QByteArray("\xff\xfe", 2) + utf16le(u"<Conf_Settings><lastlang><language>\u010ce\u0161tina</language></lastlang></Conf_Settings>"),
            {.language = QStringLiteral("\u010ce\u0161tina")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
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

    QDir(dir.path()).mkdir(QStringLiteral("Meldwerk.xml")); // a folder in its place
    ws.prepare(dir.path());
    expectSettings(ws, {});
    QDir(dir.path()).rmdir(QStringLiteral("Meldwerk.xml"));

    // A huge file is not read at all.
    QFile big(dir.filePath(QStringLiteral("Meldwerk.xml")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(kFull);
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
    ws.ProjectName = QStringLiteral("Presse \u00dcberwachung \u6a5f");
    ws.LastIpAddress = QStringLiteral("10.1.2.3");
    ws.CurrentLanguage = QStringLiteral("Fran\u00e7ais");
    ws.EnableInternet = true;
    ws.EnableUpdate = false;
    ws.EnableJumpFieldTables = true;
    ws.DoubleClickAutoSize = false;
    ws.Save_Setting();

    EXPECT_EQ(dir.read(QStringLiteral("Meldwerk.xml")),
        QByteArray("<Conf_Settings><lastproj><projectname>Presse \xc3\x9c" "berwachung \xe6\xa9\x9f</projectname>"
                   "</lastproj><lastipadd><ipaddress>10.1.2.3</ipaddress></lastipadd><lastlang><language>"
                   "Fran\xc3\xa7" "ais</language></lastlang><lastinternet><enable_internet>1</enable_internet>"
                   "<enable_update>0</enable_update><enable_jump_field_tables>1</enable_jump_field_tables>"
                   "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>"));

    Workspace back;
    back.prepare(dir.path());
    expectSettings(back,
        {ws.ProjectName, QStringLiteral("10.1.2.3"), QStringLiteral("Fran\u00e7ais"), true, false, true, false});
}

TEST(WorkspaceSettings, RememberedNameSurvivesEvenWithoutItsFolder)
{
    test::TempDir dir;
    dir.write(QStringLiteral("Meldwerk.xml"),
        "<Conf_Settings><lastproj><projectname>Gone</projectname></lastproj></Conf_Settings>");
    Workspace ws;
    ws.prepare(dir.path());
    EXPECT_EQ(ws.ProjectName, QStringLiteral("Gone"));
    EXPECT_TRUE(ws.ProjectDir.isEmpty());
    ws.Save_Setting();
    EXPECT_TRUE(dir.read(QStringLiteral("Meldwerk.xml")).contains("<projectname>Gone</projectname>"));
}

TEST(WorkspaceSettings, FailedSaveKeepsTheOldFileAndNamesIt)
{
    test::TempDir dir;
    Workspace ws;
    ws.prepare(dir.path());
    ws.ExeDir = dir.filePath(QStringLiteral("no/such/folder"));
    try {
        ws.Save_Setting();
        FAIL() << "saving into a missing folder succeeded";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Meldwerk.xml"))) << e.message().toStdString();
    }

    // A folder standing where the file should be is not replaced.
    ws.ExeDir = dir.path();
    QDir(dir.path()).mkdir(QStringLiteral("Meldwerk.xml"));
    EXPECT_THROW(ws.Save_Setting(), AppError);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Meldwerk.xml"))).isDir());
}

TEST(Workspace, PrepareCreatesTheFoldersAndDerivesPaths)
{
    test::TempDir dir;
    Workspace ws;
    ws.prepare(dir.path() + QDir::separator());
    EXPECT_EQ(ws.ExeDir, dir.path());
    for (const QString &name : {QStringLiteral("MASTER"), QStringLiteral("PROJECTS"), QStringLiteral("LANGUAGE")})
        EXPECT_TRUE(QFileInfo(dir.filePath(name)).isDir()) << name.toStdString();
    EXPECT_EQ(ws.ProjectsDir, dir.path() + QDir::separator() + QStringLiteral("PROJECTS"));

    ws.Set_Files(); // no configuration open: separator and name only
    EXPECT_EQ(ws.ParGenFile, QDir::separator() + QStringLiteral("ParGen.xml"));

    ws.openProject(QStringLiteral("Kiln"));
    const QString base = ws.ProjectsDir + QDir::separator() + QStringLiteral("Kiln") + QDir::separator();
    EXPECT_EQ(ws.ProjectDir + QDir::separator(), base);
    EXPECT_EQ(ws.openProjectFolderName(), QStringLiteral("Kiln"));
    const QString paths[] = {ws.ParGenFile, ws.RCobDefFile, ws.RInfoCobFile, ws.TCobDefFile, ws.TInfoCobFile,
        ws.VarFile, ws.Var2File};
    const char *names[] = {"ParGen.xml", "RCobDef.xml", "RInfoCob.xml", "TCobDef.xml", "TInfoCob.xml", "var.xml",
        "var2.xml"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(paths[i], base + QString::fromLatin1(names[i]));

    ws.openProject(QString());
    EXPECT_FALSE(ws.hasOpenProject());
    EXPECT_TRUE(ws.openProjectFolderName().isEmpty());
}

TEST(Workspace, FolderCreationFailureIsNotFatal)
{
    test::TempDir dir;
    dir.write(QStringLiteral("PROJECTS"), "a file where a folder belongs");
    Workspace ws;
    ws.prepare(dir.path());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("MASTER"))).isDir());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("PROJECTS"))).isFile());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("LANGUAGE"))).isDir());
}

} // namespace
