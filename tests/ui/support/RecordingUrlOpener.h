#pragma once

#include "shell/UrlOpener.h"

#include <QList>

namespace mw::test {

// Keeps the addresses instead of opening a browser.
class RecordingUrlOpener : public UrlOpener {
public:
    void open(const QUrl &url) override { opened.append(url); }
    QList<QUrl> opened;
};

} // namespace mw::test
