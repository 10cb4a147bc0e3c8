/*
 * Finds the plug-in's entry table, either linked in or loaded once from the plug-in, and builds
 * LoadedModbusLink over a link the table creates. The plug-in link's callbacks go to ModbusLink's
 * reportState, reportRead and reportWrite rather than emitting directly, so the base class's
 * one-request rule and its later-signal delivery hold for this link too.
 */
#include "live/ModbusPlugin.h"

#include "FeatureText.h"
#include "io/ModuleLoader.h"
#include "live/ModbusEndpoint.h"

#include <utility>

namespace mw {

ModbusPlugin::ModbusPlugin(const ModbusPluginTable *linked)
    : m_api(linked)
    , m_tried(true)
{
}

ModbusPlugin::ModbusPlugin(QStringList folders)
    : m_folders(std::move(folders))
{
}

const ModbusPluginTable *ModbusPlugin::api()
{
    // As in ModbusModule, only the first call loads; after a failure, m_error keeps the reason and
    // nullptr is returned from then on.
    if (m_tried)
        return m_api;
    m_tried = true;
    const auto get
        = reinterpret_cast<Get>(loadModuleEntry(m_folders, FileBaseName, Entry, Txt::ModuleModbusNotLoaded, m_error));
    m_api = get ? get() : nullptr;
    return m_api;
}

LoadedModbusLink::LoadedModbusLink(const ModbusPluginTable &api, const ParGenSettings &settings,
    const LiveConnectionSetting &connection, QObject *parent)
    : ModbusLink(parent)
{
    ModbusPluginLink::Events events;
    events.stateChanged = [this](State state) { reportState(state); };
    events.readFinished
        = [this](const ReadRequest &request, const ModbusResult &result) { reportRead(request, result); };
    events.writeFinished
        = [this](quint16 address, quint16 value, const ModbusResult &result) { reportWrite(address, value, result); };
    // The endpoint is derived from the configuration and connection setting before the plug-in
    // sees it; the events are moved into the new link.
    m_link.reset(api.createLink(modbusEndpointOf(settings, connection), std::move(events)));
}

// The plug-in's link goes first, so none of its last callbacks reaches a
// link half taken apart.
LoadedModbusLink::~LoadedModbusLink()
{
    m_link.reset();
}

} // namespace mw
