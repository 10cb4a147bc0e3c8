#pragma once

#include <QString>

namespace mw {

// The program's version, "MAJOR.MINOR.PATCH", as the top-level CMakeLists.txt
// declares it: the one place the command line, the About box and the package
// take it from.
QString appVersion();

} // namespace mw
