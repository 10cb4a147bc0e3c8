/*
 * Opens a loadable module by trying each given folder in turn and returning the first entry point
 * it finds. Each folder's load or lookup failure is kept, so the final error says why every folder
 * failed.
 */
#include "io/ModuleLoader.h"

#include "FeatureText.h"

#include <QDir>
#include <QLibrary>

namespace mw {

QStringList moduleFolders(const QString &appDir)
{
    return { appDir, QDir::cleanPath(QDir(appDir).filePath(QStringLiteral("../lib/meldwerk"))) };
}

QFunctionPointer loadModuleEntry(
    const QStringList &folders, const char *baseName, const char *entry, Txt notLoaded, Phrase &error)
{
    QStringList reasons;
    for (const QString &folder : folders) {
        // QLibrary adds the platform's file prefix and suffix to the bare base name.
        QLibrary library(QDir(folder).filePath(QString::fromLatin1(baseName)));
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        if (const QFunctionPointer found = library.resolve(entry))
            return found;
        reasons << library.errorString();
    }
    // Reached only when no folder gave the entry; an empty folder list leaves the reason text
    // empty.
    error = Phrase::of(notLoaded, QLatin1String(baseName), reasons.join(QStringLiteral("; ")));
    return nullptr;
}

} // namespace mw
