/*
 * Draws each picture as vector paths on a 24 x 24 grid. paint fits the grid into the largest
 * centred square of the box, picks the colour set for enabled or disabled, and hands off to a
 * switch that calls shared shape helpers. pixmap renders one picture onto a transparent pixmap. A
 * private icon engine calls paint each time Qt asks for a size, so the window icon is drawn on
 * demand. The painter state is saved and restored around each drawing, so the helpers may change
 * pen, brush and transform freely.
 */
#include "widgets/IconPainter.h"

#include "widgets/AppStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace mw {

namespace {

// Colours of one drawing; all grey when the button is disabled.
struct Inks {
    QColor line; // outlines
    QColor fill; // light fill inside outlines
    QColor mark; // arrows, badges: the part that tells the action
    QColor danger; // the close picture
    // Only the Ok tick uses this colour.
    QColor ok;
};

Inks inksFor(bool enabled)
{
    // Disabled: every colour is the same grey except the fill, which stays lighter so outlines
    // still read against it.
    if (!enabled) {
        const QColor g(165, 165, 165);
        return { g, QColor(232, 232, 232), g, g, g };
    }
    return { AppStyle::accent(), QColor(214, 229, 243), AppStyle::highlight(), QColor(178, 48, 40),
        QColor(46, 139, 64) };
}

QPen pen(const QColor &c, qreal width)
{
    // Round caps and joins keep line ends and corners soft when scaled up.
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A filled arrow head pointing down (dy > 0) or up (dy < 0) with a shaft.
void verticalArrow(QPainter &p, qreal x, qreal fromY, qreal toY, const QColor &c)
{
    p.setPen(pen(c, 2.2));
    // dir is +1 for a downward arrow. Example with fromY 2.5 and toY 13.5: the shaft stops at
    // 10.5, the head's base sits at 9.3 and its tip at 14.1. The shaft therefore ends inside the
    // head, so its round cap never pokes out.
    const qreal dir = toY > fromY ? 1.0 : -1.0;
    p.drawLine(QPointF(x, fromY), QPointF(x, toY - dir * 3.0));
    QPainterPath head;
    head.moveTo(x - 4.2, toY - dir * 4.2);
    head.lineTo(x + 4.2, toY - dir * 4.2);
    head.lineTo(x, toY + dir * 0.6);
    head.closeSubpath();
    // The head is filled without an outline, so its tip stays sharp.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(head);
}

void drawTray(QPainter &p, const Inks &ink)
{
    QPainterPath tray;
    tray.moveTo(3, 14);
    tray.lineTo(7.5, 14);
    tray.lineTo(9, 16.5);
    tray.lineTo(15, 16.5);
    tray.lineTo(16.5, 14);
    tray.lineTo(21, 14);
    tray.lineTo(21, 20.5);
    tray.lineTo(3, 20.5);
    tray.closeSubpath();
    p.setPen(pen(ink.line, 1.5));
    p.setBrush(ink.fill);
    p.drawPath(tray);
}

void drawGear(QPainter &p, const Inks &ink, QPointF c, qreal outer, qreal inner, qreal hole, int teeth)
{
    QPainterPath gear;
    // Four points per tooth. With 8 teeth there are 32 points, 11.25 degrees apart, starting
    // straight up because of the minus pi/2.
    const int points = teeth * 4;
    for (int i = 0; i < points; ++i) {
        // Each tooth: two points on the outer radius, two on the inner one.
        const qreal a = (2.0 * M_PI * i) / points - M_PI / 2;
        // Points 1 and 2 of each group of four lie on the outer radius, giving each tooth a flat
        // top between two flanks.
        const qreal r = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
        const QPointF pt(c.x() + r * qCos(a), c.y() + r * qSin(a));
        if (i == 0)
            gear.moveTo(pt);
        else
            gear.lineTo(pt);
    }
    gear.closeSubpath();
    gear.addEllipse(c, hole, hole);
    // Odd-even filling leaves the hole ellipse unfilled, since it lies inside the gear outline.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(pen(ink.line, 1.3));
    p.setBrush(ink.fill);
    p.drawPath(gear);
}

void drawDocument(QPainter &p, const Inks &ink)
{
    QPainterPath page;
    page.moveTo(5, 2.5);
    page.lineTo(14, 2.5);
    page.lineTo(19, 7.5);
    page.lineTo(19, 21.5);
    page.lineTo(5, 21.5);
    page.closeSubpath();
    p.setPen(pen(ink.line, 1.5));
    // The page is white even when disabled, unlike the other fills.
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.setBrush(Qt::NoBrush);
    QPainterPath fold;
    fold.moveTo(14, 2.5);
    fold.lineTo(14, 7.5);
    fold.lineTo(19, 7.5);
    // The fold is only stroked; the brush is cleared first so the open path is not filled.
    p.drawPath(fold);
    // Text lines in a darker shade of the fill, thinner than the outline.
    p.setPen(pen(ink.fill.darker(125), 1.2));
    for (qreal y : { 11.0, 14.0 })
        p.drawLine(QPointF(8, y), QPointF(16, y));
}

void drawBadge(QPainter &p, const Inks &ink, QPointF c, bool plus)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink.mark);
    // A solid disc carrying a white minus; plus adds the vertical stroke.
    p.drawEllipse(c, 5.2, 5.2);
    p.setPen(pen(Qt::white, 1.8));
    p.drawLine(QPointF(c.x() - 2.6, c.y()), QPointF(c.x() + 2.6, c.y()));
    if (plus)
        p.drawLine(QPointF(c.x(), c.y() - 2.6), QPointF(c.x(), c.y() + 2.6));
}

