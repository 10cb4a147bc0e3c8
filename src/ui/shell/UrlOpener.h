#pragma once

#include <QUrl>

namespace mw {

// Opens a web address with the desktop's default handler. Behind an interface
// so that tests never start a browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl &url) = 0;
};

} // namespace mw
