#pragma once

#include "AppError.h"

#include <QList>

namespace mw {

// One problem found by a check that lists everything instead of stopping at
// the first: how bad it is, where it is and what it is.
struct Finding {
    enum class Severity { Error, Warning };

    Severity severity = Severity::Error;
    ErrorLocation location;
    // What is wrong, kept as a phrase until it is shown: a window says it in
    // the user's language (StringTable::say), again after a language change,
    // without checking anything again.
    Phrase phrase;

    // A finding about `field` of `row` (0: the whole file) of `file`.
    static Finding at(Severity severity, const QString &file, int row, const QString &field, const Phrase &phrase)
    {
        Finding finding;
        finding.severity = severity;
        finding.location.file = file;
        finding.location.row = row;
        finding.location.field = field;
        finding.phrase = phrase;
        return finding;
    }

    bool isError() const { return severity == Severity::Error; }
    // The name of the file the finding is about, without its folder.
    QString fileName() const;
    // What is wrong in English: logs, the command line, the report files.
    QString text() const { return phrase.english(); }
    // The English sentence with its location, for a message box or a log.
    QString message() const { return composeErrorMessage(text(), location); }
    // "RCobDef.xml:3: error: text", the line of a findings list; row 0 is the
    // whole file, "-" a finding of no file.
    QString line() const;
};

using Findings = QList<Finding>;

// The name of a file without its folder, as QFileInfo::fileName gives it.
QString fileNameOf(const QString &path);

} // namespace mw

// A check can give thousands of findings; moving them in memory is safe.
Q_DECLARE_TYPEINFO(mw::Finding, Q_RELOCATABLE_TYPE);
