#pragma once

#include "settings/ParGen.h"
#include "shell/DialogFrame.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace mw {

class CategoryPanel;
class CategoryPanelGroup;

// "Set Communication": edits the configuration's ParGen.xml in four numbered
// panels (device, CAN, Modbus slave and, for the device with an Ethernet
// port, Ethernet). Every show reloads the file; OK writes it whole, hidden
// controls included; Cancel writes nothing.
class TFParGen2 : public DialogFrame {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 460;
    static constexpr int ClientHeight = 700;
    static constexpr int RowStep = 28;

    TFParGen2(AppContext &context, QWidget *parent = nullptr);

    void Set_Lang() override;

    // Reads ParGenFile (all defaults when it is missing) into the controls and
    // lays them out. AppError when the file cannot be read.
    void FormShow();
    // Opens modally after FormShow; when the file cannot be read, shows the
    // error and returns Rejected without opening.
    int exec() override;
    // Controllo_Dati, then writes ParGenFile and closes with OK; a failed
    // write is shown and the dialog stays open.
    void Btn_OKClick();
    // The check before saving: every input is accepted.
    bool Controllo_Dati() const;

    void showValues(const ParGenSettings &settings);
    ParGenSettings collectValues() const;

    // Shows, hides, moves and sizes the panels and rows for the device entry.
    void Move_GroupBoxs();
    // The "." key in one of the twelve address fields: swallowed, and the
    // focus moves on along the chain. True when the key was used.
    bool E_Ethernet_KeyPress(QLineEdit *field, QChar key);
    // The wheel over the panel group scrolls it by the system's wheel-scroll
    // lines; true when the event was used (pointer inside the group).
    bool FormMouseWheel(const QPoint &globalPos, int delta);

    CategoryPanelGroup *CPG;
    CategoryPanel *CP_Select_Device;
    CategoryPanel *CP_CAN;
    CategoryPanel *CP_Modbus_Slave;
    CategoryPanel *CP_Ethernet;

    QComboBox *CB_Select_Device_Device;

    QLabel *L_CAN_Baudrate;
    QComboBox *CB_CAN_Baudrate;
    QLabel *L_CAN_Type;
    QComboBox *CB_CAN_Type;
    QLabel *L_CAN_TimeOut;
    QLineEdit *E_CAN_TimeOut;
    QLabel *L_CAN_Mod_Reg_Timeout;
    QLineEdit *E_CAN_Mod_Reg_Timeout;

    QLabel *L_ModbusSlave_Serial;
    QComboBox *CB_ModbusSlave_Serial;
    QLabel *L_ModbusSlave_Baudrate;
    QComboBox *CB_ModbusSlave_Baudrate;
    QLabel *L_ModbusSlave_Parity;
    QComboBox *CB_ModbusSlave_Parity;
    QLabel *L_ModbusSlave_StopBits;
    QComboBox *CB_ModbusSlave_StopBits;
    QLabel *L_ModbusSlave_IDDevice;
    QLineEdit *E_ModbusSlave_IDDevice;
    QCheckBox *CB_ModbusSlave_ReadInput;
    QCheckBox *CB_ModbusSlave_CancelDataAfterRead;
    QCheckBox *CB_ModbusSlave_NoCancelIfReadInputReg;

    QLabel *L_Ethernet_IP;
    std::array<QLineEdit *, 4> E_Ethernet_IP;
    QLabel *L_Ethernet_SM;
    std::array<QLineEdit *, 4> E_Ethernet_SM;
    QCheckBox *CB_Ethernet_En_GAT;
    std::array<QLineEdit *, 4> E_Ethernet_GAT;
    QLabel *L_Ethernet_TCP_Port;
    QLineEdit *E_Ethernet_TCP_Port;
    QLabel *L_Ethernet_UDP_Port;
    QLineEdit *E_Ethernet_UDP_Port;

    // The twelve address fields in the order the "." moves through them.
    std::array<QLineEdit *, 12> addressChain() const;

protected:
    void layoutClient() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Creation step 1: each panel with its controls, in panel order.
    void createDevicePanel();
    void createCanPanel();
    void createModbusSlavePanel();
    void createEthernetPanel();
    void setLabelBuddies();
    // The "." in the address fields and the wheel over the panel group come
    // to eventFilter.
    void watchAddressKeysAndWheel();
    // Creation step 2: shows the panels for the device entry in their order.
    void Order_TAB_Panels_41830();
    void watchWheel(QWidget *widget);
};

} // namespace mw
