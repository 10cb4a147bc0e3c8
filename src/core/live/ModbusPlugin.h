#pragma once

#include "live/ModbusLink.h"
#include "monitor/BusMonitor.h"
#include "sim/ConverterModel.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace mw {

struct LiveConnectionSetting;
struct ModbusEndpoint;
struct ParGenSettings;

// The live view's Modbus client lives in a plug-in of its own
// (meldwerk_modbus, made from bus/plugin/ModbusPluginEntry.cpp) that the
// window program loads when the user first connects: Qt Serial Bus pulls in
// the network library, which the program does not load at start. Across the
// plug-in's edge go only plain virtual calls and callbacks, never a QObject
// signal: the plug-in and the program each have their own copy of
// ModbusLink's meta-object, and a connection made with one copy's signal does
// not find the other's.

// A link as the plug-in hands it over: ModbusLink's calls as plain virtual
// functions, its signals as callbacks. LoadedModbusLink holds the rules.
class ModbusPluginLink {
public:
    // On the caller's thread, at any moment: LoadedModbusLink passes them on
    // as its signals, later.
    struct Events {
        std::function<void(ModbusLink::State)> stateChanged;
        std::function<void(const ReadRequest &, const ModbusResult &)> readFinished;
        std::function<void(quint16, quint16, const ModbusResult &)> writeFinished;
    };

    virtual ~ModbusPluginLink() = default;
    virtual void connectDevice() = 0;
    virtual void disconnectDevice() = 0;
    virtual QString target() const = 0;
    virtual Phrase problem() const = 0;
    virtual void read(const ReadRequest &request) = 0;
    virtual void writeRegister(quint16 address, quint16 value) = 0;
};

// A CAN port as the plug-in hands it over (the bus monitor's window): frames
// and bus errors come as callbacks on the caller's thread; closing is
// deleting it.
class CanPluginPort {
public:
    struct Events {
        std::function<void(const CanFrame &)> frame;
        std::function<void(const QString &)> problem; // in the plugin's words
    };
    virtual ~CanPluginPort() = default;
    // Where the plugin tells it; nullopt otherwise.
    virtual std::optional<BusMonitor::BusState> busState() const = 0;
};

// The plug-in's C entry table; a program that links the client (the tests,
// the command line) has the same table without loading anything.
struct ModbusPluginTable {
    // A link to `endpoint`; the caller owns it.
    ModbusPluginLink *(*createLink)(const ModbusEndpoint &endpoint, ModbusPluginLink::Events events);
    // The serial devices of this computer ("/dev/ttyUSB0", "COM3").
    QStringList (*serialPorts)();
    // The CAN bus `busName` (PLUGIN:INTERFACE) at `bitRate`, or nullptr with
    // `error` set; the caller owns it.
    CanPluginPort *(*openCan)(
        const QString &busName, std::uint32_t bitRate, CanPluginPort::Events events, QString &error);
    // The installed Qt CAN plugins ("socketcan", "virtualcan", ...).
    QStringList (*canPlugins)();
};

// Where the program finds the table: linked in, or loaded from the plug-in
// on first use (and kept loaded until the process ends).
class ModbusPlugin {
public:
    static constexpr const char *FileBaseName = "meldwerk_modbus";
    static constexpr const char *Entry = "meldwerk_modbus_api";
    using Get = const ModbusPluginTable *(*)();

    explicit ModbusPlugin(const ModbusPluginTable *linked);
    // Searches `folders` in order (io/ModuleLoader: moduleFolders).
    explicit ModbusPlugin(QStringList folders);

    // nullptr when the plug-in cannot be loaded; error() says why.
    const ModbusPluginTable *api();
    const Phrase &error() const { return m_error; }

private:
    const ModbusPluginTable *m_api = nullptr;
    QStringList m_folders;
    bool m_tried = false;
    Phrase m_error;
};

// The ModbusLink the window's live view talks to: the calls go to a link the
// plug-in made, its callbacks come back as this link's signals.
class LoadedModbusLink : public ModbusLink {
public:
    // The device `connection` names, with the configuration's serial line.
    LoadedModbusLink(const ModbusPluginTable &api, const ParGenSettings &settings,
        const LiveConnectionSetting &connection, QObject *parent = nullptr);
    ~LoadedModbusLink() override;

    QString target() const override { return m_link->target(); }
    Phrase problem() const override { return m_link->problem(); }

protected:
    void openDevice() override { m_link->connectDevice(); }
    void closeDevice() override { m_link->disconnectDevice(); }
    void sendRead(const ReadRequest &request) override { m_link->read(request); }
    void sendWrite(quint16 address, quint16 value) override { m_link->writeRegister(address, value); }

private:
    std::unique_ptr<ModbusPluginLink> m_link;
};

} // namespace mw
