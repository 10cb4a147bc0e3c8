/*
 * Shows the project's register map as two tables, the frames with one cell per byte and the
 * registers, keeps their selections in step, saves the map as a report, picture or export, and
 * runs a live connection. showMap fills both tables from a RegisterMap and keeps a copy in m_map,
 * which selection syncing, the saves, register writes and language changes use. LiveMapView is
 * built with m_map, both tables and the status label. exec goes through FormShow, which ends any
 * connection and rereads the map. connectTo and endLive start and stop reading and swap which of
 * Connect and Disconnect is enabled; done and the destructor also end the reading. m_syncing keeps
 * the two selection handlers from setting each other off.
 */
#include "report/TFRegisterMap.h"

#include "AppError.h"
#include "config/ConfigurationTerms.h"
#include "exports/ExportFormats.h"
#include "io/FileIO.h"
#include "live/ModbusPlugin.h"
#include "localization/StringTable.h"
#include "report/LiveMapView.h"
#include "report/RegisterMapReport.h"
#include "report/TFBusMonitor.h"
#include "report/TFExport.h"
#include "report/TFLiveConnect.h"
#include "report/TFWriteRegister.h"
#include "settings/ParGen.h"
#include "settings/SerialLine.h"
#include "shell/AppContext.h"
#include "shell/Prompter.h"
#include "text/HostPort.h"
#include "widgets/AppStyle.h"
#include "widgets/ImageButton.h"
#include "workspace/Workspace.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace mw {

