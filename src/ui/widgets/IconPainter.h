#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>

class QPainter;

namespace mw {

// The program's pictures, drawn as vectors so they stay sharp at any scale
// and need no image files.
class IconPainter {
public:
    enum class Icon {
        None,
        NewConfiguration,
        OpenConfiguration,
        Communication,
        ReceiveFrames,
        TransmitFrames,
        DefineMapping,
        UpdateDevice,
        Request,
        Setting,
        Information,
        Options,
        Close,
        Ok,
        Cancel,
        Application,
        Previous,
        Next,
        Web,
        RegisterMap,
    };

    // Draws `icon` into `box` (a square works best). Disabled icons are grey.
    static void paint(QPainter &painter, Icon icon, const QRectF &box, bool enabled = true);

    static QPixmap pixmap(Icon icon, int size, qreal devicePixelRatio = 1.0);

    // The window icon, drawn in the size the platform asks for.
    static QIcon applicationIcon();
};

} // namespace mw
