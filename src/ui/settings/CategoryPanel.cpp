/*
 * Collapsible panels stacked in a vertical scroll area. CategoryHeader is a checkable button whose
 * checked state means "expanded". Its toggled signal drives CategoryPanel::setCollapsed, which
 * shows or hides the body, resizes the panel and emits heightChanged. CategoryPanelGroup listens
 * for that signal and runs restack, which places the visible panels one below the other from the
 * top and sizes the content widget to their total height. restack also runs when the viewport is
 * resized. A panel's height comes only from setExpandedHeight, so its owner must set that height
 * for the stack to show the body.
 */
#include "settings/CategoryPanel.h"

#include "widgets/AppStyle.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace mw {

CategoryHeader::CategoryHeader(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    // The checked state is the expanded state: a new header starts expanded, matching the panel's
    // m_collapsed of false.
    setChecked(true); // expanded
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(AppStyle::boldFont());
}

QSize CategoryHeader::sizeHint() const
{
    // The text is drawn from x 28 with 8 pixels kept free on the right, so 40 leaves room for the
    // chevron column and both margins.
    return QSize(fontMetrics().horizontalAdvance(text()) + 40, CategoryPanel::HeaderHeight);
}

void CategoryHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    // The hover colour fills the whole header; a one-pixel line is then drawn along the bottom
    // edge and a white one along the top edge.
    p.fillRect(r, underMouse() ? AppStyle::panelLine() : AppStyle::buttonBar());
    p.fillRect(QRect(0, r.height() - 1, r.width(), 1), AppStyle::panelLine());
    p.fillRect(QRect(0, 0, r.width(), 1), Qt::white);

    // A chevron at the left: down while expanded, right while collapsed.
    const QPointF c(14.5, r.height() / 2.0);
    QPainterPath chevron;
    if (isChecked()) {
        chevron.moveTo(c + QPointF(-4, -2));
        chevron.lineTo(c + QPointF(0, 2));
        chevron.lineTo(c + QPointF(4, -2));
    } else {
        chevron.moveTo(c + QPointF(-2, -4));
        chevron.lineTo(c + QPointF(2, 0));
        chevron.lineTo(c + QPointF(-2, 4));
    }
    p.setPen(QPen(AppStyle::accent(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(chevron);

    p.setPen(AppStyle::accent());
    p.drawText(r.adjusted(28, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
        p.setPen(QPen(AppStyle::highlight(), 1, Qt::DotLine));
        // Antialiasing is switched off for the dotted focus frame, and the rectangle is inset by
        // one pixel so the whole frame stays inside the widget.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
}

void CategoryHeader::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter go through click(), which toggles the checked state and emits toggled the
    // same way a mouse click does. Space and all other keys are left to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

CategoryPanel::CategoryPanel(QWidget *parent)
    : QWidget(parent)
{
    m_header = new CategoryHeader(this);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("Body"));
    // A header toggle is the only path from the user to setCollapsed; expanded true becomes
    // collapsed false.
    connect(m_header, &QAbstractButton::toggled, this, [this](bool expanded) { setCollapsed(!expanded); });
}

void CategoryPanel::setCaption(const QString &caption)
{
    m_header->setText(caption);
    m_header->setAccessibleName(caption);
    setAccessibleName(caption);
}

QString CategoryPanel::caption() const
{
    return m_header->text();
}

void CategoryPanel::setExpandedHeight(int height)
{
    // The height is clamped up to the header, so a height of 10 is stored as 24 and the body never
    // gets a negative height.
    m_expandedHeight = std::max(height, int(HeaderHeight));
    // The panel is resized even while collapsed (the height stays at HeaderHeight then), and
    // heightChanged lets the group restack in either case.
    resize(width(), currentHeight());
    emit heightChanged();
}

void CategoryPanel::setCollapsed(bool collapsed)
{
    // The early return stops a repeated call from resizing again and emitting heightChanged a
    // second time.
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    {
        // With toggled blocked, an outside call to setCollapsed can update the header without
        // coming back into this method through the connection made in the constructor.
        const QSignalBlocker quiet(m_header);
        m_header->setChecked(!collapsed);
    }
    // Hidden, the controls cannot take the focus while the panel is collapsed.
    m_body->setVisible(!collapsed);
    resize(width(), currentHeight());
    emit heightChanged();
}

void CategoryPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_header->setGeometry(0, 0, width(), HeaderHeight);
    // The body keeps its expanded size even while it is hidden. For example, an expanded height of
    // 100 gives a body of 76 pixels at y 24; an expanded height equal to the header gives 0.
    m_body->setGeometry(0, HeaderHeight, width(), std::max(0, m_expandedHeight - HeaderHeight));
}

CategoryPanelGroup::CategoryPanelGroup(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content widget is not resized by the scroll area; only restack sets its size, and that
    // size sets the scroll range.
    setWidgetResizable(false);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("Content"));
    m_content->setAutoFillBackground(false);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(LineStep);
}

CategoryPanel *CategoryPanelGroup::addPanel(const QString &objectName)
{
    auto *panel = new CategoryPanel(m_content);
    panel->setObjectName(objectName);
    panel->header()->setObjectName(objectName + QStringLiteral("_Header"));
    m_panels.append(panel);
    // Every collapse, expand or height change of this panel restacks the whole group.
    connect(panel, &CategoryPanel::heightChanged, this, &CategoryPanelGroup::restack);
    return panel;
}

void CategoryPanelGroup::restack()
{
    const int width = viewport()->width();
    int y = 0;
    for (CategoryPanel *panel : m_panels) {
        if (panel->isHidden())
            continue;
        // For example, panels of heights 65, 24 (collapsed), hidden, and 100 land at y 0, 65 and
        // 89, and the content becomes 189 pixels high.
        panel->setGeometry(0, y, width, panel->currentHeight());
        y += panel->currentHeight();
    }
    m_content->resize(width, y);
}

void CategoryPanelGroup::scrollLines(int steps)
{
    QScrollBar *bar = verticalScrollBar();
    // Each step fires one single-step action on the scroll bar. Negative counts step down, and
    // zero does nothing.
    for (int i = 0; i < std::abs(steps); ++i)
        bar->triggerAction(steps > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
}

bool CategoryPanelGroup::viewportEvent(QEvent *event)
{
    // The viewport narrows when the scroll bar appears: the panels follow.
    if (event->type() == QEvent::Resize)
        restack();
    return QScrollArea::viewportEvent(event);
}

} // namespace mw
