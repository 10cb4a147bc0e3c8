#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

namespace mw {

// The look every window shares: the cream background, the grey title texts and
// Verdana 8 pt (DejaVu Sans where Verdana is not installed).
class AppStyle {
public:
    static QColor background() { return QColor(248, 247, 237); }
    static QColor grey() { return QColor(128, 128, 128); }
    static QColor silver() { return QColor(192, 192, 192); }
    // Lines that separate the title panel and the button bar from the client area.
    static QColor panelLine() { return QColor(218, 215, 199); }
    static QColor buttonBar() { return QColor(241, 239, 226); }
    static QColor text() { return QColor(48, 48, 48); }
    static QColor accent() { return QColor(36, 92, 142); }
    static QColor highlight() { return QColor(222, 116, 32); }

    // The family used for every text: Verdana when present, else DejaVu Sans.
    static QString family();
    // Verdana 8 pt as it appears at 96 dpi: 11 pixels, independent of the
    // screen's resolution so that the fixed layouts hold everywhere.
    static QFont font();
    static QFont boldFont();
    // The software code in the title: 24 pt at 96 dpi.
    static QFont codeFont();

    // Background colour and font of a top-level window.
    static void applyWindow(QWidget *window);
    // A grey label, normal or bold.
    static void makeGrey(QLabel *label, bool bold);
};

} // namespace mw
