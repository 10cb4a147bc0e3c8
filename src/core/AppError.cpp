/*
 * Builds the error sentence from a text and its location, naming the most exact place known: line
 * and column, else row, else the file alone.
 */
#include "AppError.h"
#include "FeatureText.h"

#include <QDir>

namespace mw {

Phrase composeErrorPhrase(const Phrase &text, const ErrorLocation &location)
{
    if (location.file.isEmpty())
        return text;
    const QString file = QDir::toNativeSeparators(location.file);
    // A line wins over a row when both are set.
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

} // namespace mw