namespace {

// Background of the findings cell of a register that has findings.
const QColor FindingColour(242, 160, 160);

QStringList registerHeaders(const StringTable &strings)
{
    // The order follows the column numbers: the eight fixed columns that showMap fills from its
    // cells array, then the live columns from ColValue on.
    return { strings[Txt::MapColumnDirection], strings[Txt::MapColumnIndex], strings[Txt::MapColumnFrame],
        strings[Txt::MapColumnCobId], strings[Txt::MapColumnHighByte], strings[Txt::MapColumnLowByte],
        strings[Txt::MapColumnSendOnWrite], strings[Txt::MapColumnFindings], strings[Txt::LiveColumnValue],
        strings[Txt::LiveColumnHex], strings[Txt::LiveColumnBytes], strings[Txt::LiveColumnLastChange],
        strings[Txt::LiveColumnRead] };
}

QString shownByte(const StringTable &strings, int part)
{
    // Part 0 means the register uses no byte there; any other number is shown as that byte.
    return part == 0 ? strings[Txt::MapNone] : strings[Txt::MapByte].arg(part);
}

QTableWidgetItem *item(const QString &text)
{
    auto *cell = new QTableWidgetItem(text);
    // Selectable but never editable; showMap clears these flags only for bytes a frame does not
    // have.
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

// A number shown as the device uses it; the file's own text, where it
// differs, in the tooltip so that the row can be found in the file.
QTableWidgetItem *numberItem(const StringTable &strings, const QString &shown, const QString &written)
{
    QTableWidgetItem *cell = item(shown);
    // A tooltip only when the file wrote the number in another form than the one shown.
    if (written != shown)
        cell->setToolTip(strings[Txt::MapAsWritten].arg(written));
    return cell;
}

// "19200 bit/s, parity even, 1 stop bit(s), slave address 7": what RTU
// takes from the configuration.
QString serialLineText(const StringTable &strings, const SerialLine &line)
{
    return strings.say(serialLineWords(line));
}

QTableWidget *makeTable(QWidget *parent, const char *name, int columns)
{
    // No row numbers and no editing; the row height is one line of text plus 6 pixels, kept
    // because word wrap is off.
    auto *table = new QTableWidget(0, columns, parent);
    table->setObjectName(QString::fromLatin1(name));
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    return table;
}

} // namespace

TFRegisterMap::TFRegisterMap(AppContext &context, QWidget *parent)
    : DialogFrame(context, parent)
{
    setObjectName(QStringLiteral("TFRegisterMap"));
    setClientSize(QSize(1000, 600), true, QSize(800, 420));

    L_Frames = new QLabel(this);
    L_Frames->setObjectName(QStringLiteral("L_Frames"));
    L_Registers = new QLabel(this);
    L_Registers->setObjectName(QStringLiteral("L_Registers"));
    TW_Frames = makeTable(this, "TW_Frames", FrameColumns);
    // Frame cells are selected one by one, several at once, because registerSelected marks every
    // byte a register uses, possibly in several frames; registers are selected one whole row at a
    // time.
    TW_Frames->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TW_Frames->setSelectionBehavior(QAbstractItemView::SelectItems);
    TW_Registers = makeTable(this, "TW_Registers", RegisterColumns);
    TW_Registers->setSelectionMode(QAbstractItemView::SingleSelection);
    TW_Registers->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The live columns stand right after the index, where the eye is; the
    // findings, often long, stay last.
    QHeaderView *header = TW_Registers->horizontalHeader();
    // Logical column numbers stay as they are; only the view moves. Five live columns from
    // ColValue end at visual places 2 to 6, right after direction and index.
    for (int column = ColValue; column < RegisterColumns; ++column)
        header->moveSection(header->visualIndex(column), 2 + column - ColValue);
    // After the moves, the last visual section is the findings column, so that is the one that
    // stretches.
    header->setStretchLastSection(true);
    L_Live_Status = new QLabel(this);
    L_Live_Status->setObjectName(QStringLiteral("L_Live_Status"));
    m_live = std::make_unique<LiveMapView>(m_map, TW_Registers, TW_Frames, L_Live_Status, m_strings);
    // Live columns stay hidden until a connection is running and showMap shows them.
    m_live->setColumnsShown(false);
    connect(m_live.get(), &LiveMapView::written, this, &TFRegisterMap::liveWritten);

    Btn_Save_Report = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, P_Button);
    Btn_Save_Report->setObjectName(QStringLiteral("Btn_Save_Report"));
    Btn_Save_Picture = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, P_Button);
    Btn_Save_Picture->setObjectName(QStringLiteral("Btn_Save_Picture"));
    Btn_Export = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, P_Button);
    Btn_Export->setObjectName(QStringLiteral("Btn_Export"));
    Btn_Connect = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, P_Button);
    Btn_Connect->setObjectName(QStringLiteral("Btn_Connect"));
    Btn_Disconnect = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, P_Button);
    Btn_Disconnect->setObjectName(QStringLiteral("Btn_Disconnect"));
    // Enabled only while a connection runs; connectTo and endLive swap it with Connect.
    Btn_Disconnect->setEnabled(false);
    Btn_Bus_Monitor = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, P_Button);
    Btn_Bus_Monitor->setObjectName(QStringLiteral("Btn_Bus_Monitor"));
    // Built once and reused, so their fields keep the last entries between openings.
    connectDialog = new TFLiveConnect(context, this);
    exportDialog = new TFExport(context, this);
    writeDialog = new TFWriteRegister(context, this);
    // The map is read-only: one button closes it.
    Btn_Cancel->hide();
    // Only a first placement; layoutClient moves every button again.
    placeButtons(16, 16);
    connect(Btn_OK, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(Btn_Save_Report, &QAbstractButton::clicked, this, &TFRegisterMap::Btn_Save_ReportClick);
    connect(Btn_Save_Picture, &QAbstractButton::clicked, this, &TFRegisterMap::Btn_Save_PictureClick);
    connect(Btn_Export, &QAbstractButton::clicked, this, &TFRegisterMap::Btn_ExportClick);
    connect(TW_Registers, &QTableWidget::itemSelectionChanged, this, &TFRegisterMap::registerSelected);
    connect(TW_Frames, &QTableWidget::itemSelectionChanged, this, &TFRegisterMap::byteSelected);
    connect(Btn_Connect, &QAbstractButton::clicked, this, &TFRegisterMap::Btn_ConnectClick);
    connect(Btn_Disconnect, &QAbstractButton::clicked, this, &TFRegisterMap::Btn_DisconnectClick);
    connect(Btn_Bus_Monitor, &QAbstractButton::clicked, this, &TFRegisterMap::Btn_Bus_MonitorClick);
    // Double-click on any cell of a row; writeRegisterAt decides whether that register can be
    // written.
    connect(TW_Registers, &QTableWidget::itemDoubleClicked, this,
        [this](QTableWidgetItem *cell) { writeRegisterAt(cell->row()); });

    Set_Lang();
    layoutClient();
}

