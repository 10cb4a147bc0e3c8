/*
 * Imports CANopen PDOs from an EDS/DCF file into a frame table whose direction decides which side
 * of the device is listed. exec asks for a file, and loadFile reads it and checks that its PDOs
 * resolve for node 1. refreshPdos then lists the matching PDOs, resolved with the first typed node
 * id, and keeps ticks across re-lists. OK gathers the node ids, the ticked and non-importable PDO
 * numbers, the register start and the NMT period into EdsImportOptions. It then calls importEds
 * with this table on the matching side. transmitTable drives the texts, which PDOs appear and
 * whether the NMT controls show.
 */
#include "eds/TFImportEds.h"

#include "AppError.h"
#include "eds/EdsImport.h"
#include "eds/EdsPdo.h"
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
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

namespace mw {

namespace {

constexpr int EdsMargin = 8;
// The PDO's number in its side.
constexpr int EdsPdoRole = Qt::UserRole + 1;

enum EdsColumn {
    EdsColPdo,
    EdsColCobId,
    EdsColType,
    EdsColBytes,
    EdsColTransmission,
    EdsColObjects,
    EdsColNote,
    EdsColCount
};

} // namespace

TFImportEds::TFImportEds(
    AppContext &context, FrameTable &table, const QString &parGenFile, const QString &mappingFile, QWidget *parent)
    : DialogFrame(context, parent)
    , m_table(table)
    , m_parGenFile(parGenFile)
    , m_mappingFile(mappingFile)
{
    setObjectName(QStringLiteral("TFImportEds"));
    setClientSize(QSize(820, 460), true, QSize(560, 340));

    L_File = new QLabel(this);
    L_File->setObjectName(QStringLiteral("L_File"));
    L_File->setTextFormat(Qt::PlainText);
    LV_Pdos = new QTreeWidget(this);
    LV_Pdos->setObjectName(QStringLiteral("LV_Pdos"));
    LV_Pdos->setColumnCount(EdsColCount);
    LV_Pdos->setRootIsDecorated(false);
    LV_Pdos->setUniformRowHeights(true);
    LV_Pdos->setColumnWidth(EdsColPdo, 80);
    LV_Pdos->setColumnWidth(EdsColCobId, 90);
    LV_Pdos->setColumnWidth(EdsColType, 55);
    LV_Pdos->setColumnWidth(EdsColBytes, 45);
    LV_Pdos->setColumnWidth(EdsColTransmission, 120);
    LV_Pdos->setColumnWidth(EdsColObjects, 250);
    L_File->setBuddy(LV_Pdos);

    L_Nodes = new QLabel(this);
    L_Nodes->setObjectName(QStringLiteral("L_Nodes"));
    E_Nodes = new QLineEdit(this);
    E_Nodes->setObjectName(QStringLiteral("E_Nodes"));
    // A file that names a commissioned node replaces this default in loadFile.
    E_Nodes->setText(QStringLiteral("1"));
    L_Nodes->setBuddy(E_Nodes);
    // COB-IDs depend on the node id, so finishing an edit re-lists the PDOs with the new first
    // node.
    connect(E_Nodes, &QLineEdit::editingFinished, this, &TFImportEds::refreshPdos);

    CB_MapRegisters = new QCheckBox(this);
    CB_MapRegisters->setObjectName(QStringLiteral("CB_MapRegisters"));
    L_StartIndex = new QLabel(this);
    L_StartIndex->setObjectName(QStringLiteral("L_StartIndex"));
    SE_StartIndex = new QSpinBox(this);
    SE_StartIndex->setObjectName(QStringLiteral("SE_StartIndex"));
    SE_StartIndex->setRange(0, 65535);
    SE_StartIndex->setEnabled(false);
    L_StartIndex->setBuddy(SE_StartIndex);
    connect(CB_MapRegisters, &QCheckBox::toggled, SE_StartIndex, &QWidget::setEnabled);

    // The NMT start is a transmit frame: only that table offers it, on by default.
    CB_NmtStart = new QCheckBox(this);
    CB_NmtStart->setObjectName(QStringLiteral("CB_NmtStart"));
    // Both NMT controls are hidden in a receive table. OK also checks transmitTable, so a receive
    // table never sends an NMT period whatever the check box holds.
    CB_NmtStart->setChecked(transmitTable());
    SE_NmtPeriod = new QSpinBox(this);
    SE_NmtPeriod->setObjectName(QStringLiteral("SE_NmtPeriod"));
    // The period is in milliseconds (Set_Lang adds the " ms" suffix), from 1 to 100000000,
    // starting at 1000.
    SE_NmtPeriod->setRange(1, 100000000);
    SE_NmtPeriod->setValue(1000);
    connect(CB_NmtStart, &QCheckBox::toggled, SE_NmtPeriod, &QWidget::setEnabled);
    CB_NmtStart->setVisible(transmitTable());
    SE_NmtPeriod->setVisible(transmitTable());

    placeButtons(EdsMargin, EdsMargin + ButtonWidth + EdsMargin);
    connect(Btn_OK, &QAbstractButton::clicked, this, &TFImportEds::Btn_OKClick);

    setTabOrder(LV_Pdos, E_Nodes);
    setTabOrder(E_Nodes, CB_MapRegisters);
    setTabOrder(CB_MapRegisters, SE_StartIndex);
    setTabOrder(SE_StartIndex, CB_NmtStart);
    setTabOrder(CB_NmtStart, SE_NmtPeriod);
    setTabOrder(SE_NmtPeriod, Btn_OK);
    setTabOrder(Btn_OK, Btn_Cancel);

    Set_Lang();
    layoutClient();
}

bool TFImportEds::transmitTable() const
{
    // The direction is read from the table on every call rather than stored, so it always matches
    // the table's current layout.
    return m_table.layout().direction == Direction::Transmit;
}

void TFImportEds::Set_Lang()
{
    setWindowTitle(m_strings[Txt::EdsTitle]);
    setDescription(m_strings[transmitTable() ? Txt::EdsDescriptionTransmit : Txt::EdsDescriptionReceive]);
    Btn_OK->setText(m_strings[Txt::DbcOk]);
    Btn_Cancel->setText(m_strings[Txt::DbcCancel]);
    Btn_OK->setAccessibleName(Btn_OK->text());
    Btn_Cancel->setAccessibleName(Btn_Cancel->text());
    LV_Pdos->setHeaderLabels({ m_strings[Txt::EdsColumnPdo], m_strings[Txt::EdsColumnCobId],
        m_strings[Txt::DbcColumnType], m_strings[Txt::EdsColumnBytes], m_strings[Txt::EdsColumnTransmission],
        m_strings[Txt::EdsColumnObjects], m_strings[Txt::DbcColumnNotImportable] });
    // The caption is rebuilt from m_path and the device name on every language change, so it
    // follows the language even after a file is loaded.
    if (m_path.isEmpty())
        L_File->setText(m_strings[Txt::EdsPdosCaption]);
    else
        L_File->setText(m_strings[Txt::EdsPdosOf].arg(QDir::toNativeSeparators(m_path), m_eds.deviceName()));
    LV_Pdos->setAccessibleName(m_strings[Txt::EdsPdos]);
    L_Nodes->setText(m_strings[Txt::EdsNodesCaption]);
    E_Nodes->setAccessibleName(m_strings[Txt::EdsNodes]);
    E_Nodes->setAccessibleDescription(m_strings[Txt::EdsNodesHint]);
    E_Nodes->setToolTip(m_strings[Txt::EdsNodesHint]);
    CB_MapRegisters->setText(m_strings[Txt::EdsMapRegisters]);
    CB_MapRegisters->setAccessibleName(CB_MapRegisters->text());
    CB_MapRegisters->setAccessibleDescription(m_strings[Txt::EdsMapRegistersHint]);
    L_StartIndex->setText(m_strings[Txt::DbcStartIndexCaption]);
    SE_StartIndex->setAccessibleName(m_strings[Txt::DbcStartIndex]);
    SE_StartIndex->setAccessibleDescription(m_strings[Txt::DbcStartIndexHint]);
    CB_NmtStart->setText(m_strings[Txt::EdsNmtStart]);
    CB_NmtStart->setAccessibleName(CB_NmtStart->text());
    CB_NmtStart->setAccessibleDescription(m_strings[Txt::EdsNmtStartHint]);
    CB_NmtStart->setToolTip(m_strings[Txt::EdsNmtStartHint]);
    SE_NmtPeriod->setSuffix(QStringLiteral(" ms"));
    SE_NmtPeriod->setAccessibleName(m_strings[Txt::EdsNmtPeriod]);
    // A re-list puts the transmission texts and notes into the new language while refreshPdos
    // keeps the ticks.
    if (!m_path.isEmpty())
        refreshPdos();
}

void TFImportEds::layoutClient()
{
    const int width = this->width() - 2 * EdsMargin;
    const int bottom = P_Button->y() - EdsMargin;
    int y = TitleHeight + EdsMargin;
    L_File->setGeometry(EdsMargin, y, width, 20);
    y += 22;
    const int rowHeight = 26;
    // The list leaves room for two 26 px rows below it: node ids, then options. For example, with
    // y = 60 and bottom = 400, its height is 400 - 52 - 8 - 60 = 280.
    LV_Pdos->setGeometry(EdsMargin, y, width, bottom - 2 * rowHeight - EdsMargin - y);
    const int nodesTop = bottom - 2 * rowHeight;
    L_Nodes->setGeometry(EdsMargin, nodesTop, 90, rowHeight);
    // The +2 / -4 offsets centre the 22 px edit vertically in its 26 px row; the spin boxes below
    // use the same offsets.
    E_Nodes->setGeometry(EdsMargin + 95, nodesTop + 2, 160, rowHeight - 4);
    const int optionsTop = bottom - rowHeight;
    CB_MapRegisters->setGeometry(EdsMargin, optionsTop, 250, rowHeight);
    L_StartIndex->setGeometry(EdsMargin + 255, optionsTop, 90, rowHeight);
    SE_StartIndex->setGeometry(EdsMargin + 350, optionsTop + 2, 90, rowHeight - 4);
    CB_NmtStart->setGeometry(EdsMargin + 470, optionsTop, 190, rowHeight);
    SE_NmtPeriod->setGeometry(EdsMargin + 665, optionsTop + 2, 120, rowHeight - 4);
}

int TFImportEds::exec()
{
    const QString path
        = m_prompter.openFile(m_strings[Txt::EdsImportButton], m_workspace.ProjectDir, m_strings[Txt::EdsFilter]);
    if (path.isEmpty() || !loadFile(path)) {
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return DialogFrame::exec();
}

bool TFImportEds::loadFile(const QString &path)
{
    // The file is read into a local first, so a failed read or resolve leaves m_eds and m_path as
    // they were. Resolving for node 1 only tests the file; its result is discarded.
    EdsFile eds;
    if (!showingErrors(m_prompter, m_strings, [&] {
            eds = readEdsFile(path);
            // A file whose PDOs cannot be read for any node is refused now, not at OK.
            resolveEdsPdos(eds, 1);
        }))
        return false;
    m_eds = eds;
    m_path = path;
    // Only a positive commissioned node replaces the typed ids; otherwise the field keeps its
    // text.
    if (const int node = m_eds.commissionedNode(); node > 0)
        E_Nodes->setText(QString::number(node));
    L_File->setText(m_strings[Txt::EdsPdosOf].arg(QDir::toNativeSeparators(m_path), m_eds.deviceName()));
    refreshPdos();
    return true;
}

QList<int> TFImportEds::nodes() const
{
    return parseEdsNodeIds(E_Nodes->text()).nodes;
}

void TFImportEds::refreshPdos()
{
    if (m_path.isEmpty())
        return;
    const QList<int> typed = nodes();
    // Only the first typed id is used to list the PDOs. An empty or invalid entry falls back to
    // node 1, so the list still shows.
    const int node = typed.isEmpty() ? 1 : typed.first();
    // The ticks survive a change of the node ids.
    QHash<int, Qt::CheckState> ticked;
    for (int i = 0; i < LV_Pdos->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = LV_Pdos->topLevelItem(i);
        ticked.insert(item->data(EdsColPdo, EdsPdoRole).toInt(), item->checkState(EdsColPdo));
    }
    EdsPdoSet set;
    // When resolving fails, the error is shown and the old rows stay, because the list is cleared
    // only after this succeeds.
    if (!showingErrors(m_prompter, m_strings, [&] { set = resolveEdsPdos(m_eds, node); }))
        return;
    LV_Pdos->clear();
    // PDOs the device transmits belong in a receive table and the ones it receives in a transmit
    // table; all others are left out.
    const bool deviceTransmits = !transmitTable();
    for (const EdsPdo &pdo : std::as_const(set.pdos)) {
        if (pdo.deviceTransmits != deviceTransmits)
            continue;
        auto *item = new QTreeWidgetItem(LV_Pdos);
        item->setText(EdsColPdo, pdo.name());
        item->setData(EdsColPdo, EdsPdoRole, pdo.number);
        item->setText(EdsColCobId, pdo.idText());
        item->setText(EdsColType, m_strings[pdo.extended ? Txt::DbcType29Bit : Txt::DbcType11Bit]);
        item->setText(EdsColBytes, pdo.usable() ? QString::number(pdo.dimension()) : QString());
        // A PDO is classed as synchronous first, then event-driven, and anything else as remote;
        // its raw transmissionType fills the text's argument.
        const Txt transmission = pdo.synchronous() ? Txt::EdsTransmissionSync
            : pdo.eventDriven()                    ? Txt::EdsTransmissionEvent
                                                   : Txt::EdsTransmissionRemote;
        item->setText(EdsColTransmission, m_strings[transmission].arg(pdo.transmissionType));
        QStringList objects;
        for (const EdsMappedObject &object : pdo.objects)
            objects << object.describe();
        item->setText(EdsColObjects, objects.join(QStringLiteral("; ")));
        item->setToolTip(EdsColObjects, objects.join(u'\n'));
        QString note;
        // An unusable PDO shows its refusal. A usable synchronous one is listed with a needs-sync
        // note but cannot be imported, so it gets no ItemIsEnabled.
        if (!pdo.usable())
            note = m_strings.say(pdo.refusal);
        else if (pdo.synchronous())
            note = m_strings[Txt::EdsNeedsSync];
        item->setText(EdsColNote, note);
        item->setToolTip(EdsColNote, note);
        const bool importable = pdo.usable() && !pdo.synchronous();
        item->setFlags(importable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                                  : Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // An importable PDO gets back its earlier tick, or Checked when new; all others are forced
        // to Unchecked.
        item->setCheckState(EdsColPdo, importable ? ticked.value(pdo.number, Qt::Checked) : Qt::Unchecked);
    }
    if (LV_Pdos->topLevelItemCount() > 0)
        LV_Pdos->setCurrentItem(LV_Pdos->topLevelItem(0));
}

void TFImportEds::Btn_OKClick()
{
    EdsImportOptions options;
    options.nodes = nodes();
    // Invalid node ids stop OK with an error and put the focus back on the field, and the dialog
    // stays open.
    if (options.nodes.isEmpty()) {
        m_prompter.error(m_strings[Txt::EdsBadNodes].arg(E_Nodes->text()));
        E_Nodes->setFocus();
        return;
    }
    // The ticked PDOs, and those that cannot be imported so that the summary says why.
    const bool deviceTransmits = !transmitTable();
    for (int i = 0; i < LV_Pdos->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = LV_Pdos->topLevelItem(i);
        // Disabled rows, the unusable or synchronous ones, are always sent so that the summary can
        // say why they were not imported.
        if (item->checkState(EdsColPdo) == Qt::Checked || !(item->flags() & Qt::ItemIsEnabled))
            options.pdos.append({ deviceTransmits, item->data(EdsColPdo, EdsPdoRole).toInt() });
    }
    // This ensures options.pdos is never empty when importEds runs: a lone PDO number 0 goes in
    // when no row qualified.
    if (options.pdos.isEmpty())
        options.pdos.append({ deviceTransmits, 0 }); // none: the NMT start alone
    options.startIndex = CB_MapRegisters->isChecked() ? SE_StartIndex->value() : -1;
    // -1 means no NMT start frame: in a receive table, or when its box is not ticked.
    options.nmtStartMs = transmitTable() && CB_NmtStart->isChecked() ? SE_NmtPeriod->value() : -1;
    const EdsImportTable here { &m_table, m_mappingFile };
    EdsImportResult result;
    if (!showingErrors(m_prompter, m_strings, [&] {
            // The table goes to the side matching its direction, and the other side is left empty.
            result = transmitTable() ? importEds(m_eds, options, {}, here, m_parGenFile)
                                     : importEds(m_eds, options, here, {}, m_parGenFile);
        }))
        return;
    // m_appended is replaced only after a successful import, in the order of result.frames.
    m_appended.clear();
    for (const EdsImportResult::Frame &frame : std::as_const(result.frames))
        m_appended.append(frame.position);
    QStringList lines;
    for (const Phrase &line : result.summary())
        lines << m_strings.say(line);
    // A blank line separates the import summary from the nothing-saved note.
    lines << QString() << m_strings[Txt::EdsNothingSaved];
    m_prompter.information(lines.join(u'\n'));
    accept();
}

} // namespace mw
