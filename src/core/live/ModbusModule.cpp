#include "live/ModbusModule.h"

#include <QDir>
#include <QLibrary>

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
    if (m_tried)
        return m_api;
    m_tried = true;
    QStringList reasons;
    for (const QString &folder : std::as_const(m_folders)) {
        QLibrary library(QDir(folder).filePath(QString::fromLatin1(FileBaseName)));
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        const auto get = reinterpret_cast<Get>(library.resolve(Entry));
        if (!get) {
            reasons << library.errorString();
            continue;
        }
        m_api = get();
        return m_api;
    }
    m_error = QStringLiteral("the Modbus module %1 was not found or could not be loaded (%2)")
                  .arg(QString::fromLatin1(FileBaseName), reasons.join(QStringLiteral("; ")));
    return nullptr;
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
    m_driver.reset(api.createDriver(settings, connection, std::move(events)));
}

// The driver goes first, so none of its last callbacks reaches a link half
// taken apart.
DriverLink::~DriverLink()
{
    m_driver.reset();
}

} // namespace mw
