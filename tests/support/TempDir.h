#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace mw::test {

// A temporary folder for one test, removed afterwards.
class TempDir {
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    // Writes `data` to `name` (sub-folders are created) and returns the full path.
    QString write(const QString &name, const QByteArray &data) const;
    QByteArray read(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace mw::test
