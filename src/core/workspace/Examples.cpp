/*
 * Copies the worked examples, stored as Qt resources below :/examples, into the projects folder.
 * names lists the resource sub-folders. copyInto writes each one that is not already present
 * through writeExample into a dot-prefixed partial folder, then renames that folder to its final
 * name. A failure therefore never leaves a half-written configuration under a real name, and an
 * AppError while writing only drops that one example.
 */
#include "workspace/Examples.h"

#include "AppError.h"
#include "config/ConfigurationFiles.h"
#include "io/FileIO.h"

#include <QDir>
#include <QFileInfo>

namespace mw {

namespace {

const QString ExamplesRoot = QStringLiteral(":/examples");

// Writes the example's files and its `bin` folder into `folder`.
void writeExample(const QString &name, const QString &folder)
{
    // mkpath creates the target folder and its bin folder in one call, so the folder exists before
    // any file is written into it.
    if (!QDir().mkpath(joinPath(folder, ConfigurationFiles::BinFolder)))
        throw AppError(QStringLiteral("The folder \"%1\" cannot be created").arg(QDir::toNativeSeparators(folder)));
    const QDir source(ExamplesRoot + QLatin1Char('/') + name);
    // Only plain files at the top of the example's resource folder are copied; its sub-folders are
    // not.
    for (const QString &file : source.entryList(QDir::Files, QDir::Name))
        writeFileAtomic(joinPath(folder, file), readWholeFile(source.filePath(file)));
}

} // namespace

QStringList Examples::names()
{
    return QDir(ExamplesRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList Examples::copyInto(const QString &projectsDir)
{
    QStringList copied;
    for (const QString &name : names()) {
        const QString target = joinPath(projectsDir, name);
        if (QFileInfo::exists(target))
            continue;
        // Hidden from the list of configurations while it is being written.
        const QString partial = joinPath(projectsDir, QLatin1Char('.') + name + QStringLiteral(".partial"));
        // Clears a partial folder left behind by an earlier run that stopped midway.
        QDir(partial).removeRecursively();
        try {
            writeExample(name, partial);
        } catch (const AppError &) {
            QDir(partial).removeRecursively();
            continue;
        }
        // The target is checked again because it may have appeared while the example was being
        // written. When the rename is refused, the partial copy is removed.
        if (!QFileInfo::exists(target) && QDir().rename(partial, target))
            copied.append(name);
        else
            QDir(partial).removeRecursively();
    }
    return copied;
}

} // namespace mw
