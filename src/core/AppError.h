#pragma once

#include "Phrase.h"

#include <QString>
#include <stdexcept>

namespace mw {

// Where something went wrong, apart from what went wrong: a check, a table's
// jump to the failing cell and machine-readable output need the parts, not a
// sentence. Numbers are 1-based; 0 means "not known" or "the whole file".
struct ErrorLocation {
    QString file; // full path as given; shown with the platform's separators
    int row = 0; // table row (1-based data row)
    int line = 0; // line in a text file
    int column = 0; // column in a text file or table
    QString field; // attribute, element or column name

    bool isEmpty() const { return file.isEmpty() && row == 0 && line == 0 && column == 0 && field.isEmpty(); }
};

// The one place where a location and a text become the sentence the user
// reads, for example `Error in the file "x.xml", row 3: ...`: as a phrase
// for the user's language, and in English.
Phrase composeErrorPhrase(const Phrase &text, const ErrorLocation &location);
QString composeErrorMessage(const QString &text, const ErrorLocation &location);

// An error that ends the current action and is shown to the user as it is.
// The message is complete: it says what went wrong and where (file, row).
// An error raised with a keyed phrase reads in English through message()
// (logs, the command line) and in the user's language through
// StringTable::say(error.sentence()); one raised with plain text reads the
// same in both.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_text(message)
        , m_phrase(message)
    {
    }

    AppError(const QString &text, const ErrorLocation &location)
        : AppError(composeErrorMessage(text, location))
    {
        m_text = text;
        m_phrase = text;
        m_location = location;
    }

    explicit AppError(const Phrase &text, const ErrorLocation &location = {})
        : AppError(composeErrorPhrase(text, location).english())
    {
        m_text = text.english();
        m_phrase = text;
        m_location = location;
    }

    // The whole sentence, in English for a keyed error.
    const QString &message() const { return m_message; }
    // What went wrong, without the location, in English for a keyed error.
    const QString &text() const { return m_text; }
    const ErrorLocation &location() const { return m_location; }
    // What went wrong, to be said in the user's language.
    const Phrase &phrase() const { return m_phrase; }
    // The whole sentence, to be said in the user's language.
    Phrase sentence() const { return composeErrorPhrase(m_phrase, m_location); }

private:
    QString m_message;
    QString m_text;
    Phrase m_phrase;
    ErrorLocation m_location;
};

} // namespace mw

Q_DECLARE_TYPEINFO(mw::ErrorLocation, Q_RELOCATABLE_TYPE);
