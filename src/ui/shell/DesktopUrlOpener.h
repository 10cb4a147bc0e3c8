/*
 * Declares the UrlOpener that hands URLs to the desktop's default handler.
 */
#pragma once

#include "shell/UrlOpener.h"

namespace mw {

class DesktopUrlOpener : public UrlOpener {
public:
    void open(const QUrl &url) override;
};

} // namespace mw
