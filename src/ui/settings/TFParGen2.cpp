/*
 * A dialog for the device's communication settings, set out in four collapsible panels inside a
 * CategoryPanelGroup: device, CAN, Modbus slave and Ethernet. The constructor builds every control
 * once at fixed rows inside the panel bodies. Move_GroupBoxs then hides, moves and sizes the
 * controls for the chosen device; it runs again when the device list changes, when the texts
 * change and after loading. Each exec loads the workspace's settings file into the controls
 * through showValues. OK gathers every control, shown or hidden, with collectValues and saves the
 * result to the same file. An event filter makes "." move between the twelve address fields and
 * makes the wheel scroll the whole group.
 */
#include "settings/TFParGen2.h"

#include "AppError.h"
#include "Text.h"
#include "localization/StringTable.h"
#include "settings/CategoryPanel.h"
#include "shell/Prompter.h"
#include "widgets/ImageButton.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QWheelEvent>

namespace mw {

namespace {

constexpr int LabelLeft = 16;
constexpr int FieldLeft = 200;
constexpr int FieldHeight = 21;
// A label sits this much lower than the field beside it, so their texts line up.
constexpr int LabelDrop = 3;
constexpr int AddressFieldWidth = 40;
constexpr int AddressDotWidth = 12;
// Space below the last control of a panel.
constexpr int PanelMargin = 12;

int rowTop(int row)
{
    // Rows are RowStep pixels apart below an 8-pixel top margin, in body coordinates, so row 0
    // starts at y 8.
    return 8 + row * TFParGen2::RowStep;
}

int bottomOf(const QWidget *w)
{
    // The bottom edge in parent coordinates. Move_GroupBoxs adds the header and PanelMargin to it
    // to get a panel height.
    return w->y() + w->height();
}

QLabel *makeLabel(QWidget *parent, const char *name, int row)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // The label is only placed here, not sized; Set_Lang sizes it with adjustSize once it has its
    // text.
    label->move(LabelLeft, rowTop(row) + LabelDrop);
    return label;
}

QComboBox *makeList(QWidget *parent, const char *name, int row, int width, const QStringList &entries)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(FieldLeft, rowTop(row), width, FieldHeight);
    list->addItems(entries);
    return list;
}

QLineEdit *makeEdit(QWidget *parent, const QString &name, int left, int row, int width)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(left, rowTop(row), width, FieldHeight);
    return edit;
}

QCheckBox *makeCheck(QWidget *parent, const char *name, int top)
{
    auto *check = new QCheckBox(parent);
    check->setObjectName(QLatin1String(name));
    // Check boxes take a pixel top rather than a row, so callers can nudge them; the gateway box
    // sits 2 pixels lower than its row.
    check->move(LabelLeft, top);
    return check;
}

// Four address fields with three "." labels between them.
std::array<QLineEdit *, 4> makeAddressRow(QWidget *parent, const QString &prefix, int row)
{
    std::array<QLineEdit *, 4> fields {};
    for (int i = 0; i < 4; ++i) {
        // For example, the fields start at x 200, 252, 304 and 356, each 40 wide, and the dots
        // fill the 12-pixel gaps at 240, 292 and 344.
        const int left = FieldLeft + i * (AddressFieldWidth + AddressDotWidth);
        fields[size_t(i)] = makeEdit(parent, prefix + QString::number(i + 1), left, row, AddressFieldWidth);
        fields[size_t(i)]->setAlignment(Qt::AlignCenter);
        if (i < 3) {
            auto *dot = new QLabel(QStringLiteral("."), parent);
            dot->setObjectName(prefix + QStringLiteral("_Dot") + QString::number(i + 1));
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            // The dot is 4 pixels shorter than the field and aligned to its bottom, so the "." is
            // drawn near the bottom of the row.
            dot->setGeometry(left + AddressFieldWidth, rowTop(row), AddressDotWidth, FieldHeight - 4);
        }
    }
    return fields;
}

void showIndex(QComboBox *list, std::int32_t index)
{
    // An index the list does not have shows no entry (and saves as -1).
    list->setCurrentIndex(index >= 0 && index < list->count() ? int(index) : -1);
}

} // namespace

