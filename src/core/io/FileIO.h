#pragma once

#include <QByteArray>
#include <QString>

namespace mw {

// Replaces `path` with `data` atomically: on any failure the old file stays as
// it was and AppError names the file and the reason.
void writeFileAtomic(const QString &path, const QByteArray &data);

// Reads a whole regular file. Throws AppError naming the file when it is
// missing, not a regular file, unreadable, or larger than `maxBytes`.
QByteArray readWholeFile(const QString &path, qint64 maxBytes = 256ll * 1024 * 1024);

// Joins a folder (held without a trailing separator) and a name with the
// platform's separator.
QString joinPath(const QString &folder, const QString &name);

} // namespace mw
