/*
 * Helpers that send keys the way a display routes them: each key goes to the widget that holds the
 * keyboard at that moment, and the event loop runs after each key.
 */
#include "ui/support/PersonTyping.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace mw::test {

void activate(QWidget *window)
{
    QApplication::setActiveWindow(window);
    // A failed wait ends only this function; the calling test goes on with its next line but is
    // marked failed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

QWidget *keyboardReceiver()
{
    // An open pop-up takes keys ahead of the focus widget, and it takes them itself when nothing
    // inside it has focus.
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

void pressAsPerson(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *receiver = keyboardReceiver();
    ASSERT_NE(receiver, nullptr) << "no widget has the keyboard";
    QTest::keyClick(receiver, key, modifiers);
    QCoreApplication::processEvents();
}

void typeAsPerson(const QString &text)
{
    for (const QChar c : text) {
        QWidget *receiver = keyboardReceiver();
        ASSERT_NE(receiver, nullptr) << "no widget has the keyboard";
        QTest::keyClick(receiver, c.toLatin1());
        QCoreApplication::processEvents();
    }
}

void pressInActiveWindow(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Only a modal window that is not yet active is activated and waited for; otherwise the key
    // goes straight to the current focus widget.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && !modal->isActiveWindow()) {
        modal->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
    }
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
    QApplication::processEvents();
}

} // namespace mw::test
