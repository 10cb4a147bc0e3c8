#pragma once

#include "shell/DialogFrame.h"
#include "update/LanprogParameters.h"
#include "update/PingCheck.h"
#include "update/ProgramRunner.h"

class QCheckBox;
class QLineEdit;

namespace mw {

// The Ethernet update: page 1 takes the device's address and pings it; page 2
// chooses firmware and/or configuration, writes Lanprog.xml and runs the
// Ethernet update tool.
class TFBootTCP : public DialogFrame {
    Q_OBJECT
public:
    TFBootTCP(AppContext &context, QWidget *parent = nullptr);

    void Set_Lang() override;

    // Back to page 1 with the remembered address; runs at every opening.
    void FormShow();
    // Ping.
    void LbButton1Click();
    // Next.
    void LbButton2Click();
    // Execute update.
    void LbButton4Click();

    // The four fields joined with ".", as typed.
    QString ipAddress() const;
    LanprogOptions collectValues() const;
    bool onOptionsPage() const;

    // How long the ping check and the update tool may take; tests shorten them.
    PingBounds pingBounds;
    std::chrono::milliseconds toolBound = ProgramRunner::DefaultBound;
    // The running executable's folder, where the update tool is looked for
    // first (UpdateTools::findTool); tests point it at their own folder.
    QString appDir;

    // True when the last ping check succeeded; Next requires it.
    bool Esegui_Ping = false;
    // Outcome of the last echo request: 0 none yet, 1 answered, 2 failed.
    int ping_ = 0;

    QLabel *L_IP_Address;
    QLineEdit *E_IP1;
    QLineEdit *E_IP2;
    QLineEdit *E_IP3;
    QLineEdit *E_IP4;
    QLabel *L_Dot1;
    QLabel *L_Dot2;
    QLabel *L_Dot3;
    QLabel *L_Ping;
    ImageButton *Btn_Ping;
    QLabel *LPing;
    ImageButton *Btn_Next;
    QLabel *L_Options;
    QCheckBox *CB_Firmware;
    QCheckBox *CB_Read_Firm;
    QCheckBox *CB_Conf;
    QCheckBox *CB_Read_Conf;
    ImageButton *Btn_Update;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPage(int page);
    void showPingResult(const QString &text, bool found);

    bool m_pinging = false;
};

} // namespace mw
