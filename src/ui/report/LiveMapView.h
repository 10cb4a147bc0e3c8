#pragma once

#include "report/RegisterMap.h"
#include "report/RegisterMapColumns.h"

#include <QObject>
#include <memory>
#include <optional>

class QLabel;
class QTableWidget;

namespace mw {

class LivePoller;
class ModbusLink;
class Phrase;
class StringTable;
struct PlanOptions;

// The live half of the register map window: owns the link to a running
// converter (or the simulator) and the poller that reads it, and writes what
// it reads into the window's tables: each register's value, hex, frame bytes,
// last change and read state, each frame byte the byte it makes, and the
// connection's state under the tables. The window keeps the static map and
// the buttons; this object never shows a dialog.
class LiveMapView : public QObject, public RegisterMapColumns {
    Q_OBJECT
public:
    // `map` is the map on show (the window's own member, which outlives
    // this object); the tables and the status label are the window's.
    LiveMapView(const RegisterMap &map, QTableWidget *registers, QTableWidget *frames, QLabel *status,
        const StringTable &strings, QObject *parent = nullptr);
    ~LiveMapView() override;

    // Starts reading the map's registers over `link`, as `options` plan them.
    void start(std::unique_ptr<ModbusLink> link, const PlanOptions &options);
    // Stops reading; the last values stay on show.
    void stop();
    // Forgets the link and the poller (a new opening of the window).
    void reset();

    // The poller while connected or after a stop; nullptr before.
    const LivePoller *poller() const { return m_poller.get(); }
    bool running() const;

    // Writes a transmit register; false when no reading is running.
    bool writeRegister(quint16 address, quint16 value);
    // The last value read for `reg`, when connected.
    std::optional<quint16> valueOf(const MapRegister &reg) const;

    // The live columns of the register table shown or hidden.
    void setColumnsShown(bool shown);
    // The values of the last poll into both tables, and the status line.
    void showValues();
    void showStatus();

signals:
    // A write ended: `failure` is empty when the device took it.
    void written(quint16 address, quint16 value, const Phrase &failure);

private:
    void noteWritten(quint16 address, quint16 value, const Phrase &failure);

    const RegisterMap &m_map;
    QTableWidget *m_registers;
    QTableWidget *m_frames;
    QLabel *m_status;
    const StringTable &m_strings;
    // The link outlives the poller that talks to it (members go in reverse).
    std::unique_ptr<ModbusLink> m_link;
    std::unique_ptr<LivePoller> m_poller;
    QString m_writeNote;
};

} // namespace mw
