#pragma once

#include "shell/Prompter.h"

#include <QList>
#include <QStringList>

namespace mw::test {

// Records every message box, question and file dialog and answers them from
// scripted lists (No, Cancel and "no file" once the lists run out).
class RecordingPrompter : public Prompter {
public:
    enum class Kind { Error, Information, Question, QuestionYesNoCancel, OpenFile, SaveFile, Findings };
    struct Call {
        Kind kind;
        QString text;
    };

    void error(const QString &text) override { calls.append({ Kind::Error, text }); }

    void information(const QString &text) override { calls.append({ Kind::Information, text }); }

    bool question(const QString &text) override
    {
        calls.append({ Kind::Question, text });
        return questionAnswers.isEmpty() ? false : questionAnswers.takeFirst();
    }

    Answer questionYesNoCancel(const QString &text) override
    {
        calls.append({ Kind::QuestionYesNoCancel, text });
        return threeWayAnswers.isEmpty() ? Answer::Cancel : threeWayAnswers.takeFirst();
    }

    QString openFile(const QString &caption, const QString &dir, const QString &filter) override
    {
        calls.append({ Kind::OpenFile, caption });
        openFileDirs.append(dir);
        openFileFilters.append(filter);
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }

    QString saveFile(const QString &caption, const QString &path, const QString &filter) override
    {
        calls.append({ Kind::SaveFile, caption });
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }

    // Records the heading and the lines; goes on unless told otherwise, so a
    // test of what follows a warning sees it.
    bool reviewFindings(const QString &heading, const QStringList &lines, bool canGoOn) override
    {
        calls.append({ Kind::Findings, heading });
        findingLists.append(lines);
        const bool goOn = findingsAnswers.isEmpty() ? true : findingsAnswers.takeFirst();
        return canGoOn && goOn;
    }

    // The texts of the error boxes shown so far, in order.
    QStringList errors() const
    {
        QStringList texts;
        for (const Call &call : calls) {
            if (call.kind == Kind::Error)
                texts.append(call.text);
        }
        return texts;
    }

    // Every text said so far, one a line.
    QString allSaid() const
    {
        QStringList texts;
        for (const Call &call : calls)
            texts.append(call.text);
        return texts.join(u'\n');
    }

    void clear() { calls.clear(); }

    QList<Call> calls;
    QList<bool> questionAnswers;
    QList<Answer> threeWayAnswers;
    QStringList fileAnswers;
    QStringList saveAnswers;
    QList<bool> findingsAnswers;
    QList<QStringList> findingLists;
    // The starting folder and filter of each file dialog, in order.
    QStringList openFileDirs;
    QStringList openFileFilters;
};

} // namespace mw::test
