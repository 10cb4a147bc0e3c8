/*
 * Paints a button in one of three layouts chosen by its kind. A title button shows a centred
 * picture alone. A step button shows a picture at the left with a left-aligned caption. A dialog
 * button centres picture and caption together, with the picture on either side. textRect gives the
 * caption's place; paintEvent, textFits and widthForText measure from it or from the same
 * constants, so a layout change must be made in all of them. Hover and focus changes only trigger
 * a repaint, and the look is worked out fresh in paintEvent.
 */
#include "widgets/ImageButton.h"

#include "widgets/AppStyle.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace mw {

namespace {

// The picture of a dialog button and its distance to the caption.
constexpr int DialogIconSide = 14;
constexpr int DialogIconGap = 6;

} // namespace

ImageButton::ImageButton(Kind kind, IconPainter::Icon icon, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_icon(icon)
{
    // The hover attribute makes Qt send the HoverEnter and HoverLeave events that event() turns
    // into repaints.
    setAttribute(Qt::WA_Hover, true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ImageButton::setHint(const QString &hint)
{
    m_hint = hint;
    setToolTip(hint);
    // A title button has no caption, so the hint becomes its name. Other kinds are named by their
    // caption and get the hint as a description.
    if (m_kind == Kind::Title)
        setAccessibleName(hint);
    else
        setAccessibleDescription(hint);
}

QRect ImageButton::textRect() const
{
    switch (m_kind) {
    case Kind::Title:
        return {};
    case Kind::Step:
        // Step captions start at 36, past the 20-pixel picture drawn at x 8, and keep 6 pixels
        // free at the right.
        return { 36, 0, width() - 36 - 6, height() };
    case Kind::Dialog:
        break;
    }
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int total = DialogIconSide + DialogIconGap + textWidth;
    // Example: width 110 and text 40 wide give total 60 and left 25. With the picture on the left,
    // the caption starts at 45 with room 61; on the right, it starts at 25, also with room 61.
    // Left never drops below 4 when the content is wider than the button.
    const int left = qMax(4, (width() - total) / 2);
    const int textLeft = m_iconOnRight ? left : left + DialogIconSide + DialogIconGap;
    const int room = width() - textLeft - 4 - (m_iconOnRight ? DialogIconSide + DialogIconGap : 0);
    return { textLeft, 0, room, height() };
}

bool ImageButton::textFits() const
{
    // Title buttons show no caption, so they always count as fitting.
    return m_kind == Kind::Title || fontMetrics().horizontalAdvance(text()) <= textRect().width();
}

int ImageButton::widthForText() const
{
    // A few pixels more than the margins: the eliding measures the text
    // with fractional widths, which can come out above the whole pixels.
    return DialogIconSide + DialogIconGap + fontMetrics().horizontalAdvance(text()) + 2 * 4 + 4;
}

void ImageButton::setIconOnRight(bool onRight)
{
    m_iconOnRight = onRight;
    update();
}

QSize ImageButton::sizeHint() const
{
    switch (m_kind) {
    case Kind::Step:
        return { 170, 36 };
    case Kind::Title:
        return { 50, 50 };
    case Kind::Dialog:
        return { 110, 28 };
    }
    return { 110, 28 };
}

bool ImageButton::event(QEvent *event)
{
    // Repaint on hover changes so the highlight follows the mouse.
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        update();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void ImageButton::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, as the space bar does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        // animateClick shows the pressed look briefly and then emits clicked. Enter with a
        // modifier goes to the base class.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ImageButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool enabled = isEnabled();
    const bool hover = enabled && underMouse();
    const bool down = isDown() || isChecked();
    // Inset by half a pixel so the 1-pixel border falls on whole pixels under antialiasing.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QColor fill;
    QColor border;
    if (m_kind == Kind::Title) {
        // Title buttons stay flat until the mouse comes near.
        fill = down ? QColor(210, 224, 238) : hover ? QColor(228, 237, 246) : QColor(Qt::transparent);
        border = (hover || down) ? QColor(150, 178, 206) : QColor(Qt::transparent);
    } else {
        fill = down ? QColor(210, 224, 238) : hover ? QColor(232, 241, 250) : QColor(255, 255, 253);
        border = (hover || down) ? QColor(112, 152, 192) : QColor(196, 193, 176);
    }
    // Disabled overrides any hover or pressed colours chosen above.
    if (!enabled) {
        fill = m_kind == Kind::Title ? QColor(Qt::transparent) : QColor(244, 243, 236);
        border = m_kind == Kind::Title ? QColor(Qt::transparent) : QColor(214, 212, 200);
    }
    // A transparent border gets no pen at all, so flat title buttons draw no outline.
    p.setPen(border.alpha() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(frame, 3, 3);

    if (hasFocus()) {
        QPen focus(AppStyle::accent(), 1, Qt::DotLine);
        p.setPen(focus);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame.adjusted(2, 2, -2, -2), 2, 2);
    }

    // A pressed or checked button moves picture and caption by one pixel down and to the right.
    const int shift = down ? 1 : 0;
    p.setFont(font());
    p.setPen(enabled ? AppStyle::text() : QColor(150, 150, 150));
    switch (m_kind) {
    case Kind::Title: {
        const int side = 32;
        const QRectF box((width() - side) / 2.0 + shift, (height() - side) / 2.0 + shift, side, side);
        IconPainter::paint(p, m_icon, box, enabled);
        break;
    }
    case Kind::Step: {
        const int side = 20;
        IconPainter::paint(p, m_icon, QRectF(8 + shift, (height() - side) / 2.0 + shift, side, side), enabled);
        const QRect box = textRect().translated(shift, shift);
        p.drawText(
            box, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
        break;
    }
    case Kind::Dialog: {
        const int side = DialogIconSide;
        const QRect box = textRect().translated(shift, shift);
        const int textWidth = fontMetrics().horizontalAdvance(text());
        // On the right, the picture follows the caption but never comes closer than 4 pixels to
        // the right edge, which matters when the caption is elided.
        const int iconLeft = m_iconOnRight ? qMin(box.left() + textWidth + DialogIconGap, width() - 4 - side)
                                           : box.left() - DialogIconGap - side;
        IconPainter::paint(p, m_icon, QRectF(iconLeft, (height() - side) / 2.0 + shift, side, side), enabled);
        p.drawText(
            box, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, box.width()));
        break;
    }
    }
}

} // namespace mw
