#pragma once

#include "shell/DialogFrame.h"
#include "workspace/LiveConnectionSetting.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace mw {

// "Connect to the Device": where the register map's live view reads a
// running converter: Modbus TCP (address and port) or Modbus RTU on a serial
// device. RTU takes the line and the slave address from the configuration;
// the dialog says which. OK refuses an empty address or device and stays
// open.
class TFLiveConnect : public DialogFrame {
    Q_OBJECT
public:
    explicit TFLiveConnect(AppContext &context, QWidget *parent = nullptr);

    void Set_Lang() override;

    // Shows `setting`, with this computer's serial devices `ports` to choose
    // from; `serialLine` describes the configuration's RTU line ("19200
    // bit/s, ..."), shown under the serial device.
    void showSetting(const LiveConnectionSetting &setting, const QStringList &ports, const QString &serialLine);
    LiveConnectionSetting collectSetting() const;
    void Btn_OKClick();

    QRadioButton *RB_Tcp;
    QLabel *L_Host;
    QLineEdit *E_Host;
    QLabel *L_Port;
    QSpinBox *SE_Port;
    QRadioButton *RB_Rtu;
    QLabel *L_Device;
    QComboBox *CB_Device;
    QLabel *L_Serial_Line;

private:
    void kindChanged();
};

} // namespace mw
