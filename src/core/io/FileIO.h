#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QFile;

namespace mw {

// Replaces `path` with `data` atomically: on any failure the old file stays as
// it was and AppError names the file and the reason.
void writeFileAtomic(const QString &path, const QByteArray &data);

struct FileContent {
    QString path;
    QByteArray data;
};

// Replaces several files as one set: every file goes to a temporary beside its
// target first, and only when all are written completely are they renamed over
// their targets, in order. A failure while writing leaves every target as it
// was; only a failing rename can leave the files renamed before it replaced.
// AppError names the file.
void writeFilesAtomic(const QList<FileContent> &files);

// Reads a whole regular file. Throws AppError naming the file when it is
// missing, not a regular file, unreadable, or larger than `maxBytes`.
QByteArray readWholeFile(const QString &path, qint64 maxBytes = 256ll * 1024 * 1024);

// Pushes what the system still holds of `file` (open for writing) to the
// disk; false when it cannot.
bool syncToDisk(QFile &file);

// Renames `from` to `to` in one step, replacing a file already there, so that
// `to` is always either the old file or the new one. False, with the system's
// reason in `reason`, when it fails; `to` is then as it was.
bool renameOver(const QString &from, const QString &to, QString &reason);

// Joins a folder (held without a trailing separator) and a name with the
// platform's separator.
QString joinPath(const QString &folder, const QString &name);

// The file name of the program `baseName` on this system: with ".exe" on Windows.
QString programFileName(const QString &baseName);

} // namespace mw
