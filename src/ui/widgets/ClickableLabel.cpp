/*
 * A QLabel that behaves like a link. It emits clicked on a left-button release inside it, or on
 * Return, Enter or Space while it has focus, and it is underlined while the pointer is over it.
 */
#include "widgets/ClickableLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace mw {

ClickableLabel::ClickableLabel(QWidget *parent)
    : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Tab focus lets keyboard users reach it.
    setFocusPolicy(Qt::TabFocus);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label, after dragging away, does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickableLabel::enterEvent(QEnterEvent *event)
{
    setUnderline(true);
    QLabel::enterEvent(event);
}

void ClickableLabel::leaveEvent(QEvent *event)
{
    setUnderline(false);
    QLabel::leaveEvent(event);
}

void ClickableLabel::setUnderline(bool on)
{
    // The label's own font is changed, so the underline does not affect other widgets.
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

} // namespace mw