TFRegisterMap::~TFRegisterMap()
{
    // No reading outlives the dialog.
    endLive();
}

void TFRegisterMap::Set_Lang()
{
    setWindowTitle(m_strings[Txt::MapTitle]);
    setDescription(m_strings[Txt::MapDescription]);
    L_Frames->setText(m_strings[Txt::MapFramesCaption]);
    L_Frames->adjustSize();
    L_Registers->setText(m_strings[Txt::MapRegisters]);
    L_Registers->adjustSize();
    TW_Frames->setHorizontalHeaderLabels(frameGridHeaders(m_strings));
    TW_Registers->setHorizontalHeaderLabels(registerHeaders(m_strings));
    TW_Frames->setAccessibleName(m_strings[Txt::MapFramesName]);
    TW_Registers->setAccessibleName(m_strings[Txt::MapRegisters]);
    Btn_OK->setText(m_strings[Txt::MapClose]);
    Btn_OK->setHint(m_strings[Txt::MapCloseHint]);
    Btn_Save_Report->setText(m_strings[Txt::MapSaveReport]);
    Btn_Save_Report->setHint(m_strings[Txt::MapSaveReportHint]);
    Btn_Save_Picture->setText(m_strings[Txt::MapSavePicture]);
    Btn_Save_Picture->setHint(m_strings[Txt::MapSavePictureHint]);
    Btn_Export->setText(m_strings[Txt::MapExport]);
    Btn_Export->setHint(m_strings[Txt::MapExportHint]);
    Btn_Connect->setText(m_strings[Txt::LiveConnect]);
    Btn_Connect->setHint(m_strings[Txt::LiveConnectHint]);
    Btn_Disconnect->setText(m_strings[Txt::LiveDisconnect]);
    Btn_Disconnect->setHint(m_strings[Txt::LiveDisconnectHint]);
    Btn_Bus_Monitor->setText(m_strings[Txt::MonitorButton]);
    Btn_Bus_Monitor->setHint(m_strings[Txt::MonitorButtonHint]);
    // The bus monitor exists only once it has been opened.
    if (m_busMonitor)
        m_busMonitor->Set_Lang();
    L_Live_Status->setAccessibleName(m_strings[Txt::LiveStatusName]);
    connectDialog->Set_Lang();
    writeDialog->Set_Lang();
    // The status line is shown again in the new language.
    m_live->showStatus();
    // The cells hold words too (directions, "Yes", the check's findings):
    // the map on show is said again in the new language, from what was read
    // (its findings are phrases), without reading or checking anything again.
    if (isVisible())
        showMap(m_map);
}

// For a width of 1000: split = 952 * 58 / 100 = 552, so frames take x 16..568 and registers start
// at 584 with width 1000 - 552 - 48 = 400, leaving 16-pixel margins and gap.
void TFRegisterMap::layoutClient()
{
    const int top = TitleHeight + 26;
    const int statusHeight = L_Live_Status->fontMetrics().height() + 6;
    // The tables end above the status label, which sits above the button bar.
    const int bottom = height() - ButtonBarHeight - 8 - statusHeight;
    L_Live_Status->setGeometry(16, bottom + 4, width() - 32, statusHeight);
    const int split = (width() - 48) * 58 / 100;
    L_Frames->move(16, TitleHeight + 8);
    TW_Frames->setGeometry(16, top, split, bottom - top);
    L_Registers->move(16 + split + 16, TitleHeight + 8);
    TW_Registers->setGeometry(16 + split + 16, top, width() - split - 48, bottom - top);
    const int w = ButtonWidth + 20;
    // Right to left: picture at the edge, then report and export, each 8 pixels from the next.
    Btn_Save_Picture->setGeometry(width() - 16 - w, ButtonTop, w, ButtonHeight);
    Btn_Save_Report->setGeometry(width() - 16 - 2 * w - 8, ButtonTop, w, ButtonHeight);
    Btn_Export->setGeometry(width() - 16 - 3 * w - 16, ButtonTop, w, ButtonHeight);
    // Close, Connect and Disconnect stay together at the left, the saves at
    // the right, however wide the window.
    Btn_OK->move(16, ButtonTop);
    Btn_Connect->setGeometry(Btn_OK->x() + ButtonWidth + 8, ButtonTop, ButtonWidth, ButtonHeight);
    Btn_Disconnect->setGeometry(Btn_Connect->x() + ButtonWidth + 8, ButtonTop, ButtonWidth, ButtonHeight);
    Btn_Bus_Monitor->setGeometry(Btn_Disconnect->x() + ButtonWidth + 8, ButtonTop, ButtonWidth + 40, ButtonHeight);
}

