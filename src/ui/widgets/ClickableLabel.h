#pragma once

#include <QLabel>

namespace mw {

// A label that acts like a link: hand cursor, underlined while the mouse is on
// it, `clicked` on a left click or on Enter/Space when it has the focus.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setUnderline(bool on);
};

} // namespace mw
