#pragma once

#include "live/ModbusLink.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace mw {

struct LiveConnectionSetting;
struct ParGenSettings;

// The Modbus client of the register map's live view lives in a module of its
// own (meldwerk_modbus) that the window program loads when the user first
// connects: Qt Serial Bus pulls in the network library, which the program
// does not load at start. Across the module's edge go only plain virtual
// calls and callbacks, never a QObject signal: the module and the program
// each have their own copy of ModbusLink's meta-object, and a connection made
// with one copy's signal does not find the other's.
class ModbusDriver {
public:
    // Called later, on the thread of the caller, never from inside a call.
    struct Events {
        std::function<void(ModbusLink::State)> stateChanged;
        std::function<void(const ReadRequest &, const ModbusResult &)> readFinished;
        std::function<void(quint16, quint16, const ModbusResult &)> writeFinished;
    };

    virtual ~ModbusDriver() = default;
    virtual ModbusLink::State state() const = 0;
    virtual void connectDevice() = 0;
    virtual void disconnectDevice() = 0;
    virtual QString target() const = 0;
    virtual Phrase problem() const = 0;
    virtual void read(const ReadRequest &request) = 0;
    virtual void writeRegister(quint16 address, quint16 value) = 0;
};

// What the module offers; a program that links the client (the tests, the
// command line) has the same table without loading anything.
struct ModbusModuleApi {
    // A client for the device `connection` names, with the configuration's
    // slave address and serial line; the caller owns it.
    ModbusDriver *(*createDriver)(
        const ParGenSettings &settings, const LiveConnectionSetting &connection, ModbusDriver::Events events);
    // The serial devices of this computer ("/dev/ttyUSB0", "COM3").
    QStringList (*serialPorts)();
};

// Where the program finds the table: linked in, or loaded from the module on
// first use (and kept loaded until the process ends).
class ModbusModule {
public:
    static constexpr const char *FileBaseName = "meldwerk_modbus";
    static constexpr const char *Entry = "meldwerk_modbus_api";
    using Get = const ModbusModuleApi *(*)();

    explicit ModbusModule(const ModbusModuleApi *linked);
    // Searches `folders` in order (io/ModuleLoader: moduleFolders).
    explicit ModbusModule(QStringList folders);

    // nullptr when the module cannot be loaded; error() says why.
    const ModbusModuleApi *api();
    const Phrase &error() const { return m_error; }

private:
    const ModbusModuleApi *m_api = nullptr;
    QStringList m_folders;
    bool m_tried = false;
    Phrase m_error;
};

// A ModbusLink over a driver: the calls go to the driver, its callbacks come
// back as this link's signals.
class DriverLink : public ModbusLink {
public:
    DriverLink(const ModbusModuleApi &api, const ParGenSettings &settings, const LiveConnectionSetting &connection,
        QObject *parent = nullptr);
    ~DriverLink() override;

    State state() const override { return m_driver->state(); }
    void connectDevice() override { m_driver->connectDevice(); }
    void disconnectDevice() override { m_driver->disconnectDevice(); }
    QString target() const override { return m_driver->target(); }
    Phrase problem() const override { return m_driver->problem(); }
    void read(const ReadRequest &request) override { m_driver->read(request); }
    void writeRegister(quint16 address, quint16 value) override { m_driver->writeRegister(address, value); }

private:
    std::unique_ptr<ModbusDriver> m_driver;
};

} // namespace mw
