/*
 * Imports CAN messages from a DBC file into a frame table. exec first asks for a file and loadFile
 * reads it into m_dbc, listing one checkable row per message; only then is the dialog shown. Each
 * row stores its message's index in m_dbc, which OK uses to build the chosen list for importDbc.
 * OK also records the appended rows and shows a summary before accepting. The indices stay
 * meaningful only while m_dbc holds the file they were listed from.
 */
#include "dbc/TFImportDbc.h"

#include "AppError.h"
#include "dbc/DbcImport.h"
#include "frames/FrameDbcImport.h"
#include "frames/FrameTable.h"
#include "localization/StringTable.h"
#include "shell/AppContext.h"
#include "shell/Prompter.h"
#include "widgets/ImageButton.h"
#include "workspace/Workspace.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QTreeWidget>

namespace mw {

namespace {

constexpr int Margin = 8;
// The message's index in the file.
constexpr int MessageRole = Qt::UserRole + 1;

// ColumnCount stays last so that it equals the number of columns before it.
enum Column { ColId, ColType, ColDlc, ColName, ColNote, ColumnCount };

} // namespace

TFImportDbc::TFImportDbc(
    AppContext &context, FrameTable &table, const QString &parGenFile, const QString &mappingFile, QWidget *parent)
    : DialogFrame(context, parent)
    , m_table(table)
    , m_parGenFile(parGenFile)
    , m_mappingFile(mappingFile)
{
    setObjectName(QStringLiteral("TFImportDbc"));
    setClientSize(QSize(760, 440), true, QSize(480, 320));

    L_File = new QLabel(this);
    L_File->setObjectName(QStringLiteral("L_File"));
    L_File->setTextFormat(Qt::PlainText);
    LV_Messages = new QTreeWidget(this);
    LV_Messages->setObjectName(QStringLiteral("LV_Messages"));
    LV_Messages->setColumnCount(ColumnCount);
    LV_Messages->setRootIsDecorated(false);
    LV_Messages->setUniformRowHeights(true);
    LV_Messages->setColumnWidth(ColId, 110);
    LV_Messages->setColumnWidth(ColType, 60);
    LV_Messages->setColumnWidth(ColDlc, 40);
    LV_Messages->setColumnWidth(ColName, 180);
    L_File->setBuddy(LV_Messages);

    CB_MapSignals = new QCheckBox(this);
    CB_MapSignals->setObjectName(QStringLiteral("CB_MapSignals"));
    L_StartIndex = new QLabel(this);
    L_StartIndex->setObjectName(QStringLiteral("L_StartIndex"));
    SE_StartIndex = new QSpinBox(this);
    SE_StartIndex->setObjectName(QStringLiteral("SE_StartIndex"));
    SE_StartIndex->setRange(0, 65535);
    // Starts disabled; the toggled connection below enables it exactly while CB_MapSignals is
    // ticked.
    SE_StartIndex->setEnabled(false);
    L_StartIndex->setBuddy(SE_StartIndex);
    connect(CB_MapSignals, &QCheckBox::toggled, SE_StartIndex, &QWidget::setEnabled);

    placeButtons(Margin, Margin + ButtonWidth + Margin);
    connect(Btn_OK, &QAbstractButton::clicked, this, &TFImportDbc::Btn_OKClick);

    setTabOrder(LV_Messages, CB_MapSignals);
    setTabOrder(CB_MapSignals, SE_StartIndex);
    setTabOrder(SE_StartIndex, Btn_OK);
    setTabOrder(Btn_OK, Btn_Cancel);

    // Texts are filled before the first layout. layoutClient runs last, once every widget it
    // positions exists.
    Set_Lang();
    layoutClient();
}

void TFImportDbc::Set_Lang()
{
    setWindowTitle(m_strings[Txt::DbcTitle]);
    setDescription(m_strings[Txt::DbcDescription]);
    Btn_OK->setText(m_strings[Txt::DbcOk]);
    Btn_Cancel->setText(m_strings[Txt::DbcCancel]);
    Btn_OK->setAccessibleName(Btn_OK->text());
    Btn_Cancel->setAccessibleName(Btn_Cancel->text());
    LV_Messages->setHeaderLabels({ m_strings[Txt::DbcColumnIdentifier], m_strings[Txt::DbcColumnType],
        m_strings[Txt::DbcColumnDlc], m_strings[Txt::DbcColumnName], m_strings[Txt::DbcColumnNotImportable] });
    // Once loadFile has put the file's path into the label, a language change leaves that text as
    // it is.
    if (L_File->text().isEmpty())
        L_File->setText(m_strings[Txt::DbcMessagesCaption]);
    LV_Messages->setAccessibleName(m_strings[Txt::DbcMessages]);
    CB_MapSignals->setText(m_strings[Txt::DbcMapSignals]);
    CB_MapSignals->setAccessibleName(CB_MapSignals->text());
    CB_MapSignals->setAccessibleDescription(m_strings[Txt::DbcMapSignalsHint]);
    L_StartIndex->setText(m_strings[Txt::DbcStartIndexCaption]);
    SE_StartIndex->setAccessibleName(m_strings[Txt::DbcStartIndex]);
    SE_StartIndex->setAccessibleDescription(m_strings[Txt::DbcStartIndexHint]);
}

void TFImportDbc::layoutClient()
{
    // The file label sits at the top, the options row sits 26 px above `bottom`, and the list
    // fills the gap with a Margin above the options. For example, with y = 60 after the label and
    // bottom = 400, the list gets 400 - 26 - 8 - 60 = 306 px.
    const int width = this->width() - 2 * Margin;
    const int bottom = P_Button->y() - Margin;
    int y = TitleHeight + Margin;
    L_File->setGeometry(Margin, y, width, 20);
    y += 22;
    const int optionsHeight = 26;
    LV_Messages->setGeometry(Margin, y, width, bottom - optionsHeight - Margin - y);
    const int optionsTop = bottom - optionsHeight;
    CB_MapSignals->setGeometry(Margin, optionsTop, 240, optionsHeight);
    L_StartIndex->setGeometry(Margin + 250, optionsTop, 90, optionsHeight);
    SE_StartIndex->setGeometry(Margin + 345, optionsTop, 90, optionsHeight);
}

int TFImportDbc::exec()
{
    const QString path
        = m_prompter.openFile(m_strings[Txt::DbcImportButton], m_workspace.ProjectDir, m_strings[Txt::DbcFilter]);
    // An empty path means the file prompt was cancelled. loadFile shows its own error, so in both
    // cases the dialog is never shown and the result is Rejected.
    if (path.isEmpty() || !loadFile(path)) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return DialogFrame::exec();
}

bool TFImportDbc::loadFile(const QString &path)
{
    if (!showingErrors(m_prompter, m_strings, [&] { m_dbc = readDbcFile(path); }))
        return false;
    // A readable file with no messages is refused here, so the dialog never opens with an empty
    // list.
    if (m_dbc.messages.isEmpty()) {
        m_prompter.error(m_strings[Txt::DbcNoMessage].arg(QDir::toNativeSeparators(path)));
        return false;
    }
    L_File->setText(m_strings[Txt::DbcMessagesOf].arg(QDir::toNativeSeparators(path)));
    // Clearing first keeps a second load from adding its rows after the previous file's.
    LV_Messages->clear();
    auto addRow = [&](const DbcMessage &message, int index) {
        auto *item = new QTreeWidgetItem(LV_Messages);
        item->setText(ColId, message.idText());
        item->setText(ColType, m_strings[message.extended ? Txt::DbcType29Bit : Txt::DbcType11Bit]);
        item->setText(ColDlc, QString::number(message.dlc));
        item->setText(ColName, message.name);
        const QString refusal = m_strings.say(message.refusal);
        item->setText(ColNote, refusal);
        item->setToolTip(ColNote, refusal);
        item->setData(ColId, MessageRole, index);
        // Usable messages start ticked. Unusable ones lack ItemIsEnabled, so they cannot be
        // ticked, but they stay selectable so their note can be read.
        if (message.usable()) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(ColId, Qt::Checked);
        } else {
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(ColId, Qt::Unchecked);
        }
    };
    for (qsizetype m = 0; m < m_dbc.messages.size(); ++m)
        addRow(m_dbc.messages[m], int(m));
    if (LV_Messages->topLevelItemCount() > 0)
        LV_Messages->setCurrentItem(LV_Messages->topLevelItem(0));
    return true;
}

