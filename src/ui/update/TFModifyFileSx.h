#pragma once

#include "shell/DialogFrame.h"
#include "update/FirmwareMerge.h"

class QComboBox;
class QProgressBar;

namespace mw {

// "Generate Firmware": merges the configuration banks into a copy of the
// device's firmware file and starts the serial flashing tool with the result
// and the chosen port. Its title, button and messages are fixed English
// texts; the port label and the names read out to assistive tools follow the
// language.
class TFModifyFileSx : public DialogFrame {
    Q_OBJECT
public:
    TFModifyFileSx(AppContext &context, QWidget *parent = nullptr);

    void Set_Lang() override;

    // The opening checks; runs at every opening.
    void FormShow();
    // "Execute update firmware": the merge, then the flashing tool.
    void LbButton2Click();
    // The merge procedure; false when it stopped.
    bool ExeModFileSxClick();
    // Starts the flashing tool.
    void ExeUpdateFirClick();

    std::array<bool, FirmwareMerge::BankCount> selectedBanks {};
    // The running executable's folder, where the flashing tool is looked for
    // first (UpdateTools::findTool); tests point it at their own folder.
    QString appDir;

    QLabel *L_Port;
    QComboBox *cbport;
    ImageButton *LbButton2;
    QProgressBar *Avanzamento;
    QWidget *Shape_Bar;
    ImageButton *LbButton1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_running = false;
};

} // namespace mw
