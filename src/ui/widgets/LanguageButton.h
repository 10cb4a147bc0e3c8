#pragma once

#include <QAbstractButton>

namespace mw {

// A language slot's name: drawn like a label, but a real button, so that
// keyboard users and screen readers find the slot by its language's name.
class LanguageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit LanguageButton(QWidget *parent = nullptr);

    // Shows `name`, shortened with "..." beyond `maxWidth` (the whole name then
    // goes into the tooltip), and names the button after it.
    void setLanguage(const QString &name, int maxWidth);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace mw