TFParGen2::TFParGen2(AppContext &context, QWidget *parent)
    : DialogFrame(context, parent)
{
    setObjectName(QStringLiteral("TFParGen2"));
    // Creation step 1: the client area; the width stays, the height is free.
    setClientSize(QSize(ClientWidth, ClientHeight), true,
        QSize(ClientWidth, TitleHeight + ButtonBarHeight + 3 * CategoryPanel::HeaderHeight));
    // Together with layoutClient this keeps the width fixed while the height stays free.
    setMaximumWidth(ClientWidth);
    // The two buttons end 18 pixels from the right edge, with 8 pixels between them.
    placeButtons(ClientWidth - 18 - 2 * ButtonWidth - 8, ClientWidth - 18 - ButtonWidth);

    CPG = new CategoryPanelGroup(this);
    CPG->setObjectName(QStringLiteral("CPG"));
    createDevicePanel();
    createCanPanel();
    createModbusSlavePanel();
    createEthernetPanel();
    // Both steps come after all four panels exist. The wheel watcher walks the children once, so a
    // control created later would get no filter.
    setLabelBuddies();
    watchAddressKeysAndWheel();

    // A change of device from the user lays the panels out again. showValues blocks this signal
    // while it loads values.
    connect(CB_Select_Device_Device, &QComboBox::currentIndexChanged, this, [this] { Move_GroupBoxs(); });
    connect(Btn_OK, &QAbstractButton::clicked, this, &TFParGen2::Btn_OKClick);

    // Creation step 2: the panels in their order, headers numbered once.
    CP_Select_Device->setCaption(QStringLiteral("1. ") + m_strings[Text::ParGenSelectDevice]);
    CP_CAN->setCaption(QStringLiteral("2. ") + m_strings[Text::ParGenCAN]);
    CP_Modbus_Slave->setCaption(QStringLiteral("3. ") + m_strings[Text::ParGenModbusSlave]);
    CP_Ethernet->setCaption(QStringLiteral("4. ") + m_strings[Text::ParGenEthernet]);
    Order_TAB_Panels_41830();

    // Step 3.
    showValues(ParGenSettings());
    Set_Lang();
    Move_GroupBoxs();
    // Set_Lang has already run Move_GroupBoxs; layoutClient then places the group between the
    // title and the button bar.
    layoutClient();
}

void TFParGen2::createDevicePanel()
{
    CP_Select_Device = CPG->addPanel(QStringLiteral("CP_Select_Device"));
    QWidget *body = CP_Select_Device->body();
    CB_Select_Device_Device = new QComboBox(body);
    CB_Select_Device_Device->setObjectName(QStringLiteral("CB_Select_Device_Device"));
    // The device list sits in the label column and is 260 wide, because it has no label of its
    // own.
    CB_Select_Device_Device->setGeometry(LabelLeft, rowTop(0), 260, FieldHeight);
    CB_Select_Device_Device->addItems(parGenDeviceEntries());
}

void TFParGen2::createCanPanel()
{
    CP_CAN = CPG->addPanel(QStringLiteral("CP_CAN"));
    QWidget *body = CP_CAN->body();
    L_CAN_Baudrate = makeLabel(body, "L_CAN_Baudrate", 0);
    CB_CAN_Baudrate = makeList(body, "CB_CAN_Baudrate", 0, 100, parGenCanBaudrateEntries());
    L_CAN_Type = makeLabel(body, "L_CAN_Type", 1);
    CB_CAN_Type = makeList(body, "CB_CAN_Type", 1, 200, parGenCanTypeEntries());
    L_CAN_TimeOut = makeLabel(body, "L_CAN_TimeOut", 2);
    E_CAN_TimeOut = makeEdit(body, QStringLiteral("E_CAN_TimeOut"), FieldLeft, 2, 100);
    L_CAN_Mod_Reg_Timeout = makeLabel(body, "L_CAN_Mod_Reg_Timeout", 3);
    E_CAN_Mod_Reg_Timeout = makeEdit(body, QStringLiteral("E_CAN_Mod_Reg_Timeout"), FieldLeft, 3, 100);
}

