/*
 * A two-page dialog for the Ethernet device update, sharing one client area whose two widget sets
 * showPage toggles. Page 1 has four address fields and Ping. A found device sets Esegui_Ping,
 * which Next requires before it switches to page 2 and saves the typed address in the workspace
 * settings. Page 2's check boxes become LanprogOptions, and Execute update runs runEthernetUpdate
 * inside ProgramBusyWindow::run under showingErrors. FormShow returns the dialog to page 1 at each
 * program-initiated opening.
 */
#include "update/TFBootTCP.h"

#include "AppError.h"
#include "Text.h"
#include "localization/StringTable.h"
#include "shell/AppContext.h"
#include "shell/Prompter.h"
#include "update/DeviceUpdate.h"
#include "update/ProgramBusyWindow.h"
#include "widgets/AppStyle.h"
#include "widgets/ImageButton.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

namespace mw {

namespace {

QLineEdit *makeAddressField(QWidget *parent, const char *name, int x)
{
    // Each field starts at "0", so a field left untouched contributes "0" to the joined address.
    auto *edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(x, 96, 40, 21);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

QLabel *makeDot(QWidget *parent, const char *name, int x)
{
    auto *dot = new QLabel(QStringLiteral("."), parent);
    dot->setObjectName(QString::fromLatin1(name));
    dot->setGeometry(x, 99, 8, 16);
    dot->setAlignment(Qt::AlignCenter);
    return dot;
}

QCheckBox *makeCheckBox(QWidget *parent, const char *name, int x, int y)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->move(x, y);
    // Every option starts checked; FormShow does not touch the boxes, so choices persist across
    // openings of the same dialog.
    box->setChecked(true);
    return box;
}

} // namespace

TFBootTCP::TFBootTCP(AppContext &context, QWidget *parent)
    : DialogFrame(context, parent)
    , appDir(QCoreApplication::applicationDirPath())
{
    setObjectName(QStringLiteral("TFBootTCP"));
    setClientSize(QSize(350, 233), false);

    L_IP_Address = new QLabel(this);
    L_IP_Address->setObjectName(QStringLiteral("L_IP_Address"));
    L_IP_Address->move(16, 75);
    E_IP1 = makeAddressField(this, "E_IP1", 16);
    // Each field is 40 wide: E_IP1 at 16 ends at 56, the dot at 57 with width 8 ends at 65, and
    // E_IP2 starts at 66. The same spacing repeats for the later dots and fields.
    L_Dot1 = makeDot(this, "L_Dot1", 57);
    E_IP2 = makeAddressField(this, "E_IP2", 66);
    L_Dot2 = makeDot(this, "L_Dot2", 107);
    E_IP3 = makeAddressField(this, "E_IP3", 116);
    L_Dot3 = makeDot(this, "L_Dot3", 157);
    E_IP4 = makeAddressField(this, "E_IP4", 166);
    // Only the first three fields get the filter; a "." in E_IP4 has no following field and is
    // typed normally.
    for (QLineEdit *edit : { E_IP1, E_IP2, E_IP3 })
        edit->installEventFilter(this);

    L_Ping = new QLabel(this);
    L_Ping->setObjectName(QStringLiteral("L_Ping"));
    L_Ping->move(16, 130);
    Btn_Ping = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::Communication, this);
    Btn_Ping->setObjectName(QStringLiteral("Btn_Ping"));
    Btn_Ping->setGeometry(224, 93, 110, 26);
    LPing = new QLabel(this);
    LPing->setObjectName(QStringLiteral("LPing"));
    LPing->setGeometry(16, 152, 318, 18);
    LPing->setFont(AppStyle::boldFont());