int TFRegisterMap::exec()
{
    // If the map cannot be read, the error has been shown and the dialog returns Rejected without
    // appearing.
    if (!FormShow())
        return QDialog::Rejected;
    return DialogFrame::exec();
}

RegisterMap TFRegisterMap::readMap() const
{
    // Findings are worked out while reading; the name shown comes from the project settings, not
    // the file.
    RegisterMap map = readRegisterMap(m_workspace.ProjectDir, MapFindings::With);
    map.name = m_workspace.settings().ProjectName;
    return map;
}

bool TFRegisterMap::FormShow()
{
    // Each opening starts without a connection.
    endLive();
    m_live->reset();
    // showingErrors returns false when reading fails, after showing the error.
    return showingErrors(m_prompter, m_strings, [&] { showMap(readMap()); });
}

void TFRegisterMap::showMap(const RegisterMap &map)
{
    // Rebuilding the tables emits itemSelectionChanged; blocked so registerSelected and
    // byteSelected don't run against half-filled tables.
    const QSignalBlocker quietFrames(TW_Frames);
    const QSignalBlocker quietRegisters(TW_Registers);
    // Kept so that selection syncing, saves, writes and a language change use the map on show.
    m_map = map;
    setDescription(m_strings[Txt::MapDescriptionOf].arg(map.name));

    TW_Frames->clearContents();
    TW_Frames->setRowCount(int(map.frames.size()));
    for (int row = 0; row < map.frames.size(); ++row) {
        const MapFrame &frame = map.frames.at(row);
        TW_Frames->setItem(row, 0, item(directionText(frame.direction, m_strings)));
        TW_Frames->setItem(row, 1, item(QString::number(frame.frame.position)));
        TW_Frames->setItem(row, 2, numberItem(m_strings, cobIdShown(frame.frame), frame.frame.cobId));
        QTableWidgetItem *mnemonic = item(frame.frame.mnemonic);
        if (!frame.findings.isEmpty()) {
            QStringList texts;
            for (const Finding &f : frame.findings)
                texts.append(m_strings.say(f.phrase));
            mnemonic->setToolTip(texts.join(u'\n'));
        }
        TW_Frames->setItem(row, 3, mnemonic);
        // byteCell counts bytes from 1 to 8, while frame.bytes is indexed from 0, hence ByteColumn
        // + b - 1 here and ByteColumn + b in registerSelected.
        for (int b = 1; b <= 8; ++b) {
            const ByteCell byte = byteCell(map, frame, b);
            QTableWidgetItem *cell = item(byte.text());
            // A free byte keeps the table's own background.
            if (byte.kind != ByteCell::Kind::Free)
                cell->setBackground(QColor(byteCellColour(map, byte)));
            // A byte past the frame's length: disabled and unselectable, with a tooltip naming
            // frame.dimension.
            if (byte.kind == ByteCell::Kind::Absent) {
                cell->setFlags(Qt::NoItemFlags);
                cell->setToolTip(m_strings[Txt::MapFrameBytes].arg(frame.frame.dimension));
            } else if (byte.kind == ByteCell::Kind::Conflict) {
                // The tooltip lists every part mapped onto this one byte.
                cell->setToolTip(m_strings[Txt::MapMappedMoreThanOnce].arg(byte.parts.join(QStringLiteral(", "))));
            }
            TW_Frames->setItem(row, ByteColumn + b - 1, cell);
        }
    }
    TW_Frames->resizeColumnsToContents();

    TW_Registers->clearContents();
    TW_Registers->setRowCount(int(map.registers.size()));
    for (int row = 0; row < map.registers.size(); ++row) {
        const MapRegister &reg = map.registers.at(row);
        QStringList findings;
        for (const Finding &f : reg.findings)
            findings.append(m_strings.say(f.phrase));
        // Built before the column loop because these carry their own "as written" tooltips; the
        // cells array holds empty placeholders at columns 1 and 3.
        QTableWidgetItem *index = numberItem(m_strings, reg.indexShown(), reg.index);
        index->setBackground(QColor(registerColour(reg)));
        QTableWidgetItem *cobId = numberItem(m_strings, cobIdShown(reg.frame), reg.frame.cobId);
        const QString frameText = reg.frameExists ? QString::number(reg.framePosition)
                                                  : m_strings[Txt::MapMissingFrame].arg(reg.framePosition);
        // Send-on-write is shown only for Transmit registers, and Yes only when sendOnWrite is
        // exactly 1.
        const QString cells[] = { directionText(reg.direction, m_strings), QString(), frameText, QString(),
            shownByte(m_strings, reg.hiPart), shownByte(m_strings, reg.loPart),
            reg.direction == Direction::Transmit ? m_strings[reg.sendOnWrite == 1 ? Txt::MapYes : Txt::MapNo]
                                                 : QString(),
            findings.join(QStringLiteral("; ")) };
        for (int column = 0; column < int(std::size(cells)); ++column) {
            QTableWidgetItem *cell = column == 1 ? index : column == 3 ? cobId : item(cells[column]);
            // Findings go into every cell's tooltip, after any "as written" text and a newline;
            // only the findings cell is coloured.
            if (!findings.isEmpty()) {
                const QString written = cell->toolTip();
                cell->setToolTip((written.isEmpty() ? QString() : written + u'\n') + findings.join(u'\n'));
                if (column == FindingsColumn)
                    cell->setBackground(FindingColour);
            }
            TW_Registers->setItem(row, column, cell);
        }
        // Empty cells so the live columns have items for LiveMapView to fill.
        for (int column = ColValue; column < RegisterColumns; ++column)
            TW_Registers->setItem(row, column, item(QString()));
    }
    TW_Registers->resizeColumnsToContents();
    // clearContents erased the live values; while connected they are shown again.
    if (m_live->poller()) {
        m_live->setColumnsShown(true);
        m_live->showValues();
    }
}

