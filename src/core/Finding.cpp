#include "Finding.h"

#include <QStringBuilder>
#include <algorithm>

namespace mw {

QString fileNameOf(const QString &path)
{
    // Without QFileInfo's file system object: a check can list thousands of findings.
    qsizetype slash = path.lastIndexOf(u'/');
#ifdef Q_OS_WIN
    slash = std::max(slash, path.lastIndexOf(u'\\'));
#endif
    return path.mid(slash + 1);
}

QString Finding::fileName() const
{
    return fileNameOf(location.file);
}

QString Finding::line() const
{
    return (location.file.isEmpty() ? QStringLiteral("-") : fileName()) % QLatin1Char(':')
        % QString::number(location.row) % QLatin1String(isError() ? ": error: " : ": warning: ") % text();
}

} // namespace mw
