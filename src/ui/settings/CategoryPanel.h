#pragma once

#include <QAbstractButton>
#include <QList>
#include <QScrollArea>

namespace mw {

// The header of a category panel: a full-width button that shows the caption
// and collapses or expands its panel (mouse, Space or Enter).
class CategoryHeader : public QAbstractButton {
    Q_OBJECT
public:
    explicit CategoryHeader(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// One collapsible panel of a CategoryPanelGroup: a header and a body that
// holds the controls at fixed positions. The panel's height is set from
// outside (header plus body); collapsed, only the header shows.
class CategoryPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int HeaderHeight = 24;

    explicit CategoryPanel(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const;
    CategoryHeader *header() const { return m_header; }
    // Parent of the panel's controls; its coordinates start below the header.
    QWidget *body() const { return m_body; }

    // Height when expanded, header included.
    void setExpandedHeight(int height);
    int expandedHeight() const { return m_expandedHeight; }
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    int currentHeight() const { return m_collapsed ? HeaderHeight : m_expandedHeight; }

signals:
    // Collapsed, expanded or resized: the group places its panels again.
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    CategoryHeader *m_header;
    QWidget *m_body;
    int m_expandedHeight = HeaderHeight;
    bool m_collapsed = false;
};

// A vertically scrolling stack of category panels, one below the other in
// the order they were added; hidden panels take no room.
class CategoryPanelGroup : public QScrollArea {
    Q_OBJECT
public:
    // Pixels of one scroll step (a "line").
    static constexpr int LineStep = 8;

    explicit CategoryPanelGroup(QWidget *parent = nullptr);

    // The panel is created on the group's content widget.
    CategoryPanel *addPanel(const QString &objectName);
    const QList<CategoryPanel *> &panels() const { return m_panels; }
    // Places the shown panels one below the other and sizes the content.
    void restack();
    // Scrolls by `steps` single-line steps; up for positive numbers.
    void scrollLines(int steps);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    QWidget *m_content;
    QList<CategoryPanel *> m_panels;
};

} // namespace mw
