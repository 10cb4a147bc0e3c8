#pragma once

#include "live/ModbusPlugin.h"

namespace mw {

// The Modbus plug-in's table over QtModbusLink: linked by the programs that
// link this library, and exported by meldwerk_modbus (plugin/ModbusPluginEntry.cpp)
// for the window program.
const ModbusPluginTable &qtModbusPluginTable();

} // namespace mw
