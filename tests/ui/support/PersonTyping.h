#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace mw::test {

// Makes `window` the active window, as a person's click on it does; only the
// active window gets keys.
inline void activate(QWidget *window)
{
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// The widget a key from the keyboard reaches now, as Qt routes the keys of a
// display: an open pop-up list first, then the focus widget.
inline QWidget *keyboardReceiver()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

// Types as a person does: every key goes to the widget that has the keyboard
// at that moment, and the event loop runs between keys, so that an editor a
// key opens, a focus change or a queued call happens between two keys as it
// does on a display. (Sending the first key to the view and the rest straight
// to the editor hides faults of exactly that hand-over.)
inline void pressAsPerson(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *receiver = keyboardReceiver();
    ASSERT_NE(receiver, nullptr) << "no widget has the keyboard";
    QTest::keyClick(receiver, key, modifiers);
    QCoreApplication::processEvents();
}

inline void typeAsPerson(const QString &text)
{
    for (const QChar c : text) {
        QWidget *receiver = keyboardReceiver();
        ASSERT_NE(receiver, nullptr) << "no widget has the keyboard";
        QTest::keyClick(receiver, c.toLatin1());
        QCoreApplication::processEvents();
    }
}

} // namespace mw::test