void TFRegisterMap::registerSelected()
{
    // Set while this handler selects frame cells, whose selection signal would otherwise send
    // byteSelected back here.
    if (m_syncing)
        return;
    const QList<QTableWidgetItem *> selected = TW_Registers->selectedItems();
    if (selected.isEmpty())
        return;
    // With single row selection, every selected item lies in the same row, which is also the
    // register's index in m_map.registers, the number ByteUse::reg holds.
    const int reg = selected.first()->row();
    m_syncing = true;
    TW_Frames->clearSelection();
    QTableWidgetItem *first = nullptr;
    for (int row = 0; row < m_map.frames.size(); ++row) {
        const MapFrame &frame = m_map.frames.at(row);
        for (int b = 0; b < frame.bytes.size(); ++b) {
            for (const ByteUse &use : frame.bytes.at(b)) {
                if (use.reg != reg)
                    continue;
                QTableWidgetItem *cell = TW_Frames->item(row, ByteColumn + b);
                // A register spread over several bytes or frames gets every one of its cells
                // selected; the view scrolls to the first found.
                cell->setSelected(true);
                if (!first)
                    first = cell;
            }
        }
    }
    if (first)
        TW_Frames->scrollToItem(first);
    m_syncing = false;
}

void TFRegisterMap::byteSelected()
{
    if (m_syncing)
        return;
    QTableWidgetItem *cell = TW_Frames->currentItem();
    // Only byte columns count, and only a current cell that is still selected, so Ctrl-clicking a
    // cell off does not jump.
    if (!cell || cell->column() < ByteColumn || !cell->isSelected())
        return;
    // value() yields an empty frame for a row out of range, which the next test turns away.
    const MapFrame &frame = m_map.frames.value(cell->row());
    const int byte = cell->column() - ByteColumn;
    if (byte >= frame.bytes.size() || frame.bytes.at(byte).isEmpty())
        return;
    m_syncing = true;
    // When several registers share the byte, the first one listed is selected.
    TW_Registers->selectRow(frame.bytes.at(byte).first().reg);
    TW_Registers->scrollToItem(TW_Registers->item(frame.bytes.at(byte).first().reg, 0));
    m_syncing = false;
}