    L_Options = new QLabel(this);
    L_Options->setObjectName(QStringLiteral("L_Options"));
    // The same spot as L_IP_Address; the two labels belong to different pages and are never
    // visible together.
    L_Options->move(16, 75);
    AppStyle::makeGrey(L_Options, true);
    CB_Firmware = makeCheckBox(this, "CB_Firmware", 36, 96);
    CB_Read_Firm = makeCheckBox(this, "CB_Read_Firm", 56, 119);
    CB_Conf = makeCheckBox(this, "CB_Conf", 36, 142);
    CB_Read_Conf = makeCheckBox(this, "CB_Read_Conf", 56, 165);

    // The button band: Cancel and Next on page 1, Execute update on page 2.
    Btn_OK->hide();
    Btn_Next = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::Ok, P_Button);
    Btn_Next->setObjectName(QStringLiteral("Btn_Next"));
    Btn_Cancel->setGeometry(108, ButtonTop, ButtonWidth, ButtonHeight);
    Btn_Next->setGeometry(226, ButtonTop, ButtonWidth, ButtonHeight);
    Btn_Update = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::UpdateDevice, P_Button);
    Btn_Update->setObjectName(QStringLiteral("Btn_Update"));
    Btn_Update->setGeometry(16, ButtonTop, 200, ButtonHeight);

    connect(Btn_Ping, &QAbstractButton::clicked, this, &TFBootTCP::LbButton1Click);
    connect(Btn_Next, &QAbstractButton::clicked, this, &TFBootTCP::LbButton2Click);
    connect(Btn_Update, &QAbstractButton::clicked, this, &TFBootTCP::LbButton4Click);

    // The tab chain covers page 1 only: the fields in order, then Ping, Cancel and Next.
    setTabOrder(E_IP1, E_IP2);
    setTabOrder(E_IP2, E_IP3);
    setTabOrder(E_IP3, E_IP4);
    setTabOrder(E_IP4, Btn_Ping);
    setTabOrder(Btn_Ping, Btn_Cancel);
    setTabOrder(Btn_Cancel, Btn_Next);

    // Captions are set before showPage so the labels are sized to their text; showPage(1) hides
    // page 2 even before the first show.
    Set_Lang();
    showPage(1);
}

void TFBootTCP::Set_Lang()
{
    setWindowTitle(m_strings[Text::BootTcpUpdateFirmwareFromEthernerUDP]);
    setDescription(m_strings[Text::BootTcpUpdateFirmwareFromEthernerUDP]);
    // The table holds only the start of this caption; the device's name completes it.
    L_IP_Address->setText(m_strings[Text::BootTcpInsertIPAddress] + m_workspace.SoftwareCode);
    // The labels were placed with move() only, so adjustSize gives them a size that fits the new
    // text.
    L_IP_Address->adjustSize();
    L_Ping->setText(m_strings[Text::BootTcpCheckConnectionDevice]);
    L_Ping->adjustSize();
    Btn_Ping->setText(m_strings[Text::BootTcpPing]);
    Btn_Cancel->setText(m_strings[Text::BootTcpCancel]);
    Btn_Next->setText(m_strings[Text::BootTcpNext]);
    L_Options->setText(m_strings[Text::BootTcpUpdateDeviceOptions]);
    L_Options->adjustSize();
    CB_Firmware->setText(m_strings[Text::BootTcpFirmware]);
    CB_Read_Firm->setText(m_strings[Text::BootTcpReadFirmwareWhenFinish]);
    CB_Conf->setText(m_strings[Text::BootTcpConfiguration]);
    CB_Read_Conf->setText(m_strings[Text::BootTcpReadConfigurationWhenFinish]);
    for (QCheckBox *box : { CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf })
        box->adjustSize();
    Btn_Update->setText(m_strings[Text::BootTcpExecuteUpdateFirmware]);

    // The hints are index-aligned with the fields: fields[0], E_IP1, gets the first-byte hint and
    // the accessible name numbered 1.
    const Text fieldHints[4] = { Text::BootTcpInsertFirstByteIPAddress, Text::BootTcpInsertSecondByteIPAddress,
        Text::BootTcpInsertThirdByteIPAddress, Text::BootTcpInsertFourthByteIPAddress };
    QLineEdit *fields[4] = { E_IP1, E_IP2, E_IP3, E_IP4 };
    for (int i = 0; i < 4; ++i) {
        fields[i]->setToolTip(m_strings[fieldHints[i]]);
        fields[i]->setAccessibleName(m_strings[Txt::BootIpAddress].arg(i + 1));
        fields[i]->setAccessibleDescription(m_strings[fieldHints[i]]);
    }
    Btn_Ping->setHint(m_strings[Text::BootTcpSearchDeviceUsingPingCommand]);
    Btn_Cancel->setHint(m_strings[Text::BootTcpExitWithoutUpdateDevice]);
    Btn_Next->setHint(m_strings[Text::BootTcpConfirmComPortContinueUpdate]);
    const std::pair<QCheckBox *, Text> boxHints[] = { { CB_Firmware, Text::BootTcpUpdateFirmwareDevice },
        { CB_Read_Firm, Text::BootTcpCheckFirmwareJustWritten }, { CB_Conf, Text::BootTcpUpdateConfigurationDevice },
        { CB_Read_Conf, Text::BootTcpCheckFirmwareJustWritten477 } };
    for (const auto &[box, hint] : boxHints) {
        box->setToolTip(m_strings[hint]);
        box->setAccessibleDescription(m_strings[hint]);
    }
    Btn_Update->setHint(m_strings[Text::BootTcpStartUpdateProcess]);
}

