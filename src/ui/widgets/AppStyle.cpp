/*
 * Shared fonts and colours for every window. family() picks once per process the first installed
 * of Verdana and DejaVu Sans, else the default font's family. The other fonts derive from font().
 */
#include "widgets/AppStyle.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace mw {

QString AppStyle::family()
{
    // The static lambda queries the font database once; later calls return the cached name.
    static const QString chosen = [] {
        const QStringList families = QFontDatabase::families();
        for (const char *name : { "Verdana", "DejaVu Sans" }) {
            if (families.contains(QString::fromLatin1(name), Qt::CaseInsensitive))
                return QString::fromLatin1(name);
        }
        return QFont().family();
    }();
    return chosen;
}

QFont AppStyle::font()
{
    QFont f(family());
    // A pixel size rather than a point size keeps text the same size on every screen resolution.
    f.setPixelSize(11);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QFont AppStyle::boldFont()
{
    QFont f = font();
    f.setBold(true);
    return f;
}

QFont AppStyle::codeFont()
{
    QFont f = font();
    f.setPixelSize(32);
    return f;
}

void AppStyle::applyWindow(QWidget *window)
{
    window->setFont(font());
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, background());
    pal.setColor(QPalette::WindowText, text());
    window->setPalette(pal);
    // Without auto-fill, the window would not paint its Window colour.
    window->setAutoFillBackground(true);
}

void AppStyle::makeGrey(QLabel *label, bool bold)
{
    if (bold)
        label->setFont(boldFont());
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, grey());
    label->setPalette(pal);
}

} // namespace mw
