/*
 * Implements the program's prompts with Qt message boxes, file dialogs and a list dialog for
 * findings. Each box is modal. Its parent is the modal dialog in front, or else the active window,
 * and its title is the workspace's trimmed window title. Both questions default to the least
 * committing button (No, then Cancel), so a stray Enter never confirms. The findings dialog takes
 * its button captions from the string table when it is built, so it always uses the current
 * language.
 */
#include "shell/QtPrompter.h"

#include "localization/StringTable.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace mw {

QtPrompter::QtPrompter(const Workspace &workspace, const StringTable &strings)
    : m_workspace(workspace)
    , m_strings(strings)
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
    // The title is read again for every box, so a title changed after construction shows up in the
    // next one; trimming removes surrounding blanks.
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
        // Cancel and every other result, such as closing the box, fall here, so only an explicit
        // Yes or No counts as an answer.
        return Answer::Cancel;
    }
}

QString QtPrompter::openFile(const QString &caption, const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parentWindow(), caption, dir, filter);
}

QString QtPrompter::saveFile(const QString &caption, const QString &path, const QString &filter)
{
    return QFileDialog::getSaveFileName(parentWindow(), caption, path, filter);
}

bool QtPrompter::reviewFindings(const QString &heading, const QStringList &lines, bool canGoOn)
{
    // The dialog lives on the stack and runs modally; the label, list and buttons are its children
    // and go away with it when the function returns.
    QDialog dialog(parentWindow());
    dialog.setObjectName(QStringLiteral("Findings"));
    dialog.setWindowTitle(title());
    dialog.resize(760, 360);
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(heading, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("LB_Findings"));
    list->setAccessibleName(heading);
    list->addItems(lines);
    list->setAlternatingRowColors(true);
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(&dialog);
    if (canGoOn) {
        QPushButton *goOn = buttons->addButton(m_strings[Txt::FindingsContinue], QDialogButtonBox::AcceptRole);
        goOn->setAccessibleName(goOn->text());
        QPushButton *cancel = buttons->addButton(m_strings[Txt::FindingsCancel], QDialogButtonBox::RejectRole);
        cancel->setAccessibleName(cancel->text());
        // Cancel rather than Continue is the default, so pressing Enter does not accept the
        // findings by accident.
        cancel->setDefault(true);
    } else {
        // With only a reject-role button the dialog can never be accepted.
        QPushButton *close = buttons->addButton(m_strings[Txt::FindingsClose], QDialogButtonBox::RejectRole);
        close->setAccessibleName(close->text());
    }
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The extra canGoOn check keeps a close-only list false; with canGoOn, Continue gives true and
    // Cancel or Escape gives false.
    return dialog.exec() == QDialog::Accepted && canGoOn;
}

} // namespace mw
