#include "workspace/DataDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace mw {

namespace {

// Permission bits do not tell for root or for read-only mounts: try it.
bool canWriteInto(const QString &dir)
{
    if (!QFileInfo(dir).isDir())
        return false;
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".meldwerk-write-test-XXXXXX")));
    return probe.open();
}

void seedMissingFiles(const QString &from, const QString &to)
{
    if (from.isEmpty() || !QFileInfo(from).isDir())
        return;
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(file));
        if (QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).path());
        // Copy under a temporary name first: a start that is cut short must
        // not leave half a file that later starts would take as seeded.
        const QString partial = target + QStringLiteral(".seeding");
        QFile::remove(partial);
        if (QFile::copy(file, partial)) {
            QFile(partial).setPermissions(
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
            if (!QFile::rename(partial, target))
                QFile::remove(partial);
        }
    }
}

} // namespace

QString shippedDataDirFor(const QString &exeDir)
{
    return QDir::cleanPath(exeDir + QStringLiteral("/../share/meldwerk"));
}

QString resolveDataDir(const QString &exeDir, const QString &userDataDir, const QString &shippedDataDir)
{
    const QString shipped = shippedDataDir.isEmpty() ? shippedDataDirFor(exeDir) : shippedDataDir;
    const bool installed = QFileInfo(shipped).isDir();
    if (!installed && canWriteInto(exeDir))
        return exeDir;

    QString dir
        = userDataDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : userDataDir;
    dir = QDir::cleanPath(dir);
    QDir().mkpath(dir);
    seedMissingFiles(shipped, dir);
    return dir;
}

} // namespace mw
