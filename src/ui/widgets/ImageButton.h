#pragma once

#include "widgets/IconPainter.h"

#include <QAbstractButton>

namespace mw {

// The program's push button: a picture with an optional caption and a hint.
// Step buttons show the picture on the left and a left-aligned caption, title
// buttons only the picture, dialog buttons picture and caption centred.
class ImageButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Step, Title, Dialog };

    ImageButton(Kind kind, IconPainter::Icon icon, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    IconPainter::Icon icon() const { return m_icon; }

    // The hint shows as a tooltip. A picture-only button has no caption to be
    // read out, so the hint is its accessible name as well.
    void setHint(const QString &hint);
    QString hint() const { return m_hint; }

    // A dialog button with its picture after the caption ("Next").
    void setIconOnRight(bool onRight);

    QSize sizeHint() const override;

    // Whether the caption shows whole (it is shortened with "..." otherwise).
    bool textFits() const;
    // The width a dialog button needs to show its caption whole.
    int widthForText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Where the caption goes, as paintEvent draws it (without the pressed shift).
    QRect textRect() const;

    Kind m_kind;
    IconPainter::Icon m_icon;
    QString m_hint;
    bool m_iconOnRight = false;
};

} // namespace mw
