/*
 * Builds the five configuration file paths by joining each fixed name from ConfigurationFiles to
 * the folder; whether the files exist is not checked here.
 */
#include "config/ProjectFiles.h"

#include "config/ConfigurationFiles.h"
#include "io/FileIO.h"

namespace mw {

ProjectFiles ProjectFiles::inFolder(const QString &dir)
{
    ProjectFiles files;
    files.ParGenFile = joinPath(dir, ConfigurationFiles::ParGen);
    files.RCobDefFile = joinPath(dir, ConfigurationFiles::RCobDef);
    files.TCobDefFile = joinPath(dir, ConfigurationFiles::TCobDef);
    files.RInfoCobFile = joinPath(dir, ConfigurationFiles::RInfoCob);
    files.TInfoCobFile = joinPath(dir, ConfigurationFiles::TInfoCob);
    return files;
}

} // namespace mw
