/*
 * Exports the C entry point returning the client Modbus API; the assertion pins its type to
 * ModbusModule::Get.
 */
#include "ModbusDriverApi.h"

#include <QtGlobal>

#include <type_traits>

// Its name is ModbusModule::Entry.
extern "C" Q_DECL_EXPORT const mw::ModbusModuleApi *meldwerk_modbus_api()
{
    static_assert(std::is_same_v<decltype(&meldwerk_modbus_api), mw::ModbusModule::Get>);
    return &mw::clientModbusApi();
}