void paintIcon(QPainter &p, IconPainter::Icon icon, const Inks &ink)
{
    using Icon = IconPainter::Icon;
    // Each enumerator has its own case that returns, so there is no default. An enumerator without
    // a case would fall out of the switch and draw nothing.
    switch (icon) {
    case Icon::None:
        return;
    case Icon::NewConfiguration:
        drawDocument(p, ink);
        drawBadge(p, ink, QPointF(17.5, 17.5), true);
        return;
    case Icon::OpenConfiguration: {
        QPainterPath back;
        back.moveTo(2.5, 19.5);
        back.lineTo(2.5, 5);
        back.lineTo(9, 5);
        back.lineTo(11, 7.5);
        back.lineTo(19.5, 7.5);
        // The back of the folder is an open path, drawn without a brush before the filled front
        // overlaps it.
        back.lineTo(19.5, 10);
        p.setPen(pen(ink.line, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(back);
        QPainterPath front;
        front.moveTo(2.5, 19.5);
        front.lineTo(6, 10.5);
        front.lineTo(22, 10.5);
        front.lineTo(18.5, 19.5);
        front.closeSubpath();
        p.setBrush(ink.fill);
        p.drawPath(front);
        return;
    }
    case Icon::Communication: {
        // Three sliders: the parameters of the two buses.
        const qreal knobs[3] = { 8, 15, 11 };
        for (int i = 0; i < 3; ++i) {
            // Rows at y 5.5, 12 and 18.5; only the middle knob uses the mark colour.
            const qreal y = 5.5 + i * 6.5;
            p.setPen(pen(ink.line, 1.6));
            p.drawLine(QPointF(3, y), QPointF(21, y));
            p.setPen(pen(ink.line, 1.4));
            p.setBrush(i == 1 ? ink.mark : QColor(Qt::white));
            p.drawEllipse(QPointF(knobs[i], y), 2.6, 2.6);
        }
        return;
    }
    case Icon::ReceiveFrames:
        drawTray(p, ink);
        verticalArrow(p, 12, 2.5, 13.5, ink.mark);
        return;
    case Icon::TransmitFrames:
        drawTray(p, ink);
        verticalArrow(p, 12, 13.5, 2.5, ink.mark);
        return;
    case Icon::DefineMapping: {
        // A register table: header row filled, an arrow for the byte mapping.
        const QRectF table(3, 3.5, 18, 17);
        p.setPen(Qt::NoPen);
        p.setBrush(ink.fill);
        // The header fill goes down first so the outline and grid lines are drawn over it.
        p.drawRect(QRectF(table.left(), table.top(), table.width(), 4.5));
        p.setPen(pen(ink.line, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(table);
        p.drawLine(QPointF(3, 8), QPointF(21, 8));
        p.drawLine(QPointF(3, 12.3), QPointF(21, 12.3));
        p.drawLine(QPointF(3, 16.5), QPointF(21, 16.5));
        p.drawLine(QPointF(9.5, 3.5), QPointF(9.5, 20.5));
        p.setPen(Qt::NoPen);
        p.setBrush(ink.mark);
        // Fills the cell right of the column line, between the rows at 12.3 and 16.5, inset so the
        // grid lines stay visible.
        p.drawRect(QRectF(10.2, 12.9, 10.1, 3.0));
        return;
    }
    case Icon::UpdateDevice: {
        // The converter's chip receiving a new image.
        p.setPen(pen(ink.line, 1.3));
        for (int i = 0; i < 3; ++i) {
            const qreal x = 8 + i * 4;
            // Three pins on each side at 8, 12 and 16. They are drawn before the chip body so it
            // hides their inner cap ends.
            p.drawLine(QPointF(x, 7), QPointF(x, 9));
            p.drawLine(QPointF(x, 20), QPointF(x, 22));
            p.drawLine(QPointF(3, 11.5 + i * 3), QPointF(5, 11.5 + i * 3));
            p.drawLine(QPointF(19, 11.5 + i * 3), QPointF(21, 11.5 + i * 3));
        }
        p.setPen(pen(ink.line, 1.5));
        p.setBrush(ink.fill);
        p.drawRoundedRect(QRectF(5, 9, 14, 11), 1.5, 1.5);
        // The arrow starts above the chip and is drawn last, over the body.
        verticalArrow(p, 12, 0.8, 16.5, ink.mark);
        return;
    }
    case Icon::Request:
        drawDocument(p, ink);
        verticalArrow(p, 12, 9, 19, ink.mark);
        return;
    case Icon::Setting:
        drawDocument(p, ink);
        verticalArrow(p, 12, 19, 9, ink.mark);
        return;
    case Icon::Information: {
        p.setPen(pen(ink.line, 1.8));
        p.setBrush(ink.fill);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.setPen(Qt::NoPen);
        p.setBrush(ink.line);
        p.drawEllipse(QPointF(12, 7.3), 1.5, 1.5);
        p.drawRoundedRect(QRectF(10.7, 10.2, 2.6, 8.3), 0.8, 0.8);
        return;
    }
    case Icon::Options:
        drawGear(p, ink, QPointF(12, 12), 10.2, 7.6, 3.2, 8);
        return;
    case Icon::RegisterMap: {
        // A frame's bytes as a grid, two of them coloured as one register.
        p.setPen(pen(ink.line, 1.4));
        p.setBrush(ink.fill);
        p.drawRoundedRect(QRectF(2.5, 4.5, 19, 15), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        p.setBrush(ink.line);
        p.drawRect(QRectF(7.25, 9.5, 9.5, 4.75));
        p.setPen(pen(ink.line, 1.1));
        for (const double x : { 7.25, 12.0, 16.75 })
            p.drawLine(QPointF(x, 4.5), QPointF(x, 19.5));
        for (const double y : { 9.5, 14.25 })
            p.drawLine(QPointF(2.5, y), QPointF(21.5, y));
        return;
    }
    case Icon::Close: {
        // The power symbol: close the configurator.
        p.setPen(pen(ink.danger, 2.2));
        p.setBrush(Qt::NoBrush);
        // The ring's centre is (12, 13), one unit below the grid centre.
        const QRectF ring(3.8, 4.8, 16.4, 16.4);
        // Angles are in sixteenths of a degree. Starting at 60 degrees and sweeping 300 clockwise
        // ends at 120, leaving a gap centred on the top for the vertical stroke.
        p.drawArc(ring, 60 * 16, -300 * 16);
        p.drawLine(QPointF(12, 2.5), QPointF(12, 11.5));
        return;
    }
    case Icon::Ok: {
        QPainterPath check;
        check.moveTo(4.5, 12.5);
        check.lineTo(10, 18);
        check.lineTo(19.5, 6.5);
        p.setPen(pen(ink.ok, 2.8));
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
        return;
    }
    case Icon::Cancel:
        p.setPen(pen(ink.danger, 2.6));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        return;
    case Icon::Application: {
        p.setPen(Qt::NoPen);
        p.setBrush(ink.line);
        p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
        // Two opposed arrows: CAN on one side, Modbus on the other.
        p.setPen(pen(Qt::white, 2.0));
        p.drawLine(QPointF(5, 9), QPointF(17, 9));
        p.drawLine(QPointF(19, 15), QPointF(7, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The upper arrow's head is white; the lower one's is in the mark colour.
        p.drawPolygon(QPolygonF({ QPointF(16, 5.5), QPointF(20.5, 9), QPointF(16, 12.5) }));
        p.setBrush(ink.mark);
        p.drawPolygon(QPolygonF({ QPointF(8, 11.5), QPointF(3.5, 15), QPointF(8, 18.5) }));
        return;
    }
    case Icon::Previous:
    case Icon::Next: {
        // dir mirrors the chevron about x 12. Next points right with its tip at x 16; Previous
        // points left with its tip at x 8.
        const qreal dir = icon == Icon::Next ? 1.0 : -1.0;
        p.setPen(pen(ink.line, 2.6));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(
            QPolygonF({ QPointF(12 - dir * 4, 4.5), QPointF(12 + dir * 4, 12), QPointF(12 - dir * 4, 19.5) }));
        return;
    }
    case Icon::Web: {
        // A globe: the version check asks the maker's web site.
        p.setPen(pen(ink.line, 1.6));
        p.setBrush(ink.fill);
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 4.2, 9.5);
        p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
        p.drawLine(QPointF(12, 2.5), QPointF(12, 21.5));
        return;
    }
    }
}

} // namespace

void IconPainter::paint(QPainter &painter, Icon icon, const QRectF &box, bool enabled)
{
    // An empty box, with zero width or height, would give a zero scale, so nothing is drawn.
    if (icon == Icon::None || box.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Every picture is designed on a 24 x 24 grid.
    const qreal side = qMin(box.width(), box.height());
    // Example: a 100 x 60 box at the origin gives side 60, a shift to (20, 0) and a scale of 2.5,
    // centring a 60 pixel square.
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    paintIcon(painter, icon, inksFor(enabled));
    painter.restore();
}

QPixmap IconPainter::pixmap(Icon icon, int size, qreal devicePixelRatio)
{
    // The backing store is size times the ratio in device pixels; with the ratio set, painting
    // uses logical coordinates. Size 16 at ratio 2 gives 32 x 32 pixels drawn through a 16 x 16
    // box. The picture is always painted as enabled.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(p, icon, QRectF(0, 0, size, size));
    return pm;
}

namespace {

// Draws a picture at the size asked for, when it is asked for: a window icon
// costs nothing until the platform shows one (the offscreen platform never
// does), instead of seven pictures painted for every window.
class PaintedIconEngine : public QIconEngine {
public:
    explicit PaintedIconEngine(IconPainter::Icon icon)
        : m_icon(icon)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // Only the Disabled mode gives grey. Active and Selected draw like Normal, and the state
        // is ignored.
        IconPainter::paint(*painter, m_icon, rect, mode != QIcon::Disabled);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // The size is taken as device pixels, with no pixel ratio applied.
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(), size), mode, state);
        return pm;
    }

    // QIcon calls clone when it needs its own engine, so the copy must carry the same picture.
    QIconEngine *clone() const override { return new PaintedIconEngine(m_icon); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        // Each offered size is painted from vectors on request, not stored.
        for (int side : { 16, 24, 32, 48, 64, 128, 256 })
            sizes.append(QSize(side, side));
        return sizes;
    }

private:
    IconPainter::Icon m_icon;
};

} // namespace

QIcon IconPainter::applicationIcon()
{
    // QIcon takes ownership of the engine.
    return QIcon(new PaintedIconEngine(Icon::Application));
}

} // namespace mw
