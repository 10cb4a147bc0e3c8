/*
 * Asks for export settings: one of three formats, where the connection comes from (the
 * configuration, a TCP host and port, or an RTU device), and whether to join 32-bit values.
 * showChoice puts an ExportChoice into the widgets and collectChoice reads one back. Btn_OKClick
 * accepts only when the chosen TCP host or RTU device is not empty after trimming. kindChanged
 * enables only the fields of the checked connection kind.
 */
#include "report/TFExport.h"

#include "live/ModbusEndpoint.h"
#include "localization/StringTable.h"
#include "shell/Prompter.h"
#include "widgets/ImageButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

namespace mw {

namespace {

// Client width, and the x where every input field starts.
constexpr int ExportWidth = 520;
constexpr int ExportFieldLeft = 170;

} // namespace

TFExport::TFExport(AppContext &context, QWidget *parent)
    : DialogFrame(context, parent)
{
    setObjectName(QStringLiteral("TFExport"));
    setClientSize(QSize(ExportWidth, 484), false);

    L_Format = new QLabel(this);
    L_Format->setObjectName(QStringLiteral("L_Format"));
    L_Format->move(16, TitleHeight + 15);
    CB_Format = new QComboBox(this);
    CB_Format->setObjectName(QStringLiteral("CB_Format"));
    CB_Format->setGeometry(ExportFieldLeft, TitleHeight + 12, ExportWidth - ExportFieldLeft - 16, 22);

    L_Connection = new QLabel(this);
    L_Connection->setObjectName(QStringLiteral("L_Connection"));
    L_Connection->move(16, TitleHeight + 50);
    RB_Configuration = new QRadioButton(this);
    RB_Configuration->setObjectName(QStringLiteral("RB_Configuration"));
    RB_Configuration->move(16, TitleHeight + 74);
    L_Configured = new QLabel(this);
    L_Configured->setObjectName(QStringLiteral("L_Configured"));
    L_Configured->setWordWrap(true);
    L_Configured->setGeometry(36, TitleHeight + 98, ExportWidth - 36 - 16, 32);

    RB_Tcp = new QRadioButton(this);
    RB_Tcp->setObjectName(QStringLiteral("RB_Tcp"));
    RB_Tcp->move(16, TitleHeight + 136);
    L_Host = new QLabel(this);
    L_Host->setObjectName(QStringLiteral("L_Host"));
    L_Host->move(36, TitleHeight + 166);
    E_Host = new QLineEdit(this);
    E_Host->setObjectName(QStringLiteral("E_Host"));
    E_Host->setGeometry(ExportFieldLeft, TitleHeight + 163, ExportWidth - ExportFieldLeft - 16, 21);
    L_Port = new QLabel(this);
    L_Port->setObjectName(QStringLiteral("L_Port"));
    L_Port->move(36, TitleHeight + 194);
    SE_Port = new QSpinBox(this);
    SE_Port->setObjectName(QStringLiteral("SE_Port"));
    // The range fits the quint16 cast in collectChoice.
    SE_Port->setRange(1, 65535);
    SE_Port->setGeometry(ExportFieldLeft, TitleHeight + 191, 90, 21);

    RB_Rtu = new QRadioButton(this);
    RB_Rtu->setObjectName(QStringLiteral("RB_Rtu"));
    RB_Rtu->move(16, TitleHeight + 226);
    L_Device = new QLabel(this);
    L_Device->setObjectName(QStringLiteral("L_Device"));
    L_Device->move(36, TitleHeight + 256);
    E_Device = new QLineEdit(this);
    E_Device->setObjectName(QStringLiteral("E_Device"));
    E_Device->setGeometry(ExportFieldLeft, TitleHeight + 253, ExportWidth - ExportFieldLeft - 16, 21);

    CB_Join_32 = new QCheckBox(this);
    CB_Join_32->setObjectName(QStringLiteral("CB_Join_32"));
    CB_Join_32->move(16, TitleHeight + 292);
    L_Join_32 = new QLabel(this);
    L_Join_32->setObjectName(QStringLiteral("L_Join_32"));
    L_Join_32->setWordWrap(true);
    L_Join_32->setGeometry(36, TitleHeight + 314, ExportWidth - 36 - 16, 54);

    // Both buttons sit at the right edge, 8 px apart. With ButtonWidth w, the first is at 520 − 2w
    // − 24 and ends at 520 − w − 24, 8 px before the second at 520 − w − 16.
    placeButtons(ExportWidth - 2 * DialogFrame::ButtonWidth - 24, ExportWidth - DialogFrame::ButtonWidth - 16);
    connect(Btn_OK, &QAbstractButton::clicked, this, &TFExport::Btn_OKClick);
    // toggled fires for the radio turned off and the one turned on; kindChanged reads the current
    // state, so running twice is harmless.
    for (QRadioButton *button : { RB_Configuration, RB_Tcp, RB_Rtu })
        connect(button, &QRadioButton::toggled, this, &TFExport::kindChanged);

    Set_Lang();
    // A default ExportChoice and no configuration text set the starting state.
    showChoice(ExportChoice(), QString());
}

void TFExport::Set_Lang()
{
    setWindowTitle(m_strings[Txt::ExportTitle]);
    setDescription(m_strings[Txt::ExportDescription]);
    L_Format->setText(m_strings[Txt::ExportFormatCaption]);
    L_Format->adjustSize();
    CB_Format->setAccessibleName(m_strings[Txt::ExportFormatName]);
    // Refilling the list on a language change keeps the chosen index. max(0) covers the first
    // call, when the empty list reports −1. The order must match ExportFormat, since showChoice
    // and collectChoice use the index as that value.
    const int format = std::max(0, CB_Format->currentIndex());
    CB_Format->clear();
    CB_Format->addItems(
        { m_strings[Txt::ExportFormatCsv], m_strings[Txt::ExportFormatNodeRed], m_strings[Txt::ExportFormatJson] });
    CB_Format->setCurrentIndex(format);
    L_Connection->setText(m_strings[Txt::ExportConnectionCaption]);
    L_Connection->adjustSize();
    RB_Configuration->setText(m_strings[Txt::ExportFromConfiguration]);
    RB_Configuration->adjustSize();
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
    E_Device->setAccessibleName(m_strings[Txt::LiveDevice]);
    CB_Join_32->setText(m_strings[Txt::ExportJoin32]);
    CB_Join_32->adjustSize();
    CB_Join_32->setToolTip(m_strings[Txt::ExportJoin32Hint]);
    CB_Join_32->setAccessibleDescription(m_strings[Txt::ExportJoin32Hint]);
    // The hint shows both as the checkbox tooltip and as the wrapped text beneath it.
    L_Join_32->setText(m_strings[Txt::ExportJoin32Hint]);
    Btn_OK->setText(m_strings[Txt::ExportOk]);
    Btn_OK->setHint(m_strings[Txt::ExportOkHint]);
    Btn_Cancel->setText(m_strings[Txt::LiveCancel]);
    Btn_Cancel->setHint(m_strings[Txt::ExportCancelHint]);
}

void TFExport::showChoice(const ExportChoice &choice, const QString &configured)
{
    CB_Format->setCurrentIndex(int(choice.format));
    L_Configured->setText(configured);
    L_Configured->setAccessibleName(configured);
    // A TCP choice wins over an RTU device; with neither, the connection comes from the
    // configuration.
    if (choice.options.tcp)
        RB_Tcp->setChecked(true);
    else if (choice.options.rtuDevice)
        RB_Rtu->setChecked(true);
    else
        RB_Configuration->setChecked(true);
    // The fields are filled even for kinds not chosen; with no TCP choice the host is empty and
    // the port is DefaultTcpPort.
    const HostPort tcp = choice.options.tcp.value_or(HostPort { QString(), ModbusEndpoint::DefaultTcpPort });
    E_Host->setText(tcp.host);
    SE_Port->setValue(tcp.port);
    E_Device->setText(choice.options.rtuDevice.value_or(QString()));
    CB_Join_32->setChecked(choice.options.join32);
    kindChanged();
}

ExportChoice TFExport::collectChoice() const
{
    ExportChoice choice;
    // Clamped to 0..2, so an index of −1 becomes the first format.
    choice.format = ExportFormat(std::clamp(CB_Format->currentIndex(), 0, 2));
    choice.options.join32 = CB_Join_32->isChecked();
    // Only the checked kind fills its option; with the configuration checked both stay empty. Text
    // is trimmed, so blanks alone count as empty in Btn_OKClick.
    if (RB_Tcp->isChecked())
        choice.options.tcp = HostPort { E_Host->text().trimmed(), quint16(SE_Port->value()) };
    else if (RB_Rtu->isChecked())
        choice.options.rtuDevice = E_Device->text().trimmed();
    return choice;
}

void TFExport::Btn_OKClick()
{
    const ExportChoice choice = collectChoice();
    // An empty host or device shows an error, moves focus to that field and leaves the dialog
    // open.
    if (choice.options.tcp && choice.options.tcp->host.isEmpty()) {
        m_prompter.error(m_strings[Txt::LiveNoHost]);
        E_Host->setFocus();
        return;
    }
    if (choice.options.rtuDevice && choice.options.rtuDevice->isEmpty()) {
        m_prompter.error(m_strings[Txt::LiveNoDevice]);
        E_Device->setFocus();
        return;
    }
    accept();
}

void TFExport::kindChanged()
{
    // Disabled fields keep their text, so switching back to a kind restores what was typed.
    E_Host->setEnabled(RB_Tcp->isChecked());
    SE_Port->setEnabled(RB_Tcp->isChecked());
    E_Device->setEnabled(RB_Rtu->isChecked());
}

} // namespace mw
