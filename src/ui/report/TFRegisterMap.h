#pragma once

#include "report/FrameGridPicture.h"
#include "report/RegisterMap.h"
#include "report/RegisterMapColumns.h"
#include "shell/DialogFrame.h"

#include <memory>

class QTableWidget;

namespace mw {
class LiveMapView;
class LivePoller;
class Phrase;
struct ModbusPluginTable;
class TFBusMonitor;
class TFExport;
class TFLiveConnect;
class TFWriteRegister;
struct LiveConnectionSetting;
} // namespace mw

namespace mw {

// "Register Map": every Modbus register of the open configuration beside its
// frames byte by byte, read-only. Each register has its own colour in the
// byte grid; a byte used by more than one register half is red, with the
// reason in its tooltip. Selecting a register marks its bytes, selecting a
// byte selects its register. The map is read again each time the window
// opens; the report and the picture are saved from what is shown.
//
// Connected to a running converter (or the simulator), it is a live view:
// every register shows its value, the frame grid the bytes it makes, both
// read again every period without ever waiting for the device; a transmit
// register is written with a double-click. Disconnect or closing the window
// stops the reading. The live half is its own object (LiveMapView), the
// picture its own function (renderFrameGrid).
class TFRegisterMap : public DialogFrame, public RegisterMapColumns {
    Q_OBJECT
public:
    explicit TFRegisterMap(AppContext &context, QWidget *parent = nullptr);
    ~TFRegisterMap() override;

    void Set_Lang() override;

    // Reads the open configuration and shows it; false (after an error box)
    // when it cannot be read.
    bool FormShow();
    // Shows `map` (FormShow's second half; tests call it directly).
    void showMap(const RegisterMap &map);
    const RegisterMap &map() const { return m_map; }

    // Asks for a file and writes the report; the format follows the file's
    // extension (.html, .csv, .json).
    void Btn_Save_ReportClick();
    void Btn_Save_PictureClick();
    // Asks for the format, the connection and the joins, then for the file.
    void Btn_ExportClick();

    int exec() override;

    // "Connect...": asks where (remembered per configuration) and connects.
    void Btn_ConnectClick();
    // Starts reading the device `setting` names; false (after an error box,
    // or when the user declines) when it did not start.
    bool connectTo(const LiveConnectionSetting &setting);
    // "Disconnect": stops reading; the last values stay on show.
    void Btn_DisconnectClick();
    // Double-click on a register: a transmit register of the connected
    // device is written after the write dialog's confirmation.
    void writeRegisterAt(int row);
    // "Bus Monitor...": the CAN side of the same configuration.
    void Btn_Bus_MonitorClick();
    // Made on first use.
    TFBusMonitor *busMonitor();
    // The poller while connected or after a disconnect; nullptr before.
    const LivePoller *poller() const;

    QLabel *L_Frames;
    QLabel *L_Registers;
    QTableWidget *TW_Frames;
    QTableWidget *TW_Registers;
    class ImageButton *Btn_Save_Report;
    class ImageButton *Btn_Save_Picture;
    class ImageButton *Btn_Export;
    class ImageButton *Btn_Connect;
    class ImageButton *Btn_Disconnect;
    class ImageButton *Btn_Bus_Monitor;
    QLabel *L_Live_Status;
    TFLiveConnect *connectDialog;
    TFExport *exportDialog;
    TFWriteRegister *writeDialog;

protected:
    void layoutClient() override;
    void done(int result) override;

private:
    // The open configuration's map, with the check's findings in the
    // current language; AppError when it cannot be read.
    RegisterMap readMap() const;
    void registerSelected();
    void byteSelected();

    // The live view.
    const ModbusPluginTable *modbus();
    void liveWritten(quint16 address, quint16 value, const Phrase &failure);
    void endLive();

    RegisterMap m_map;
    bool m_syncing = false;
    // Before the tables go, and after the map it reads.
    std::unique_ptr<LiveMapView> m_live;
    TFBusMonitor *m_busMonitor = nullptr;
};

} // namespace mw
