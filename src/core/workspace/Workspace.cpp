#include "workspace/Workspace.h"

#include "AppError.h"
#include "io/FileIO.h"
#include "workspace/ConfigurationFiles.h"
#include "workspace/ProjectFolders.h"
#include "xml/Xml.h"

#include <QDir>
#include <QFileInfo>

namespace mw {

namespace {

// The settings file is tiny; anything this large is not ours.
constexpr qint64 MaxSettingsBytes = 4 * 1024 * 1024;

void ensureFolder(const QString &path)
{
    if (!QFileInfo(path).isDir())
        QDir().mkdir(path); // one level; a failure shows up later where the folder is used
}

std::optional<QString> settingText(pugi::xml_node root, const char *parent, const char *leaf)
{
    const pugi::xml_node branch = xml::childElement(root, parent);
    if (!branch)
        return std::nullopt;
    return xml::childText(branch, leaf);
}

bool settingFlag(pugi::xml_node root, const char *leaf)
{
    return settingText(root, "lastinternet", leaf).value_or(QString()) == QLatin1String("1");
}

} // namespace

void Workspace::prepare(const QString &exeDir)
{
    ExeDir = exeDir;
    while (ExeDir.size() > 1 && (ExeDir.endsWith(u'/') || ExeDir.endsWith(QDir::separator())))
        ExeDir.chop(1);
    MasterDir = joinPath(ExeDir, QStringLiteral("MASTER"));
    ProjectsDir = joinPath(ExeDir, QStringLiteral("PROJECTS"));
    LanguageDir = joinPath(ExeDir, QStringLiteral("LANGUAGE"));
    ensureFolder(MasterDir);
    ensureFolder(ProjectsDir);
    ensureFolder(LanguageDir);
    ProjectName.clear();
    ProjectDir.clear();
    Read_Setting();
}

QString Workspace::settingsFile() const
{
    return joinPath(ExeDir, QString::fromLatin1(SettingsFileName));
}

void Workspace::resetSettings()
{
    ProjectName.clear();
    LastIpAddress = QString::fromLatin1(DefaultIpAddress);
    CurrentLanguage = QString::fromLatin1(DefaultLanguage);
    EnableInternet = false;
    EnableUpdate = false;
    EnableJumpFieldTables = false;
    DoubleClickAutoSize = false;
}

void Workspace::Read_Setting()
{
    resetSettings();
    if (!QFileInfo::exists(settingsFile()))
        return;
    pugi::xml_document doc;
    try {
        xml::loadBuffer(doc, readWholeFile(settingsFile(), MaxSettingsBytes), settingsFile());
    } catch (const AppError &) {
        // A damaged settings file must never stop the program: keep the defaults.
        return;
    }
    // The root is the first node, whatever it is; a comment or declaration in
    // front of Conf_Settings makes every lookup fail.
    const pugi::xml_node root = xml::firstNode(doc);
    ProjectName = settingText(root, "lastproj", "projectname").value_or(QString());
    LastIpAddress = settingText(root, "lastipadd", "ipaddress").value_or(QString::fromLatin1(DefaultIpAddress));
    CurrentLanguage = settingText(root, "lastlang", "language").value_or(QString::fromLatin1(DefaultLanguage));
    EnableInternet = settingFlag(root, "enable_internet");
    EnableUpdate = settingFlag(root, "enable_update");
    EnableJumpFieldTables = settingFlag(root, "enable_jump_field_tables");
    DoubleClickAutoSize = settingFlag(root, "Double_Click_Auto_Size");
}

QByteArray Workspace::settingsXml() const
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Conf_Settings");
    xml::appendTextElement(root.append_child("lastproj"), "projectname", ProjectName);
    xml::appendTextElement(root.append_child("lastipadd"), "ipaddress", LastIpAddress);
    xml::appendTextElement(root.append_child("lastlang"), "language", CurrentLanguage);
    pugi::xml_node flags = root.append_child("lastinternet");
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    xml::appendTextElement(flags, "enable_internet", flag(EnableInternet));
    xml::appendTextElement(flags, "enable_update", flag(EnableUpdate));
    xml::appendTextElement(flags, "enable_jump_field_tables", flag(EnableJumpFieldTables));
    xml::appendTextElement(flags, "Double_Click_Auto_Size", flag(DoubleClickAutoSize));
    return xml::serialize(doc);
}

void Workspace::Save_Setting() const
{
    writeFileAtomic(settingsFile(), settingsXml());
}

void Workspace::Set_Files()
{
    ParGenFile = joinPath(ProjectDir, ConfigurationFiles::ParGen);
    RCobDefFile = joinPath(ProjectDir, ConfigurationFiles::RCobDef);
    RInfoCobFile = joinPath(ProjectDir, ConfigurationFiles::RInfoCob);
    TCobDefFile = joinPath(ProjectDir, ConfigurationFiles::TCobDef);
    TInfoCobFile = joinPath(ProjectDir, ConfigurationFiles::TInfoCob);
    VarFile = joinPath(ProjectDir, ConfigurationFiles::Var);
    Var2File = joinPath(ProjectDir, ConfigurationFiles::Var2);
}

void Workspace::reopenRememberedProject()
{
    const QString folder = joinPath(ProjectsDir, ProjectName);
    if (!ProjectName.isEmpty() && ProjectFolders::staysInside(ProjectsDir, ProjectName) && QFileInfo(folder).isDir())
        ProjectDir = folder;
    else
        ProjectDir.clear();
}

void Workspace::openProject(const QString &name)
{
    ProjectName = name;
    ProjectDir = name.isEmpty() ? QString() : joinPath(ProjectsDir, name);
    Set_Files();
}

QString Workspace::openProjectFolderName() const
{
    const QString prefix = ProjectsDir + QDir::separator();
    if (ProjectDir.startsWith(prefix))
        return ProjectDir.mid(prefix.size());
    return QString();
}

} // namespace mw
