/*
 * Joins the folder with each of the five fixed XML file names to give the project's configuration
 * file paths.
 */
#include "image/ProjectFiles.h"

#include "io/FileIO.h"

namespace mw {

ProjectFiles ProjectFiles::inFolder(const QString &dir)
{
    ProjectFiles files;
    files.ParGenFile = joinPath(dir, QStringLiteral("ParGen.xml"));
    files.RCobDefFile = joinPath(dir, QStringLiteral("RCobDef.xml"));
    files.TCobDefFile = joinPath(dir, QStringLiteral("TCobDef.xml"));
    files.RInfoCobFile = joinPath(dir, QStringLiteral("RInfoCob.xml"));
    files.TInfoCobFile = joinPath(dir, QStringLiteral("TInfoCob.xml"));
    return files;
}

} // namespace mw
