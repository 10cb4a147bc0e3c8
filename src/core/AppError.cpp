#include "AppError.h"

#include <QDir>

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

} // namespace mw
