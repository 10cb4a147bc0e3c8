#pragma once

#include "shell/Prompter.h"

#include <QList>
#include <QStringList>

namespace mw::test {

// Records every message box, question and file dialog and answers them from
// scripted lists (No, Cancel and "no file" once the lists run out).
class RecordingPrompter : public Prompter {
public:
    enum class Kind { Error, Information, Question, QuestionYesNoCancel, OpenFile };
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
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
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

    void clear() { calls.clear(); }

    QList<Call> calls;
    QList<bool> questionAnswers;
    QList<Answer> threeWayAnswers;
    QStringList fileAnswers;
};

} // namespace mw::test
