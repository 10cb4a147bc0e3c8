#pragma once

#include "frames/FrameLayout.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <stdexcept>

namespace mw::bench {

// Writes `data` to `path`, or throws: a benchmark has no one to tell.
inline void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// The receive table with 29-bit identifiers, the largest layout.
inline const FrameLayout &layout()
{
    return FrameLayout::of(Direction::Receive, FrameVariant::Extended);
}

} // namespace mw::bench
