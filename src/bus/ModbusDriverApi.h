#pragma once

#include "live/ModbusModule.h"

namespace mw {

// The Modbus module's table over ModbusClientLink (Qt Serial Bus): linked by
// the programs that link this library, and exported by meldwerk_modbus for
// the window program.
const ModbusModuleApi &clientModbusApi();

} // namespace mw
