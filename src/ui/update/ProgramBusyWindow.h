#pragma once

#include "update/ProgramRunner.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;

namespace mw {

class StringTable;

// Shown while an update tool runs: the tool's name, the time since its start
// and what it has written so far. It is application-modal, so the other
// windows take no input, but they stay painted; it cannot be closed by hand.
class ProgramBusyWindow : public QDialog {
    Q_OBJECT
public:
    ProgramBusyWindow(const QString &toolName, const StringTable &strings, QWidget *parent = nullptr);

    void showProgress(qint64 elapsedMs, const QByteArray &newOutput);

    QLabel *L_Tool;
    QLabel *L_Elapsed;
    QPlainTextEdit *M_Output;

    // Runs `start` (which calls Start_Program with the observer it is given)
    // while the window shows, and returns what it returns.
    static ProgramRun run(QWidget *parent, const QString &toolName, const StringTable &strings,
        const std::function<ProgramRun(const ProgramRunner::Observer &)> &start);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    const StringTable &m_strings;
};

} // namespace mw
