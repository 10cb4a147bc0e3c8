#include "shell/QtPrompter.h"

#include "workspace/Workspace.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace mw {

QtPrompter::QtPrompter(const Workspace &workspace)
    : m_workspace(workspace)
{
}

QWidget *QtPrompter::parentWindow() const
{
    // A modal dialog in front wins, so the box never hides behind it.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QString QtPrompter::title() const
{
    return m_workspace.WindowTitle.trimmed();
}

void QtPrompter::error(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title(), text, QMessageBox::Ok, parentWindow());
    box.exec();
}

void QtPrompter::information(const QString &text)
{
    QMessageBox box(QMessageBox::Information, title(), text, QMessageBox::Ok, parentWindow());
    box.exec();
}

bool QtPrompter::question(const QString &text)
{
    QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::Yes | QMessageBox::No, parentWindow());
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

Prompter::Answer QtPrompter::questionYesNoCancel(const QString &text)
{
    QMessageBox box(
        QMessageBox::Question, title(), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parentWindow());
    box.setDefaultButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

QString QtPrompter::openFile(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parentWindow(), caption, dir, filter);
}

} // namespace mw