void TFParGen2::createModbusSlavePanel()
{
    CP_Modbus_Slave = CPG->addPanel(QStringLiteral("CP_Modbus_Slave"));
    QWidget *body = CP_Modbus_Slave->body();
    L_ModbusSlave_Serial = makeLabel(body, "L_ModbusSlave_Serial", 0);
    CB_ModbusSlave_Serial = makeList(body, "CB_ModbusSlave_Serial", 0, 100, parGenSerialEntries());
    L_ModbusSlave_Baudrate = makeLabel(body, "L_ModbusSlave_Baudrate", 1);
    CB_ModbusSlave_Baudrate = makeList(body, "CB_ModbusSlave_Baudrate", 1, 100, parGenSerialBaudrateEntries());
    L_ModbusSlave_Parity = makeLabel(body, "L_ModbusSlave_Parity", 2);
    CB_ModbusSlave_Parity = makeList(body, "CB_ModbusSlave_Parity", 2, 100, parGenParityEntries());
    L_ModbusSlave_StopBits = makeLabel(body, "L_ModbusSlave_StopBits", 3);
    CB_ModbusSlave_StopBits = makeList(body, "CB_ModbusSlave_StopBits", 3, 100, parGenStopBitsEntries());
    // Its own row below the stop bits; Move_GroupBoxs moves it up into theirs.
    L_ModbusSlave_IDDevice = makeLabel(body, "L_ModbusSlave_IDDevice", 4);
    E_ModbusSlave_IDDevice = makeEdit(body, QStringLiteral("E_ModbusSlave_IDDevice"), FieldLeft, 4, 60);
    // Rows 5 to 7 are where the check boxes are created; Move_GroupBoxs moves or hides each of
    // them.
    CB_ModbusSlave_ReadInput = makeCheck(body, "CB_ModbusSlave_ReadInput", rowTop(5));
    CB_ModbusSlave_CancelDataAfterRead = makeCheck(body, "CB_ModbusSlave_CancelDataAfterRead", rowTop(6));
    CB_ModbusSlave_NoCancelIfReadInputReg = makeCheck(body, "CB_ModbusSlave_NoCancelIfReadInputReg", rowTop(7));
}

void TFParGen2::createEthernetPanel()
{
    CP_Ethernet = CPG->addPanel(QStringLiteral("CP_Ethernet"));
    QWidget *body = CP_Ethernet->body();
    L_Ethernet_IP = makeLabel(body, "L_Ethernet_IP", 0);
    E_Ethernet_IP = makeAddressRow(body, QStringLiteral("E_Ethernet_IP"), 0);
    L_Ethernet_SM = makeLabel(body, "L_Ethernet_SM", 1);
    E_Ethernet_SM = makeAddressRow(body, QStringLiteral("E_Ethernet_SM"), 1);
    // The gateway check box takes the label column of row 2, and its address fields sit beside it.
    CB_Ethernet_En_GAT = makeCheck(body, "CB_Ethernet_En_GAT", rowTop(2) + 2);
    E_Ethernet_GAT = makeAddressRow(body, QStringLiteral("E_Ethernet_GAT"), 2);
    L_Ethernet_TCP_Port = makeLabel(body, "L_Ethernet_TCP_Port", 3);
    E_Ethernet_TCP_Port = makeEdit(body, QStringLiteral("E_Ethernet_TCP_Port"), FieldLeft, 3, 60);
    L_Ethernet_UDP_Port = makeLabel(body, "L_Ethernet_UDP_Port", 4);
    E_Ethernet_UDP_Port = makeEdit(body, QStringLiteral("E_Ethernet_UDP_Port"), FieldLeft, 4, 60);
}

