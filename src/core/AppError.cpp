#include "AppError.h"
#include "Finding.h"

#include <QDir>
#include <QFileInfo>
#include <QStringBuilder>
#include <algorithm>

namespace mw {

QString composeErrorMessage(const QString &text, const ErrorLocation &location)
{
    if (location.file.isEmpty())
        return text;
    const QString file = QDir::toNativeSeparators(location.file);
    if (location.line > 0)
        return QStringLiteral("Error in the file \"%1\" at line %2, column %3: %4")
            .arg(file)
            .arg(location.line)
            .arg(location.column)
            .arg(text);
    if (location.row > 0)
        return QStringLiteral("Error in the file \"%1\", row %2: %3").arg(file).arg(location.row).arg(text);
    return QStringLiteral("Error in the file \"%1\": %2").arg(file, text);
}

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
        % QString::number(location.row) % QLatin1String(isError() ? ": error: " : ": warning: ") % text;
}

} // namespace mw
