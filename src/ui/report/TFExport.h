#pragma once

#include "exports/ExportFormats.h"
#include "shell/DialogFrame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace mw {

// What the register map's "Export..." writes.
struct ExportChoice {
    ExportFormat format = ExportFormat::Csv;
    ExportOptions options;
};

// "Export for a Modbus Master": the format, how the master reaches the
// converter (as the configuration sets it up, or over a TCP address or a
// serial device named here) and whether 32-bit values are joined. OK refuses
// an empty address or device and stays open.
class TFExport : public DialogFrame {
    Q_OBJECT
public:
    explicit TFExport(AppContext &context, QWidget *parent = nullptr);

    void Set_Lang() override;

    // `configured` says how the configuration reaches the converter
    // ("Modbus TCP at 192.168.0.5:502, slave address 1").
    void showChoice(const ExportChoice &choice, const QString &configured);
    ExportChoice collectChoice() const;
    void Btn_OKClick();

    QLabel *L_Format;
    QComboBox *CB_Format;
    QLabel *L_Connection;
    QRadioButton *RB_Configuration;
    QLabel *L_Configured;
    QRadioButton *RB_Tcp;
    QLabel *L_Host;
    QLineEdit *E_Host;
    QLabel *L_Port;
    QSpinBox *SE_Port;
    QRadioButton *RB_Rtu;
    QLabel *L_Device;
    QLineEdit *E_Device;
    QCheckBox *CB_Join_32;
    QLabel *L_Join_32;

private:
    void kindChanged();
};

} // namespace mw