void TFParGen2::setLabelBuddies()
{
    // The labels name their fields for screen readers as well.
    const std::pair<QLabel *, QWidget *> buddies[]
        = { { L_CAN_Baudrate, CB_CAN_Baudrate }, { L_CAN_Type, CB_CAN_Type }, { L_CAN_TimeOut, E_CAN_TimeOut },
              { L_CAN_Mod_Reg_Timeout, E_CAN_Mod_Reg_Timeout }, { L_ModbusSlave_Serial, CB_ModbusSlave_Serial },
              { L_ModbusSlave_Baudrate, CB_ModbusSlave_Baudrate }, { L_ModbusSlave_Parity, CB_ModbusSlave_Parity },
              { L_ModbusSlave_StopBits, CB_ModbusSlave_StopBits }, { L_ModbusSlave_IDDevice, E_ModbusSlave_IDDevice },
              { L_Ethernet_IP, E_Ethernet_IP[0] }, { L_Ethernet_SM, E_Ethernet_SM[0] },
              { L_Ethernet_TCP_Port, E_Ethernet_TCP_Port }, { L_Ethernet_UDP_Port, E_Ethernet_UDP_Port } };
    // Each address row uses its first field as the buddy.
    for (const auto &[label, field] : buddies)
        label->setBuddy(field);
}

void TFParGen2::watchAddressKeysAndWheel()
{
    // All twelve address fields get the "." handling in eventFilter.
    for (QLineEdit *field : addressChain())
        field->installEventFilter(this);
    // The wheel scrolls the group wherever the pointer is inside it, also over
    // a list, which would otherwise change its entry.
    watchWheel(CPG->viewport());
    // findChildren is recursive, so this reaches every control in every panel body as well as the
    // headers.
    for (QWidget *w : CPG->widget()->findChildren<QWidget *>())
        watchWheel(w);
    watchWheel(CPG->widget());
}

void TFParGen2::watchWheel(QWidget *widget)
{
    // A list's own drop-down keeps its wheel.
    for (QWidget *p = widget->parentWidget(); p && p != CPG; p = p->parentWidget()) {
        if (qobject_cast<QComboBox *>(p))
            return;
    }
    widget->installEventFilter(this);
}

void TFParGen2::Order_TAB_Panels_41830()
{
    // Every panel is hidden first, then the fixed three are shown, so a panel added later stays
    // hidden unless it is listed here.
    for (CategoryPanel *panel : CPG->panels())
        panel->hide();
    CP_Select_Device->show();
    CP_CAN->show();
    CP_Modbus_Slave->show();
    // Created in panel order, header before controls, so the tab order follows.
    CP_Ethernet->setVisible(CB_Select_Device_Device->currentIndex() == 1);
    // Showing and hiding emit no heightChanged, so the group has to be restacked explicitly.
    CPG->restack();
}

