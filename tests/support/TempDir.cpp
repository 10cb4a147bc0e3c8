/*
 * Makes one temporary folder for each object and reads and writes files by name inside it. Every
 * failure throws std::runtime_error instead of returning an empty result, from creating the folder
 * to a short write.
 */
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace mw::test {

TempDir::TempDir()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::write(const QString &name, const QByteArray &data) const
{
    const QString path = m_dir.filePath(name);
    // Creates any missing sub-folders first, so a name like a/b/c.xml works in a fresh folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A write that stores fewer bytes than given counts as a failure, just like an open error.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

QByteArray TempDir::read(const QString &name) const
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + name.toStdString());
    return file.readAll();
}

} // namespace mw::test
