#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace mw {

class StringTable;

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
    // A file-save dialog starting at `path`; the chosen path, or empty when
    // the user cancels.
    virtual QString saveFile(const QString &caption, const QString &path, const QString &filter) = 0;
    // The problems a check found, one line each, in one list rather than a
    // box per problem. With `canGoOn` the user may go on despite them (true
    // for Continue); otherwise there is only Close (false).
    virtual bool reviewFindings(const QString &heading, const QStringList &lines, bool canGoOn) = 0;
};

// Runs `action`; an AppError that ends it is shown through `prompter` as an
// error, in the language of `strings`. True when the action went through. The
// one place a window turns an ended action into a message.
bool showingErrors(Prompter &prompter, const StringTable &strings, const std::function<void()> &action);

} // namespace mw
