#include "AppError.h"
#include "FeatureText.h"
#include "Finding.h"

#include <QDir>
#include <QFileInfo>
#include <QStringBuilder>
#include <algorithm>

namespace mw {

Phrase composeErrorPhrase(const Phrase &text, const ErrorLocation &location)
{
    if (location.file.isEmpty())
        return text;
    const QString file = QDir::toNativeSeparators(location.file);
    if (location.line > 0)
        return Phrase::of(Txt::ErrorInFileAtLine, file, location.line, location.column, text);
    if (location.row > 0)
        return Phrase::of(Txt::ErrorInFileRow, file, location.row, text);
    return Phrase::of(Txt::ErrorInFile, file, text);
}

QString composeErrorMessage(const QString &text, const ErrorLocation &location)
{
    return composeErrorPhrase(text, location).english();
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
