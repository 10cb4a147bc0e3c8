/*
 * A text-only button whose size follows its caption. setLanguage elides the name, keeps the whole
 * name as tooltip and accessible name, and resizes the button. Painting underlines the text on
 * hover and outlines the focus.
 */
#include "widgets/LanguageButton.h"

#include "widgets/AppStyle.h"

#include <QKeyEvent>
#include <QPainter>

namespace mw {

LanguageButton::LanguageButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover, true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void LanguageButton::setLanguage(const QString &name, int maxWidth)
{
    // The 4 pixels match the padding sizeHint adds, 2 per side as paintEvent draws it.
    const QString shown = fontMetrics().elidedText(name, Qt::ElideRight, maxWidth - 4);
    setText(shown);
    // The tooltip is empty when the name shows whole, which clears any earlier one.
    setToolTip(shown == name ? QString() : name);
    setAccessibleName(name);
    // The width is capped at maxWidth; the height is the font height plus 4.
    resize(qMin(sizeHint().width(), maxWidth), sizeHint().height());
}

QSize LanguageButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return { metrics.horizontalAdvance(text()) + 4, metrics.height() + 4 };
}

bool LanguageButton::event(QEvent *event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(event);
}

void LanguageButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void LanguageButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QFont f = font();
    f.setUnderline(underMouse());
    p.setFont(f);
    p.setPen(AppStyle::text());
    p.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        p.setPen(QPen(AppStyle::accent(), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace mw