void TFRegisterMap::Btn_Save_ReportClick()
{
    const QString path = m_prompter.saveFile(m_strings[Txt::MapSaveReportTitle],
        joinPath(m_workspace.ProjectDir, QStringLiteral("RegisterMap.html")), m_strings[Txt::MapSaveReportFilter]);
    if (path.isEmpty())
        return;
    // The chosen file's suffix picks the format, in any case: "map.CSV" gives CSV, "map.json"
    // JSON, anything else HTML.
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray data;
    if (suffix == u"csv")
        data = registerMapCsv(m_map);
    else if (suffix == u"json")
        data = registerMapJson(m_map);
    else
        data = registerMapHtml(m_map);
    // The file is written whole through writeFileAtomic; a failure is shown and nothing else
    // happens.
    showingErrors(m_prompter, m_strings, [&] { writeFileAtomic(path, data); });
}

void TFRegisterMap::Btn_ExportClick()
{
    // How the configuration itself reaches the converter, for the dialog to name.
    QString configured;
    if (!showingErrors(m_prompter, m_strings, [&] {
            // Read with default options only to name the configured connection; a read error stops
            // here, before the dialog opens.
            const ExportConnection c = readRegisterExport(m_workspace.ProjectDir, {}).connection;
            configured = c.kind == ExportConnection::Kind::Tcp
                ? m_strings[Txt::ExportConfigurationTcp].arg(hostPortText(c.tcp)).arg(c.line.slaveAddress)
                : m_strings[Txt::ExportConfigurationRtu].arg(serialLineText(m_strings, c.line));
        }))
        return;
    // The dialog's own last choice is fed back, so only the configured-connection text changes
    // between openings.
    exportDialog->showChoice(exportDialog->collectChoice(), configured);
    if (exportDialog->exec() != QDialog::Accepted)
        return;
    const ExportChoice choice = exportDialog->collectChoice();
    RegisterExport data;
    // Read again with the chosen options, which shape the data and the default file name.
    if (!showingErrors(
            m_prompter, m_strings, [&] { data = readRegisterExport(m_workspace.ProjectDir, choice.options); }))
        return;
    const QString path = m_prompter.saveFile(m_strings[Txt::ExportSaveTitle],
        joinPath(m_workspace.ProjectDir, exportFileName(data, choice.format)),
        m_strings[choice.format == ExportFormat::Csv ? Txt::ExportFilterCsv : Txt::ExportFilterJson]);
    if (path.isEmpty())
        return;
    showingErrors(m_prompter, m_strings, [&] { writeFileAtomic(path, exportBytes(data, choice.format)); });
}

void TFRegisterMap::Btn_Save_PictureClick()
{
    const QString path = m_prompter.saveFile(m_strings[Txt::MapSavePictureTitle],
        joinPath(m_workspace.ProjectDir, QStringLiteral("RegisterMap.png")), m_strings[Txt::MapSavePictureFilter]);
    if (path.isEmpty())
        return;
    QByteArray data;
    // The picture is rendered into memory first so the file goes through the same atomic write and
    // error display as the other saves.
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    renderFrameGrid(m_map, m_strings).save(&buffer, "PNG");
    showingErrors(m_prompter, m_strings, [&] { writeFileAtomic(path, data); });
}

void TFRegisterMap::done(int result)
{
    // Closing the window ends the reading.
    endLive();
    // accept and reject both end here, so the reading stops however the window closes.
    DialogFrame::done(result);
}

