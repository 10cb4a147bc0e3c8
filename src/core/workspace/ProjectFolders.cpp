/*
 * Manages the configuration folders below the projects folder. It checks that a typed name stays
 * one level inside the projects folder and can be stored in the settings file, creates the folder
 * with its bin folder, maps each outcome to a message text, lists the existing folders and finds a
 * name among them. create depends on staysInside and canRemember passing before it touches the
 * disk.
 */
#include "workspace/ProjectFolders.h"

#include "config/ConfigurationFiles.h"
#include "io/FileIO.h"
#include "xml/Xml.h"

#include <QDir>
#include <QFileInfo>

namespace mw {

bool ProjectFolders::staysInside(const QString &projectsDir, const QString &name)
{
    // These names would resolve to the projects folder itself or to its parent.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(u'/') || name.contains(u'\\'))
        return false;
    // Whatever else the platform reads into a name (a drive prefix such as
    // "C:x" on Windows), the result must be a direct child of PROJECTS.
    const QString base = QDir::cleanPath(QDir(projectsDir).absolutePath());
    const QString target = QDir::cleanPath(QDir(base).absoluteFilePath(name));
    const QFileInfo info(target);
    // Example: with the projects folder at "/p" and the name "a", the target is "/p/a", its path
    // is "/p" and its file name is "a", so the answer is true. A name that the cleanup rewrites
    // fails the file-name comparison.
    return info.path() == base && info.fileName() == name;
}

ProjectFolders::CreateResult ProjectFolders::create(const QString &projectsDir, const QString &name)
{
    if (name.isEmpty())
        return CreateResult::Empty;
    // An empty name is handled first so that it gets its own Empty message instead of Failed.
    if (!staysInside(projectsDir, name) || !canRemember(name))
        return CreateResult::Failed;
    const QString folder = joinPath(projectsDir, name);
    // A plain file with this name is not a folder: it is not reported as Exists, and the mkdir
    // below then fails with Failed.
    if (QFileInfo(folder).isDir())
        return CreateResult::Exists;
    if (!QDir(projectsDir).mkdir(name))
        return CreateResult::Failed;
    // The result is ignored on purpose (see the header).
    QDir().mkpath(joinPath(folder, ConfigurationFiles::BinFolder));
    return CreateResult::Created;
}

bool ProjectFolders::canRemember(const QString &name)
{
    // TAB, LF and CR would survive in the file, but have no place in a folder name.
    for (const QChar c : name) {
        // Covers U+0000 to U+001F and DEL; TAB, LF and CR are among them.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return xml::canStore(name);
}

std::optional<Text> ProjectFolders::messageEntry(CreateResult result)
{
    switch (result) {
    case CreateResult::Created:
        return std::nullopt;
    case CreateResult::Empty:
        return Text::NewProjectErrorNameProjectNotValid32;
    case CreateResult::Exists:
        return Text::NewProjectErrorNameProjectNotValid31;
    case CreateResult::Failed:
        return Text::NewProjectErrorNameProjectNotValid;
    }
    // Reached only for a value outside the four listed ones.
    return Text::NewProjectErrorNameProjectNotValid;
}

QStringList ProjectFolders::list(const QString &projectsDir)
{
    if (projectsDir.isEmpty())
        return {};
    return QDir(projectsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

int ProjectFolders::search(const QStringList &names, const QString &name)
{
    // An exact match is preferred over a match that ignores letter case.
    if (const qsizetype exact = names.indexOf(name); exact >= 0)
        return int(exact);
    for (int i = 0; i < names.size(); ++i) {
        if (QString::compare(names[i], name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace mw
