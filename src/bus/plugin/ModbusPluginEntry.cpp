/*
 * Exports the C entry point returning the Qt plug-in table; the assertion pins its type to
 * ModbusPlugin::Get.
 */
#include "QtModbusPlugin.h"

#include <QtGlobal>

#include <type_traits>

// Its name is ModbusPlugin::Entry.
extern "C" Q_DECL_EXPORT const mw::ModbusPluginTable *meldwerk_modbus_api()
{
    static_assert(std::is_same_v<decltype(&meldwerk_modbus_api), mw::ModbusPlugin::Get>);
    return &mw::qtModbusPluginTable();
}