void TFParGen2::Set_Lang()
{
    const StringTable &s = m_strings;
    setWindowTitle(s[Text::ParGenSetCommunication]);
    setDescription(s[Text::ParGenSetCommunicationSetting]);
    Btn_OK->setText(s[Text::ParGenOK]);
    Btn_OK->setHint(s[Text::ParGenConfirmSaveCurrentConfiguration]);
    Btn_Cancel->setText(s[Text::ParGenCancel]);
    Btn_Cancel->setHint(s[Text::ParGenExitDiscardCurrentConfiguration]);

    // One text set serves the tooltip, the accessible name and the accessible description of a
    // field.
    const auto describe = [](QWidget *field, const QString &name, const QString &hint) {
        field->setToolTip(hint);
        field->setAccessibleName(name);
        field->setAccessibleDescription(hint);
    };
    const auto labelled = [&](QLabel *label, QWidget *field, Text caption, Text hint) {
        label->setText(s[caption]);
        label->adjustSize();
        describe(field, s[caption], s[hint]);
    };
    const auto check = [&](QCheckBox *box, Text caption, Text hint) {
        box->setText(s[caption]);
        box->adjustSize();
        describe(box, s[caption], s[hint]);
    };
    // Each address field is named as the caption plus its position, for example the caption
    // followed by " 3" for the third byte, with its own hint.
    const auto addressRow = [&](const std::array<QLineEdit *, 4> &fields, Text caption, const Text(&hints)[4]) {
        for (int i = 0; i < 4; ++i)
            describe(fields[size_t(i)], s[caption] + QLatin1Char(' ') + QString::number(i + 1), s[hints[i]]);
    };

    // The list has no label of its own: its panel's title names it.
    describe(CB_Select_Device_Device, s[Text::ParGenSelectDevice], s[Text::ParGenSelectDeviceHardwareType]);

    labelled(L_CAN_Baudrate, CB_CAN_Baudrate, Text::ParGenBaudrate679, Text::ParGenSelectBaudrateUseCANPort);
    labelled(L_CAN_Type, CB_CAN_Type, Text::ParGenType, Text::ParGenSelectTypeCAN20A);
    labelled(
        L_CAN_TimeOut, E_CAN_TimeOut, Text::ParGenTimeOutDataMs, Text::ParGenInsertTimeOutDataExpressedMilliseconds);
    labelled(L_CAN_Mod_Reg_Timeout, E_CAN_Mod_Reg_Timeout, Text::ParGenModbusRegisterTimeOut,
        Text::ParGenInsertModbusRegisterUndestandIf);

    labelled(
        L_ModbusSlave_Serial, CB_ModbusSlave_Serial, Text::ParGenSerial, Text::ParGenSelectSerialUseModbusProtocol);
    labelled(
        L_ModbusSlave_Baudrate, CB_ModbusSlave_Baudrate, Text::ParGenBaudrate, Text::ParGenSelectBaudrateUseSerial);
    labelled(L_ModbusSlave_Parity, CB_ModbusSlave_Parity, Text::ParGenParity, Text::ParGenSelectParityUseSerial);
    labelled(
        L_ModbusSlave_StopBits, CB_ModbusSlave_StopBits, Text::ParGenStopBits, Text::ParGenSelectStopBitsUseSerial);
    labelled(
        L_ModbusSlave_IDDevice, E_ModbusSlave_IDDevice, Text::ParGenIDDevice, Text::ParGenInsertIDDeviceModbusSlave);
    check(CB_ModbusSlave_ReadInput, Text::ParGenReadInputRegisterStatusFunction,
        Text::ParGenEnableDisableInputRegisterStatus);
    check(
        CB_ModbusSlave_CancelDataAfterRead, Text::ParGenCancelDataAfterRead, Text::ParGenEnableDisableCancelDataAfter);
    check(CB_ModbusSlave_NoCancelIfReadInputReg, Text::ParGenNoCancelIfReadInput,
        Text::ParGenEnableDisableCancelDataOnly);

    L_Ethernet_IP->setText(s[Text::ParGenIPAddress688]);
    L_Ethernet_IP->adjustSize();
    addressRow(E_Ethernet_IP, Text::ParGenIPAddress688,
        { Text::ParGenInsertFirstByteIPAddress689, Text::ParGenInsertSecondByteIPAddress690,
            Text::ParGenInsertThirdByteIPAddress691, Text::ParGenInsertFourthByteIPAddress692 });
    L_Ethernet_SM->setText(s[Text::ParGenSubNetMask693]);
    L_Ethernet_SM->adjustSize();
    addressRow(E_Ethernet_SM, Text::ParGenSubNetMask693,
        { Text::ParGenInsertFirstByteSubNetMask694, Text::ParGenInsertSecondByteSubNetMask695,
            Text::ParGenInsertThirdByteSubNetMask696, Text::ParGenInsertFourthByteSubNetMask697 });
    check(CB_Ethernet_En_GAT, Text::ParGenGateway698, Text::ParGenEnableDisableDefaultGateway699);
    addressRow(E_Ethernet_GAT, Text::ParGenGateway698,
        { Text::ParGenInsertFirstByteDefaultGateway700, Text::ParGenInsertSecondByteDefaultGateway701,
            Text::ParGenInsertThirdByteDefaultGateway702, Text::ParGenInsertFourthByteDefaultGateway703 });
    labelled(L_Ethernet_TCP_Port, E_Ethernet_TCP_Port, Text::ParGenTCPPort, Text::ParGenInsertTCPPortCommunication);
    labelled(L_Ethernet_UDP_Port, E_Ethernet_UDP_Port, Text::ParGenUDPPort, Text::ParGenInsertUDPPortCommunication);

    // Check boxes changed their width with the texts; the panels keep their heights.
    Move_GroupBoxs();
}