void TFImportDbc::Btn_OKClick()
{
    // The ticked messages, and the refused ones so that the summary says why.
    QList<qsizetype> chosen;
    for (int i = 0; i < LV_Messages->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = LV_Messages->topLevelItem(i);
        const int message = item->data(ColId, MessageRole).toInt();
        // Unusable messages are always passed so that importDbc can report them as skipped; usable
        // ones only when ticked. For example, with message 0 ticked, 1 unticked and 2 unusable,
        // `chosen` is {0, 2}.
        if (!m_dbc.messages.at(message).usable() || item->checkState(ColId) == Qt::Checked)
            chosen.append(message);
    }
    const bool mapSignals = CB_MapSignals->isChecked();
    DbcImportResult result;
    if (!showingErrors(m_prompter, m_strings, [&] {
            // A start index of -1 tells importDbc not to propose registers; otherwise the spin box
            // value (0 to 65535) is used.
            result = importDbc(
                m_table, m_dbc, chosen, mapSignals ? SE_StartIndex->value() : -1, m_parGenFile, m_mappingFile);
        }))
        return;
    // When the import fails, showingErrors has already returned false and the dialog stays open
    // with m_appended unchanged.
    m_appended = result.positions;

    // The summary is built in order: the appended count, the proposed register count (only when
    // mapping), the nothing-saved note, then one line per skipped message.
    QString summary = m_strings[Txt::DbcFramesAppended].arg(m_appended.size());
    if (mapSignals)
        summary += m_strings[Txt::DbcRegistersProposed].arg(result.signalPlan.registers.size());
    summary += m_strings[Txt::DbcNothingSaved];
    const QList<Phrase> skipped = result.skipped();
    if (!skipped.isEmpty()) {
        summary += QStringLiteral("\n\n") + m_strings[Txt::DbcSkipped];
        for (const Phrase &line : skipped)
            summary += u'\n' + m_strings.say(line);
    }
    m_prompter.information(summary);
    accept();
}

} // namespace mw
