/*
 * Paints a fixed-colour shape over its whole rect: a filled line, or a 1-pixel outline.
 */
#include "widgets/ShapeWidget.h"

#include <QPainter>

namespace mw {

ShapeWidget::ShapeWidget(Kind kind, const QColor &colour, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_colour(colour)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void ShapeWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_kind == Kind::Line) {
        p.fillRect(rect(), m_colour);
        return;
    }
    p.setPen(m_colour);
    p.setBrush(Qt::NoBrush);
    // Shrunk by one so the outline's right and bottom edges stay inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace mw
