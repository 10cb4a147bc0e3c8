#pragma once

#include <QColor>
#include <QWidget>

namespace mw {

// A drawn shape without function: a rectangle outline that groups labels, or a
// horizontal line that separates areas. Mouse events pass through it.
class ShapeWidget : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Outline, Line };

    ShapeWidget(Kind kind, const QColor &colour, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    QColor m_colour;
};

} // namespace mw
