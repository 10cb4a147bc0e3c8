#pragma once

#include <QString>
#include <Qt>

class QWidget;

namespace mw::test {

// Makes `window` the active window, as a person's click on it does; only the
// active window gets keys.
void activate(QWidget *window);

// The widget a key from the keyboard reaches now, as Qt routes the keys of a
// display: an open pop-up list first, then the focus widget.
QWidget *keyboardReceiver();

// Types as a person does: every key goes to the widget that has the keyboard
// at that moment, and the event loop runs between keys, so that an editor a
// key opens, a focus change or a queued call happens between two keys as it
// does on a display. (Sending the first key to the view and the rest straight
// to the editor hides faults of exactly that hand-over.)
void pressAsPerson(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void typeAsPerson(const QString &text);

// A key to the focus widget of the active window, through the event loop. The
// modal window on top is made the active one first, as it is on a desktop.
void pressInActiveWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace mw::test
