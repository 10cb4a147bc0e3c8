#pragma once

#include "shell/Prompter.h"

class QWidget;

namespace mw {

class StringTable;
class Workspace;

// Message boxes and file dialogs of Qt, shown over the window the user is
// working in, titled with the program's window title.
class QtPrompter : public Prompter {
public:
    // `strings` gives the captions of the findings list's buttons.
    QtPrompter(const Workspace &workspace, const StringTable &strings);

    void error(const QString &text) override;
    void information(const QString &text) override;
    bool question(const QString &text) override;
    Answer questionYesNoCancel(const QString &text) override;
    QString openFile(const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &caption, const QString &path, const QString &filter) override;
    bool reviewFindings(const QString &heading, const QStringList &lines, bool canGoOn) override;

private:
    QWidget *parentWindow() const;
    QString title() const;

    const Workspace &m_workspace;
    const StringTable &m_strings;
};

} // namespace mw
