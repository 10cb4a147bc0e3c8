#pragma once

#include "Finding.h"
#include "config/ConfigurationTables.h"

namespace mw {

// The warnings that only show when the files are taken together: registers
// that name no frame or bytes a frame does not have, register indexes or
// frame bytes used twice, frames without registers, registers that map
// nothing, identifiers that do not suit the configuration. Each finding names
// the file and row it is about. Nothing here stops a build.
Findings crossCheck(const ConfigurationTables &tables);
// The same, appended to `out`.
void crossCheck(const ConfigurationTables &tables, Findings &out);

} // namespace mw