void TFParGen2::layoutClient()
{
    // FormResize: the width is fixed, the height is the user's.
    if (width() != ClientWidth)
        resize(ClientWidth, height());
    // The group fills the space between the title and the button bar; the height is clamped at 0
    // when the window is shorter than those two bars.
    CPG->setGeometry(0, TitleHeight, width(), std::max(0, height() - TitleHeight - ButtonBarHeight));
}

void TFParGen2::Move_GroupBoxs()
{
    // Device entry 1 is the only one that brings in the Ethernet panel and trims the CAN and
    // Modbus panels.
    const bool ethernet = CB_Select_Device_Device->currentIndex() == 1;
    const int header = CategoryPanel::HeaderHeight;

    // For example, the list's bottom is 8 + 21 = 29, so the panel's expanded height is 29 + 24 +
    // 12 = 65.
    CP_Select_Device->setExpandedHeight(bottomOf(CB_Select_Device_Device) + header + PanelMargin);

    // With the Ethernet device only the CAN baud rate stays visible, and the CAN panel then ends
    // below that list.
    for (QWidget *w : { static_cast<QWidget *>(L_CAN_Type), static_cast<QWidget *>(CB_CAN_Type),
             static_cast<QWidget *>(L_CAN_TimeOut), static_cast<QWidget *>(E_CAN_TimeOut),
             static_cast<QWidget *>(L_CAN_Mod_Reg_Timeout), static_cast<QWidget *>(E_CAN_Mod_Reg_Timeout) })
        w->setVisible(!ethernet);
    CP_CAN->setExpandedHeight(
        bottomOf(ethernet ? static_cast<QWidget *>(CB_CAN_Baudrate) : E_CAN_Mod_Reg_Timeout) + header + PanelMargin);

    // The stop bits are fixed; the ID row takes their place.
    L_ModbusSlave_StopBits->hide();
    CB_ModbusSlave_StopBits->hide();
    // top is the stop-bits label's y, that is rowTop(3) + LabelDrop. The ID field goes LabelDrop
    // higher, back to rowTop(3), the same offset makeLabel uses.
    const int top = L_ModbusSlave_StopBits->y();
    L_ModbusSlave_IDDevice->move(L_ModbusSlave_IDDevice->x(), top);
    E_ModbusSlave_IDDevice->move(E_ModbusSlave_IDDevice->x(), top - LabelDrop);
    // The read-input box is always hidden, yet collectValues still saves its checked state.
    CB_ModbusSlave_ReadInput->hide();
    if (!ethernet) {
        // The two cancel boxes move up to the rows below the ID row, at top + RowStep and top + 2
        // * RowStep.
        CB_ModbusSlave_CancelDataAfterRead->move(CB_ModbusSlave_CancelDataAfterRead->x(), top + RowStep);
        CB_ModbusSlave_NoCancelIfReadInputReg->move(CB_ModbusSlave_NoCancelIfReadInputReg->x(), top + 2 * RowStep);
        CB_ModbusSlave_CancelDataAfterRead->show();
        CB_ModbusSlave_NoCancelIfReadInputReg->show();
        CP_Modbus_Slave->setExpandedHeight(bottomOf(CB_ModbusSlave_NoCancelIfReadInputReg) + header + PanelMargin);
    } else {
        CB_ModbusSlave_CancelDataAfterRead->hide();
        CB_ModbusSlave_NoCancelIfReadInputReg->hide();
        CP_Modbus_Slave->setExpandedHeight(bottomOf(E_ModbusSlave_IDDevice) + header + PanelMargin);
    }

    // When the Ethernet panel is not shown, its expanded height is left as it was; restack skips
    // it because it is hidden.
    CP_Ethernet->setVisible(ethernet);
    if (ethernet) {
        // The port rows are hidden, so the panel ends below the gateway row's last field.
        for (QWidget *w : { static_cast<QWidget *>(L_Ethernet_TCP_Port), static_cast<QWidget *>(E_Ethernet_TCP_Port),
                 static_cast<QWidget *>(L_Ethernet_UDP_Port), static_cast<QWidget *>(E_Ethernet_UDP_Port) })
            w->hide();
        CP_Ethernet->setExpandedHeight(bottomOf(E_Ethernet_GAT[3]) + header + PanelMargin);
    }
    // Needed because the Ethernet panel's change of visibility emits no heightChanged.
    CPG->restack();
}

