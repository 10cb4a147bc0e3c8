/*
 * A wait dialog for an external tool: it shows the elapsed seconds and the tool's output while a
 * caller-supplied start function runs. run() builds the window on its own stack, shows it
 * application-modal and lets it paint. It then hands `start` an observer that refreshes the labels
 * and pumps events on each call, so the window exists only until `start` returns. reject and
 * closeEvent do nothing, so neither Escape nor the close box ends the wait.
 */
#include "update/ProgramBusyWindow.h"

#include "localization/StringTable.h"
#include "widgets/AppStyle.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>

namespace mw {

ProgramBusyWindow::ProgramBusyWindow(const QString &toolName, const StringTable &strings, QWidget *parent)
    : QDialog(parent)
    , m_strings(strings)
{
    setObjectName(QStringLiteral("ProgramBusyWindow"));
    AppStyle::applyWindow(this);
    // CustomizeWindowHint with only WindowTitleHint gives a title bar without a system menu or
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(toolName);
    // The fixed size matches the hard-coded geometries of the three children below.
    setFixedSize(420, 220);

    L_Tool = new QLabel(m_strings[Txt::BusyRunning].arg(toolName), this);
    L_Tool->setObjectName(QStringLiteral("L_Tool"));
    AppStyle::makeGrey(L_Tool, true);
    L_Tool->setGeometry(12, 10, 396, 18);

    L_Elapsed = new QLabel(m_strings[Txt::BusyElapsed].arg(0), this);
    L_Elapsed->setObjectName(QStringLiteral("L_Elapsed"));
    L_Elapsed->setGeometry(12, 30, 396, 18);

    M_Output = new QPlainTextEdit(this);
    M_Output->setObjectName(QStringLiteral("M_Output"));
    M_Output->setReadOnly(true);
    // Old lines are dropped from the top beyond 5000 blocks, so a tool that writes a lot cannot
    // grow the view without bound.
    M_Output->setMaximumBlockCount(5000);
    M_Output->setGeometry(12, 54, 396, 154);
    M_Output->setAccessibleName(m_strings[Txt::BusyOutput].arg(toolName));
}

void ProgramBusyWindow::showProgress(qint64 elapsedMs, const QByteArray &newOutput)
{
    // Whole seconds, truncated: 2999 ms shows 2.
    L_Elapsed->setText(m_strings[Txt::BusyElapsed].arg(elapsedMs / 1000));
    if (!newOutput.isEmpty()) {
        const QString text = QString::fromLocal8Bit(newOutput);
        // The cursor is moved to the end first, so new text is appended even if the user clicked
        // elsewhere in the read-only view.
        M_Output->moveCursor(QTextCursor::End);
        M_Output->insertPlainText(text);
        M_Output->ensureCursorVisible();
    }
}

void ProgramBusyWindow::reject()
{
    // The tool decides when the wait ends.
}

void ProgramBusyWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open.
    event->ignore();
}

ProgramRun ProgramBusyWindow::run(QWidget *parent, const QString &toolName, const StringTable &strings,
    const std::function<ProgramRun(const ProgramRunner::Observer &)> &start)
{
    ProgramBusyWindow window(toolName, strings, parent);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    // Lets the window paint before `start` takes over the thread.
    QCoreApplication::processEvents();
    // The observer captures the local window by reference, so it must not be called after `start`
    // has returned.
    return start([&window](qint64 elapsedMs, const QByteArray &newOutput) {
        window.showProgress(elapsedMs, newOutput);
        QCoreApplication::processEvents();
    });
}

} // namespace mw
