/*
 * Finds the Modbus client's function table, either handed in as linked or loaded once from a
 * module, and wraps a driver made from that table as a ModbusLink. The driver's callbacks are
 * turned straight into this link's signals.
 */
#include "live/ModbusModule.h"
#include "FeatureText.h"
#include "io/ModuleLoader.h"

#include <utility>

namespace mw {

ModbusModule::ModbusModule(const ModbusModuleApi *linked)
    : m_api(linked)
    , m_tried(true)
{
}

ModbusModule::ModbusModule(QStringList folders)
    : m_folders(std::move(folders))
{
}

const ModbusModuleApi *ModbusModule::api()
{
    // Only the first call searches the folders. A failed load stays failed with m_error kept, and
    // later calls return nullptr without trying again.
    if (m_tried)
        return m_api;
    m_tried = true;
    const auto get
        = reinterpret_cast<Get>(loadModuleEntry(m_folders, FileBaseName, Entry, Txt::ModuleModbusNotLoaded, m_error));
    m_api = get ? get() : nullptr;
    return m_api;
}

DriverLink::DriverLink(const ModbusModuleApi &api, const ParGenSettings &settings,
    const LiveConnectionSetting &connection, QObject *parent)
    : ModbusLink(parent)
{
    ModbusDriver::Events events;
    events.stateChanged = [this](State state) { emit stateChanged(state); };
    events.readFinished
        = [this](const ReadRequest &request, const ModbusResult &result) { emit readFinished(request, result); };
    events.writeFinished = [this](quint16 address, quint16 value, const ModbusResult &result) {
        emit writeFinished(address, value, result);
    };
    // From here the driver holds the callbacks, and m_driver owns the driver; the table's
    // createDriver decides what to make of the settings.
    m_driver.reset(api.createDriver(settings, connection, std::move(events)));
}

// The driver goes first, so none of its last callbacks reaches a link half
// taken apart.
DriverLink::~DriverLink()
{
    m_driver.reset();
}

} // namespace mw