void TFParGen2::showValues(const ParGenSettings &v)
{
    // The device entry lays the panels out once, after every value is in place.
    {
        const QSignalBlocker quiet(CB_Select_Device_Device);
        showIndex(CB_Select_Device_Device, v.Select_Device);
    }
    // A list index that is out of range in the file shows as no entry, and collectValues then
    // saves it as -1.
    showIndex(CB_CAN_Baudrate, v.BaudRateCAN);
    showIndex(CB_CAN_Type, v.CANType);
    E_CAN_TimeOut->setText(v.TimeOut_Data);
    E_CAN_Mod_Reg_Timeout->setText(v.TO_ModReg);
    showIndex(CB_ModbusSlave_Serial, v.Serial);
    showIndex(CB_ModbusSlave_Baudrate, v.Baud_Ser);
    showIndex(CB_ModbusSlave_Parity, v.Par_Ser);
    showIndex(CB_ModbusSlave_StopBits, v.StopBits_Ser);
    E_ModbusSlave_IDDevice->setText(v.IDDev_Ser);
    CB_ModbusSlave_ReadInput->setChecked(v.Read_With_Input_Functions);
    CB_ModbusSlave_CancelDataAfterRead->setChecked(v.Cancel_Data);
    CB_ModbusSlave_NoCancelIfReadInputReg->setChecked(v.Can_Data_Inp_Reg);
    // Four bytes per address, each kept as text exactly as the file holds it.
    for (size_t i = 0; i < 4; ++i) {
        E_Ethernet_IP[i]->setText(v.Ethernet_IP[i]);
        E_Ethernet_SM[i]->setText(v.Ethernet_SM[i]);
        E_Ethernet_GAT[i]->setText(v.Ethernet_GAT[i]);
    }
    CB_Ethernet_En_GAT->setChecked(v.Ethernet_EN_GAT);
}

ParGenSettings TFParGen2::collectValues() const
{
    // Hidden controls are collected like the others: their values are saved as they are.
    ParGenSettings v;
    // A list with no entry shown gives -1 here.
    v.Select_Device = CB_Select_Device_Device->currentIndex();
    v.BaudRateCAN = CB_CAN_Baudrate->currentIndex();
    v.CANType = CB_CAN_Type->currentIndex();
    v.TimeOut_Data = E_CAN_TimeOut->text();
    v.TO_ModReg = E_CAN_Mod_Reg_Timeout->text();
    v.Serial = CB_ModbusSlave_Serial->currentIndex();
    v.Baud_Ser = CB_ModbusSlave_Baudrate->currentIndex();
    v.Par_Ser = CB_ModbusSlave_Parity->currentIndex();
    v.StopBits_Ser = CB_ModbusSlave_StopBits->currentIndex();
    v.IDDev_Ser = E_ModbusSlave_IDDevice->text();
    v.Read_With_Input_Functions = CB_ModbusSlave_ReadInput->isChecked();
    v.Cancel_Data = CB_ModbusSlave_CancelDataAfterRead->isChecked();
    v.Can_Data_Inp_Reg = CB_ModbusSlave_NoCancelIfReadInputReg->isChecked();
    for (size_t i = 0; i < 4; ++i) {
        v.Ethernet_IP[i] = E_Ethernet_IP[i]->text();
        v.Ethernet_SM[i] = E_Ethernet_SM[i]->text();
        v.Ethernet_GAT[i] = E_Ethernet_GAT[i]->text();
    }
    v.Ethernet_EN_GAT = CB_Ethernet_En_GAT->isChecked();
    return v;
}

