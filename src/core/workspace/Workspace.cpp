#include "workspace/Workspace.h"

#include "AppError.h"
#include "FeatureText.h"
#include "config/ConfigurationFiles.h"
#include "io/FileIO.h"
#include "workspace/Examples.h"
#include "workspace/ProjectFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mw {

namespace {

void ensureFolder(const QString &path)
{
    if (!QFileInfo(path).isDir())
        QDir().mkdir(path); // one level; a failure shows up later where the folder is used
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
    // The start that creates PROJECTS (the first one) also brings the worked
    // examples; a PROJECTS that exists is the user's and is left as it is.
    if (!QFileInfo::exists(ProjectsDir) && QDir().mkdir(ProjectsDir))
        Examples::copyInto(ProjectsDir);
    ensureFolder(LanguageDir);
    ProjectDir.clear();
    Read_Setting();
}

QString Workspace::settingsFile() const
{
    return joinPath(ExeDir, QString::fromLatin1(SettingsFileName));
}

QString Workspace::badSettingsFile() const
{
    return joinPath(ExeDir, QString::fromLatin1(BadSettingsFileName));
}

void Workspace::Read_Setting()
{
    m_settings = ProgramSettings();
    m_settingsProblem = Phrase();
    m_keepUnreadableSettings = false;
    const QFileInfo file(settingsFile());
    if (!file.exists())
        return;
    try {
        // No size cap of its own: a settings file padded with blanks or
        // comments is still a settings file. readWholeFile's limit only
        // guards the memory.
        m_settings = ProgramSettings::fromXml(readWholeFile(settingsFile()), settingsFile());
    } catch (const AppError &error) {
        // A damaged settings file must never stop the program: the defaults
        // are used, and the file is kept aside before it is written over.
        m_keepUnreadableSettings = file.isFile();
        m_settingsProblem = m_keepUnreadableSettings
            ? Phrase::of(Txt::SettingsStartWithDefaults, error.sentence(), QDir::toNativeSeparators(badSettingsFile()))
            : error.sentence();
    }
}

void Workspace::Save_Setting()
{
    if (m_keepUnreadableSettings && QFileInfo(settingsFile()).isFile()) {
        // The user may only have mistyped something by hand: keep the file.
        QFile::remove(badSettingsFile());
        if (!QFile::copy(settingsFile(), badSettingsFile())) {
            throw AppError(Phrase::of(Txt::SettingsCannotKeep, QDir::toNativeSeparators(settingsFile()),
                QDir::toNativeSeparators(badSettingsFile())));
        }
    }
    m_keepUnreadableSettings = false;
    writeFileAtomic(settingsFile(), m_settings.toXml());
}

QString Workspace::ParGenFile() const
{
    return joinPath(ProjectDir, ConfigurationFiles::ParGen);
}

QString Workspace::RCobDefFile() const
{
    return joinPath(ProjectDir, ConfigurationFiles::RCobDef);
}

QString Workspace::RInfoCobFile() const
{
    return joinPath(ProjectDir, ConfigurationFiles::RInfoCob);
}

QString Workspace::TCobDefFile() const
{
    return joinPath(ProjectDir, ConfigurationFiles::TCobDef);
}

QString Workspace::TInfoCobFile() const
{
    return joinPath(ProjectDir, ConfigurationFiles::TInfoCob);
}

QString Workspace::VarFile() const
{
    return joinPath(ProjectDir, ConfigurationFiles::Var);
}

QString Workspace::Var2File() const
{
    return joinPath(ProjectDir, ConfigurationFiles::Var2);
}

void Workspace::reopenRememberedProject()
{
    const QString &name = m_settings.ProjectName;
    const QString folder = joinPath(ProjectsDir, name);
    if (!name.isEmpty() && ProjectFolders::staysInside(ProjectsDir, name) && QFileInfo(folder).isDir())
        ProjectDir = folder;
    else
        ProjectDir.clear();
}

void Workspace::openProject(const QString &name)
{
    m_settings.ProjectName = name;
    ProjectDir = name.isEmpty() ? QString() : joinPath(ProjectsDir, name);
}

QString Workspace::openProjectFolderName() const
{
    const QString prefix = ProjectsDir + QDir::separator();
    if (ProjectDir.startsWith(prefix))
        return ProjectDir.mid(prefix.size());
    return QString();
}

} // namespace mw
