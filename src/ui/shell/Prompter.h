#pragma once

#include <QString>

namespace mw {

// Every message box, question and file picker of the program goes through this
// interface, so that tests can answer them and read what the user was shown.
class Prompter {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Prompter() = default;

    // Error icon, OK button.
    virtual void error(const QString &text) = 0;
    // Information icon, OK button: a report after an action that went through.
    virtual void information(const QString &text) = 0;
    // Question icon, Yes and No; true for Yes.
    virtual bool question(const QString &text) = 0;
    // Question icon, Yes, No and Cancel.
    virtual Answer questionYesNoCancel(const QString &text) = 0;
    // A file-open dialog; the chosen path, or empty when the user cancels.
    virtual QString openFile(const QString &caption, const QString &dir, const QString &filter) = 0;
};

} // namespace mw