void TFBootTCP::showPage(int page)
{
    // Any page number other than 1 shows page 2.
    const bool first = page == 1;
    for (QWidget *w : std::initializer_list<QWidget *> { L_IP_Address, E_IP1, E_IP2, E_IP3, E_IP4, L_Dot1, L_Dot2,
             L_Dot3, L_Ping, Btn_Ping, LPing, Btn_Cancel, Btn_Next })
        w->setVisible(first);
    for (QWidget *w :
        std::initializer_list<QWidget *> { L_Options, CB_Firmware, CB_Read_Firm, CB_Conf, CB_Read_Conf, Btn_Update })
        w->setVisible(!first);
}

bool TFBootTCP::onOptionsPage() const
{
    // isHidden, unlike isVisible, answers by the page's own state even while the dialog itself is
    // not shown.
    return !Btn_Update->isHidden();
}

void TFBootTCP::FormShow()
{
    showPage(1);
    LPing->clear();
    // The fields are filled only when the stored address is non-empty and Valid_IP accepts it;
    // otherwise they keep their previous text, such as "0".
    const IpParts remembered = Valid_IP(m_workspace.settings().LastIpAddress);
    if (!m_workspace.settings().LastIpAddress.isEmpty() && remembered.valid) {
        QLineEdit *fields[4] = { E_IP1, E_IP2, E_IP3, E_IP4 };
        for (int i = 0; i < 4; ++i)
            fields[i]->setText(remembered.parts[i]);
    }
    // A success from an earlier opening cannot let Next through without a fresh check.
    Esegui_Ping = false;
    E_IP1->setFocus();
}

void TFBootTCP::showEvent(QShowEvent *event)
{
    DialogFrame::showEvent(event);
    // Only shows started by the program reset the form; spontaneous ones, such as restoring from
    // minimised, keep the current page and input.
    if (!event->spontaneous())
        FormShow();
}

bool TFBootTCP::eventFilter(QObject *watched, QEvent *event)
{
    // "." moves on to the next field instead of being typed.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QLatin1String(".")) {
        // Maps each watched field to the one after it; any other object gives null and goes to the
        // base filter.
        QLineEdit *next = watched == E_IP1 ? E_IP2 : watched == E_IP2 ? E_IP3 : watched == E_IP3 ? E_IP4 : nullptr;
        if (next) {
            if (next->isEnabled() && next->isVisible())
                next->setFocus(Qt::TabFocusReason);
            // The key is consumed even when the next field is disabled or hidden, so "." is never
            // typed into the first three fields.
            return true;
        }
    }
    return DialogFrame::eventFilter(watched, event);
}