void TFParGen2::FormShow()
{
    showValues(loadParGen(m_workspace.ParGenFile()));
    // showValues blocked the device list's signal, so the layout for the loaded device is made
    // here.
    Move_GroupBoxs();
}

int TFParGen2::exec()
{
    // The values are read from the file again each time the dialog runs, so edits dropped with
    // Cancel are gone the next time. The lambda returns true.
    return execAfter([this] {
        FormShow();
        return true;
    });
}

bool TFParGen2::Controllo_Dati() const
{
    // Nothing is range-checked here: the image builder takes the low byte
    // where the device stores a byte.
    return true;
}

void TFParGen2::Btn_OKClick()
{
    // Saving happens inside the lambda given to acceptAfter; a false from Controllo_Dati would
    // return before saveParGen wrote anything.
    acceptAfter([this] {
        if (!Controllo_Dati())
            return false;
        saveParGen(m_workspace.ParGenFile(), collectValues());
        return true;
    });
}

std::array<QLineEdit *, 12> TFParGen2::addressChain() const
{
    // This order sets where "." jumps: the four IP bytes, then the mask, then the gateway.
    return { E_Ethernet_IP[0], E_Ethernet_IP[1], E_Ethernet_IP[2], E_Ethernet_IP[3], E_Ethernet_SM[0], E_Ethernet_SM[1],
        E_Ethernet_SM[2], E_Ethernet_SM[3], E_Ethernet_GAT[0], E_Ethernet_GAT[1], E_Ethernet_GAT[2],
        E_Ethernet_GAT[3] };
}

bool TFParGen2::E_Ethernet_KeyPress(QLineEdit *field, QChar key)
{
    // Every key other than "." returns false, so the field handles it normally.
    if (key != u'.')
        return false;
    const auto chain = addressChain();
    const auto it = std::find(chain.begin(), chain.end(), field);
    // A line edit that is not an address field gets its "." as ordinary text.
    if (it == chain.end())
        return false;
    // The "." is swallowed even in the last gateway field, or when the next field is hidden or
    // disabled, so no address field ever receives a "." typed into it. For example, typing "192."
    // in the first IP field leaves 192 there and moves to the second field.
    if (it + 1 != chain.end()) {
        QLineEdit *next = *(it + 1);
        if (next->isVisible() && next->isEnabled()) {
            CPG->ensureWidgetVisible(next);
            // As with Tab: the next field's text is selected, so typing replaces it.
            next->setFocus(Qt::TabFocusReason);
        }
    }
    return true;
}

bool TFParGen2::FormMouseWheel(const QPoint &globalPos, int delta)
{
    // The viewport's rectangle in screen coordinates, so a pointer over any child inside the group
    // is matched.
    const QRect group(CPG->viewport()->mapToGlobal(QPoint(0, 0)), CPG->viewport()->size());
    if (!group.contains(globalPos))
        return false;
    // With 3 lines per notch and LineStep 8, one notch scrolls 24 pixels. A positive delta,
    // rolling away from the user, scrolls up. With a setting below 1 the wheel event is swallowed
    // without scrolling.
    const int lines = QApplication::wheelScrollLines();
    if (lines >= 1)
        CPG->scrollLines(delta > 0 ? lines : -lines);
    return true;
}

bool TFParGen2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        if (auto *field = qobject_cast<QLineEdit *>(watched)) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            // Only keys that produce exactly one character are passed on; keys that produce no
            // text, such as arrows, go to the field.
            if (text.size() == 1 && E_Ethernet_KeyPress(field, text[0]))
                return true;
        }
    } else if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const int delta = wheel->angleDelta().y();
        // Horizontal-only wheel events (vertical delta 0) and events outside the group go on to
        // normal handling.
        if (delta != 0 && FormMouseWheel(wheel->globalPosition().toPoint(), delta))
            return true;
    }
    return DialogFrame::eventFilter(watched, event);
}

} // namespace mw
