#pragma once

#include <QByteArray>
#include <QString>

namespace mw {

// One file of a configuration as stable, sorted text for a line diff (git's
// textconv): the communication settings one value a line, frames sorted by
// direction and identifier, registers in map order, each in words; a K60
// image as all three. A bank image gives its parameters and its bytes, 16 a
// line (lines all 0x00 or all 0xFF left out). A file of any other kind comes
// back as it is, or as those byte lines when it is not text; so does one that
// cannot be read, after a first line that says why. `fileName` picks the kind
// where the contents do not: git hands over a temporary copy whose name ends
// with the file's own.
QString textConversion(const QByteArray &data, const QString &fileName);

} // namespace mw
