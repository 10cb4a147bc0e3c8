/*
 * Returns the checkout and build locations fixed at compile time as macros, and looks up npm
 * packages in a folder chosen at run time from the environment.
 */
#include "support/TestPaths.h"

#include <QDir>
#include <QFileInfo>

namespace mw::test {

QString sourceDir()
{
    return QStringLiteral(MELDWERK_SOURCE_DIR);
}
QString testsDir()
{
    return QStringLiteral(MELDWERK_SOURCE_DIR "/tests");
}
QString fixturesDir()
{
    return QStringLiteral(MELDWERK_SOURCE_DIR "/tests/fixtures");
}
QString binDir()
{
    return QStringLiteral(MELDWERK_BIN_DIR);
}
QString cliProgram()
{
    return QStringLiteral(MELDWERK_CLI);
}
QString simProgram()
{
    return QStringLiteral(MELDWERK_SIM);
}

QString npmModulesDir()
{
    // MELDWERK_NPM_DIR wins. Otherwise the cache folder is XDG_CACHE_HOME or, when that is unset
    // or empty, ~/.cache, so with neither set the result is
    // <home>/.cache/meldwerk-npm/node_modules.
    QString dir = qEnvironmentVariable("MELDWERK_NPM_DIR");
    if (dir.isEmpty()) {
        const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
        dir = (cache.isEmpty() ? QDir::homePath() + QStringLiteral("/.cache") : cache)
            + QStringLiteral("/meldwerk-npm");
    }
    return dir + QStringLiteral("/node_modules");
}

QString npmPackageDir(const QString &name)
{
    const QString dir = npmModulesDir() + u'/' + name;
    // Only a package.json marks a package as installed, so a bare folder gives an empty QString.
    return QFileInfo::exists(dir + QStringLiteral("/package.json")) ? dir : QString();
}

} // namespace mw::test
