#include "AppError.h"
#include "Finding.h"

#include <QDir>
#include <QFileInfo>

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

QString Finding::line() const
{
    const QString file = location.file.isEmpty() ? QStringLiteral("-") : QFileInfo(location.file).fileName();
    return QStringLiteral("%1:%2: %3: %4")
        .arg(file)
        .arg(location.row)
        .arg(isError() ? QStringLiteral("error") : QStringLiteral("warning"), text);
}

} // namespace mw
