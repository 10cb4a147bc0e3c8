/*
 * Builds and runs the dialog that chooses how the live view reaches the converter: a TCP host and
 * port, or a serial device. showSetting fills the widgets from a stored setting and a list of
 * devices, collectSetting reads them back with surrounding spaces trimmed, and kindChanged enables
 * only the fields of the checked kind. The constructor connects both radio buttons to kindChanged
 * and OK to Btn_OKClick. Btn_OKClick calls accept only when the checked kind has a non-empty host
 * or device. Set_Lang sets every caption and hint from the string table and resizes each label to
 * its new text.
 */
#include "report/TFLiveConnect.h"

#include "localization/StringTable.h"
#include "shell/Prompter.h"
#include "widgets/ImageButton.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace mw {

namespace {

// Client width; input fields run from ConnectFieldLeft to 16 pixels short of the right edge, so
// 460 - 170 - 16 = 274 pixels wide.
constexpr int ConnectWidth = 460;
constexpr int ConnectFieldLeft = 170;

} // namespace

TFLiveConnect::TFLiveConnect(AppContext &context, QWidget *parent)
    : DialogFrame(context, parent)
{
    setObjectName(QStringLiteral("TFLiveConnect"));
    setClientSize(QSize(ConnectWidth, 316), false);

    RB_Tcp = new QRadioButton(this);
    RB_Tcp->setObjectName(QStringLiteral("RB_Tcp"));
    RB_Tcp->move(16, TitleHeight + 12);
    L_Host = new QLabel(this);
    L_Host->setObjectName(QStringLiteral("L_Host"));
    L_Host->move(36, TitleHeight + 42);
    E_Host = new QLineEdit(this);
    E_Host->setObjectName(QStringLiteral("E_Host"));
    E_Host->setGeometry(ConnectFieldLeft, TitleHeight + 39, ConnectWidth - ConnectFieldLeft - 16, 21);
    L_Port = new QLabel(this);
    L_Port->setObjectName(QStringLiteral("L_Port"));
    L_Port->move(36, TitleHeight + 70);
    SE_Port = new QSpinBox(this);
    SE_Port->setObjectName(QStringLiteral("SE_Port"));
    // Port 0 cannot be chosen; QSpinBox clamps a stored value outside 1..65535 to the nearest end.
    SE_Port->setRange(1, 65535);
    SE_Port->setGeometry(ConnectFieldLeft, TitleHeight + 67, 90, 21);

    RB_Rtu = new QRadioButton(this);
    RB_Rtu->setObjectName(QStringLiteral("RB_Rtu"));
    RB_Rtu->move(16, TitleHeight + 104);
    L_Device = new QLabel(this);
    L_Device->setObjectName(QStringLiteral("L_Device"));
    L_Device->move(36, TitleHeight + 134);
    CB_Device = new QComboBox(this);
    CB_Device->setObjectName(QStringLiteral("CB_Device"));
    // Editable so that a device missing from the list can be typed; NoInsert keeps typed text out
    // of the list, which holds only the ports passed to showSetting.
    CB_Device->setEditable(true);
    CB_Device->setInsertPolicy(QComboBox::NoInsert);
    CB_Device->setGeometry(ConnectFieldLeft, TitleHeight + 131, ConnectWidth - ConnectFieldLeft - 16, 22);
    L_Serial_Line = new QLabel(this);
    L_Serial_Line->setObjectName(QStringLiteral("L_Serial_Line"));
    L_Serial_Line->setWordWrap(true);
    L_Serial_Line->setGeometry(36, TitleHeight + 160, ConnectWidth - 36 - 16, 32);

    // Two x positions leave an 8-pixel gap between the buttons, the second one 16 pixels from the
    // right edge.
    placeButtons(ConnectWidth - 2 * DialogFrame::ButtonWidth - 24, ConnectWidth - DialogFrame::ButtonWidth - 16);
    connect(Btn_OK, &QAbstractButton::clicked, this, &TFLiveConnect::Btn_OKClick);
    connect(RB_Tcp, &QRadioButton::toggled, this, &TFLiveConnect::kindChanged);
    connect(RB_Rtu, &QRadioButton::toggled, this, &TFLiveConnect::kindChanged);

    Set_Lang();
    // A default setting with no ports, so that one radio button is checked and the enabled fields
    // match it before the first showing.
    showSetting(LiveConnectionSetting(), {}, QString());
}

