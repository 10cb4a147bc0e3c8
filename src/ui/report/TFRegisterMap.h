#pragma once

#include "report/RegisterMap.h"
#include "shell/DialogFrame.h"

#include <QImage>
#include <memory>
#include <optional>

class QTableWidget;

namespace mw {
class LivePoller;
class ModbusLink;
class Phrase;
struct ModbusModuleApi;
class StringTable;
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
// stops the reading.
class TFRegisterMap : public DialogFrame {
    Q_OBJECT
public:
    // The columns of TW_Registers that only a connection fills.
    enum LiveColumn { ColValue = 8, ColHex, ColBytes, ColLastChange, ColRead, RegisterColumns };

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
    // The poller while connected or after a disconnect; nullptr before.
    const LivePoller *poller() const { return m_poller.get(); }

    QLabel *L_Frames;
    QLabel *L_Registers;
    QTableWidget *TW_Frames;
    QTableWidget *TW_Registers;
    class ImageButton *Btn_Save_Report;
    class ImageButton *Btn_Save_Picture;
    class ImageButton *Btn_Connect;
    class ImageButton *Btn_Disconnect;
    QLabel *L_Live_Status;
    TFLiveConnect *connectDialog;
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
    const ModbusModuleApi *modbus();
    void showLive();
    void showLiveStatus();
    void liveWritten(quint16 address, quint16 value, const Phrase &failure);
    void endLive();
    void setLiveColumnsShown(bool shown);
    std::optional<quint16> liveValueOf(const MapRegister &reg) const;

    RegisterMap m_map;
    bool m_syncing = false;
    // The link outlives the poller that talks to it (members go in reverse).
    std::unique_ptr<ModbusLink> m_link;
    std::unique_ptr<LivePoller> m_poller;
    QString m_writeNote;
};

// The whole frame grid as a picture, whatever part of it is on screen, in the
// language of `strings`.
QImage renderFrameGrid(const RegisterMap &map, const StringTable &strings);

} // namespace mw
