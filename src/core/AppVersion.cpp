/*
 * Returns the MELDWERK_VERSION macro as a string made at compile time.
 */
#include "AppVersion.h"

namespace mw {

QString appVersion()
{
    return QStringLiteral(MELDWERK_VERSION);
}

} // namespace mw
