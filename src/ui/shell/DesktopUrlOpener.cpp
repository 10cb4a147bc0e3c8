/*
 * Opens a URL with the desktop's default handler; the result is discarded.
 */
#include "shell/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace mw {

void DesktopUrlOpener::open(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

} // namespace mw