void TFLiveConnect::Set_Lang()
{
    setWindowTitle(m_strings[Txt::LiveConnectTitle]);
    setDescription(m_strings[Txt::LiveConnectDescription]);
    RB_Tcp->setText(m_strings[Txt::LiveTcp]);
    RB_Tcp->adjustSize();
    RB_Rtu->setText(m_strings[Txt::LiveRtu]);
    RB_Rtu->adjustSize();
    L_Host->setText(m_strings[Txt::LiveHostCaption]);
    L_Host->adjustSize();
    E_Host->setAccessibleName(m_strings[Txt::LiveHost]);
    E_Host->setToolTip(m_strings[Txt::LiveHostHint]);
    E_Host->setAccessibleDescription(m_strings[Txt::LiveHostHint]);
    L_Port->setText(m_strings[Txt::LivePortCaption]);
    L_Port->adjustSize();
    SE_Port->setAccessibleName(m_strings[Txt::LivePort]);
    L_Device->setText(m_strings[Txt::LiveDeviceCaption]);
    L_Device->adjustSize();
    CB_Device->setAccessibleName(m_strings[Txt::LiveDevice]);
    Btn_OK->setText(m_strings[Txt::LiveConnectOk]);
    Btn_OK->setHint(m_strings[Txt::LiveConnectOkHint]);
    Btn_Cancel->setText(m_strings[Txt::LiveCancel]);
    Btn_Cancel->setHint(m_strings[Txt::LiveConnectCancelHint]);
}

void TFLiveConnect::showSetting(
    const LiveConnectionSetting &setting, const QStringList &ports, const QString &serialLine)
{
    (setting.kind == LiveConnectionSetting::Kind::Rtu ? RB_Rtu : RB_Tcp)->setChecked(true);
    E_Host->setText(setting.host);
    SE_Port->setValue(setting.port);
    // The ports this computer has now, and the remembered one even when it
    // is not plugged in.
    CB_Device->clear();
    CB_Device->addItems(ports);
    CB_Device->setEditText(setting.serialDevice);
    L_Serial_Line->setText(serialLine);
    L_Serial_Line->setAccessibleName(serialLine);
    // Called directly because toggled is not emitted when the button to check was already checked.
    kindChanged();
}

LiveConnectionSetting TFLiveConnect::collectSetting() const
{
    LiveConnectionSetting setting;
    setting.kind = RB_Rtu->isChecked() ? LiveConnectionSetting::Kind::Rtu : LiveConnectionSetting::Kind::Tcp;
    setting.host = E_Host->text().trimmed();
    setting.port = SE_Port->value();
    setting.serialDevice = CB_Device->currentText().trimmed();
    return setting;
}

void TFLiveConnect::Btn_OKClick()
{
    const LiveConnectionSetting setting = collectSetting();
    // Only the checked kind's field is tested: RTU with an empty host passes.
    if (setting.kind == LiveConnectionSetting::Kind::Tcp && setting.host.isEmpty()) {
        m_prompter.error(m_strings[Txt::LiveNoHost]);
        // Not calling accept keeps the dialog open with focus on the empty field.
        E_Host->setFocus();
        return;
    }
    if (setting.kind == LiveConnectionSetting::Kind::Rtu && setting.serialDevice.isEmpty()) {
        m_prompter.error(m_strings[Txt::LiveNoDevice]);
        CB_Device->setFocus();
        return;
    }
    accept();
}

void TFLiveConnect::kindChanged()
{
    // Runs twice on a switch, once for the button going off and once for the one going on; the
    // result depends only on RB_Tcp, so both runs agree.
    const bool tcp = RB_Tcp->isChecked();
    E_Host->setEnabled(tcp);
    SE_Port->setEnabled(tcp);
    CB_Device->setEnabled(!tcp);
}

} // namespace mw
