/*
 * Holds a clearable line edit that fills the bar. open shows the bar and focuses the field. A
 * filter on the field consumes Escape, turning it into close, and consumes Enter, Return and F3,
 * turning them into findNext with the current text. The bar starts hidden.
 */
#include "widgets/FindBar.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace mw {

FindBar::FindBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FindBar"));
    E_Find = new QLineEdit(this);
    E_Find->setObjectName(QStringLiteral("E_Find"));
    E_Find->setClearButtonEnabled(true);
    E_Find->installEventFilter(this);
    hide();
}

void FindBar::setTexts(const QString &accessibleName, const QString &findNextHint)
{
    E_Find->setPlaceholderText(accessibleName);
    E_Find->setAccessibleName(accessibleName);
    E_Find->setAccessibleDescription(findNextHint);
}

QString FindBar::query() const
{
    return E_Find->text();
}

void FindBar::open()
{
    // Sizes the field to the bar's rect on each open, so it fills the bar at whatever size the bar
    // has by then.
    E_Find->setGeometry(rect());
    show();
    raise();
    E_Find->setFocus(Qt::ShortcutFocusReason);
    E_Find->selectAll();
}

void FindBar::close()
{
    // A hidden bar emits nothing, so closed fires once per visible period.
    if (!isVisible())
        return;
    hide();
    emit closed();
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    // Handled on the way in, so that Escape closes the field and not the
    // dialog, and Enter does not press the dialog's default button.
    if (watched == E_Find && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F3) {
            emit findNext(query());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace mw