QString TFBootTCP::ipAddress() const
{
    // No validation: fields "192", "", "1" and "10" give "192..1.10".
    return E_IP1->text() + QLatin1Char('.') + E_IP2->text() + QLatin1Char('.') + E_IP3->text() + QLatin1Char('.')
        + E_IP4->text();
}

void TFBootTCP::showPingResult(const QString &text, bool found)
{
    LPing->setText(text);
    QPalette palette = LPing->palette();
    // Green when the device was found, red for both failure cases.
    palette.setColor(QPalette::WindowText, found ? QColor(0, 128, 0) : QColor(200, 0, 0));
    LPing->setPalette(palette);
}

void TFBootTCP::LbButton1Click()
{
    // Window messages are processed while the check runs; a second click
    // must not start a second check inside the first.
    if (m_pinging)
        return;
    // The flag is set before the check can process any events, so a re-entrant click returns at
    // once.
    m_pinging = true;
    Esegui_Ping = false;
    // ping_ reads 0 while the check runs; after an Error verdict it stays 0, as does Esegui_Ping.
    ping_ = 0;
    LPing->clear();
    Btn_Ping->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PingOutcome outcome = Ping_Check(
        m_context.icmpEcho, ipAddress(), [] { QCoreApplication::processEvents(); }, pingBounds);
    QApplication::restoreOverrideCursor();
    Btn_Ping->setEnabled(true);
    m_pinging = false;

    switch (outcome.verdict) {
    case PingOutcome::Verdict::Found:
        ping_ = 1;
        Esegui_Ping = true;
        showPingResult(m_strings[Text::BootTcpDeviceFound], true);
        break;
    case PingOutcome::Verdict::NotFound:
        ping_ = 2;
        showPingResult(m_strings[Text::BootTcpDeviceNotFound], false);
        break;
    case PingOutcome::Verdict::Error:
        showPingResult(m_strings[Text::BootTcpErrorCheckIpAddress], false);
        // The short text goes in the label and the detailed reason in its tooltip.
        LPing->setToolTip(m_strings.say(outcome.error));
        break;
    }
}

void TFBootTCP::LbButton2Click()
{
    // Next is refused unless the last check found the device.
    if (!Esegui_Ping) {
        m_prompter.error(m_strings[Text::BootTcpDeviceNotFoundNetwork]);
        return;
    }
    showPage(2);
    // The address is saved only after a successful check, and FormShow fills the fields from it at
    // the next opening.
    m_workspace.settings().LastIpAddress = ipAddress();
}

LanprogOptions TFBootTCP::collectValues() const
{
    LanprogOptions options;
    options.ipAddress = ipAddress();
    options.firmware = CB_Firmware->isChecked();
    options.readFirmware = CB_Read_Firm->isChecked();
    options.configuration = CB_Conf->isChecked();
    options.readConfiguration = CB_Read_Conf->isChecked();
    return options;
}

void TFBootTCP::LbButton4Click()
{
    // Disabled while the update runs; the busy window is application-modal as well.
    Btn_Update->setEnabled(false);
    showingErrors(m_prompter, m_strings, [&] {
        const LanprogOptions options = collectValues();
        // "Lanprog" becomes the busy window's title and is filled into its running text.
        ProgramBusyWindow::run(
            this, QStringLiteral("Lanprog"), m_strings, [&](const ProgramRunner::Observer &observer) {
                // options and observer are captured by reference and stay alive until run returns.
                return runEthernetUpdate(m_context.programRunner, m_workspace, options, observer, toolBound, appDir);
            });
    });
    Btn_Update->setEnabled(true);
}

} // namespace mw