// The Modbus client, loaded on first use; nullptr after an error box.
const ModbusPluginTable *TFRegisterMap::modbus()
{
    const ModbusPluginTable *api = m_context.modbus.api();
    // The box appears on every call while the module stays unloaded, with the loader's own error
    // text.
    if (!api)
        m_prompter.error(m_strings.say(Phrase::of(Txt::LiveNoModule, m_context.modbus.error())));
    return api;
}

void TFRegisterMap::Btn_ConnectClick()
{
    ParGenSettings settings;
    // Loaded here to describe the serial line in the dialog; connectTo loads it again. A load
    // error stops before the dialog opens.
    if (!showingErrors(m_prompter, m_strings, [&] { settings = loadParGen(m_workspace.ParGenFile()); }))
        return;
    const ModbusPluginTable *api = modbus();
    if (!api)
        return;
    // Starts from the setting remembered under this project's name, with the serial ports the
    // plugin lists.
    connectDialog->showSetting(m_workspace.settings().liveConnectionOf(m_workspace.settings().ProjectName),
        api->serialPorts(), serialLineText(m_strings, serialLineOf(settings)));
    if (connectDialog->exec() != QDialog::Accepted)
        return;
    const LiveConnectionSetting setting = connectDialog->collectSetting();
    // Remembered at once; the settings file gets it with the other settings.
    m_workspace.settings().LiveConnections.insert(m_workspace.settings().ProjectName, setting);
    connectTo(setting);
}

bool TFRegisterMap::connectTo(const LiveConnectionSetting &setting)
{
    ParGenSettings settings;
    if (!showingErrors(m_prompter, m_strings, [&] { settings = loadParGen(m_workspace.ParGenFile()); }))
        return false;
    const ModbusPluginTable *api = modbus();
    if (!api)
        return false;
    const PlanOptions options = planOptions(settings);
    // When reading would clear received data, No leaves everything as it was, buttons included.
    if (readsClearReceiveData(settings, options) && !m_prompter.question(m_strings[Txt::LiveClearsData]))
        return false;

    Btn_Connect->setEnabled(false);
    Btn_Disconnect->setEnabled(true);
    // m_live takes ownership of the link built from the plugin, the loaded settings and the chosen
    // connection.
    m_live->start(std::make_unique<LoadedModbusLink>(*api, settings, setting), options);
    return true;
}

void TFRegisterMap::Btn_DisconnectClick()
{
    endLive();
}

void TFRegisterMap::endLive()
{
    // Also reached with no connection running: from FormShow, done and the destructor.
    m_live->stop();
    Btn_Connect->setEnabled(true);
    Btn_Disconnect->setEnabled(false);
}

TFBusMonitor *TFRegisterMap::busMonitor()
{
    if (!m_busMonitor)
        m_busMonitor = new TFBusMonitor(m_context, this);
    return m_busMonitor;
}

void TFRegisterMap::Btn_Bus_MonitorClick()
{
    busMonitor()->exec();
}

const LivePoller *TFRegisterMap::poller() const
{
    return m_live->poller();
}

void TFRegisterMap::writeRegisterAt(int row)
{
    // Writes need a running connection and a valid row; receive registers and those without an
    // address are ignored without a message.
    if (!m_live->running() || row < 0 || row >= m_map.registers.size())
        return;
    // A copy, so it stays valid if m_map is replaced while the write dialog is open.
    const MapRegister reg = m_map.registers.at(row);
    const std::optional<quint16> address = reg.address();
    if (reg.direction != Direction::Transmit || !address)
        return;
    writeDialog->FormShow(reg, m_live->valueOf(reg));
    if (writeDialog->exec() != QDialog::Accepted)
        return;
    // The connection may have ended while the dialog was open.
    if (!m_live->writeRegister(*address, writeDialog->value()))
        m_prompter.error(m_strings[Txt::LiveWriteNotSent].arg(reg.indexShown()));
}

void TFRegisterMap::liveWritten(quint16 address, quint16, const Phrase &failure)
{
    // An empty failure phrase means the write went through; only failures are reported, with the
    // register address.
    if (!failure.isEmpty())
        m_prompter.error(m_strings.say(Phrase::of(Txt::LiveWriteFailed, address, failure)));
}

} // namespace mw
