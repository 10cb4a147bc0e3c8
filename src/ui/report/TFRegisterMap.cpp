#include "report/TFRegisterMap.h"

#include "AppError.h"
#include "check/ConfigurationCheck.h"
#include "config/ConfigurationTerms.h"
#include "io/FileIO.h"
#include "live/LivePoller.h"
#include "live/ModbusModule.h"
#include "localization/StringTable.h"
#include "report/LiveValues.h"
#include "report/RegisterMapReport.h"
#include "report/TFLiveConnect.h"
#include "report/TFWriteRegister.h"
#include "settings/ParGen.h"
#include "shell/AppContext.h"
#include "shell/AppStyle.h"
#include "shell/ImageButton.h"
#include "shell/Prompter.h"
#include "workspace/Workspace.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>

namespace mw {

namespace {

const QColor ConflictColour(242, 160, 160);
const QColor AbsentColour(238, 238, 238);
const QColor ChangedColour(255, 236, 140);
constexpr int ByteColumn = 4; // first byte column of the frame grid
constexpr int FindingsColumn = 7;

QStringList frameHeaders(const StringTable &strings)
{
    QStringList headers { strings[Txt::MapColumnDirection], strings[Txt::MapColumnFrame], strings[Txt::MapColumnCobId],
        strings[Txt::MapColumnMnemonic] };
    for (int b = 1; b <= 8; ++b)
        headers.append(strings[Txt::MapColumnByte].arg(b));
    return headers;
}

QStringList registerHeaders(const StringTable &strings)
{
    return { strings[Txt::MapColumnDirection], strings[Txt::MapColumnIndex], strings[Txt::MapColumnFrame],
        strings[Txt::MapColumnCobId], strings[Txt::MapColumnHighByte], strings[Txt::MapColumnLowByte],
        strings[Txt::MapColumnSendOnWrite], strings[Txt::MapColumnFindings], strings[Txt::LiveColumnValue],
        strings[Txt::LiveColumnHex], strings[Txt::LiveColumnBytes], strings[Txt::LiveColumnLastChange],
        strings[Txt::LiveColumnRead] };
}

QString shownByte(const StringTable &strings, int part)
{
    return part == 0 ? strings[Txt::MapNone] : strings[Txt::MapByte].arg(part);
}

QTableWidgetItem *item(const QString &text)
{
    auto *cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return cell;
}

// A number shown as the device uses it; the file's own text, where it
// differs, in the tooltip so that the row can be found in the file.
QTableWidgetItem *numberItem(const StringTable &strings, const QString &shown, const QString &written)
{
    QTableWidgetItem *cell = item(shown);
    if (written != shown)
        cell->setToolTip(strings[Txt::MapAsWritten].arg(written));
    return cell;
}

QString conflictReason(const StringTable &strings, const RegisterMap &map, const QList<ByteUse> &uses)
{
    QStringList names;
    for (const ByteUse &use : uses)
        names.append(byteUseText(map, use));
    return strings[Txt::MapMappedMoreThanOnce].arg(names.join(QStringLiteral(", ")));
}

// The register's Modbus address, when its index is one.
std::optional<quint16> addressOf(const MapRegister &reg)
{
    if (reg.indexValue < 0 || reg.indexValue > 0xFFFF)
        return std::nullopt;
    return quint16(reg.indexValue);
}

// "19200 bit/s, parity even, 1 stop bit(s), slave address 7": what RTU
// takes from the configuration.
QString serialLineText(const StringTable &strings, const SerialLineInfo &line)
{
    const Txt parity = line.parity == 1 ? Txt::LiveParityOdd
        : line.parity == 2              ? Txt::LiveParityEven
                                        : Txt::LiveParityNone;
    return strings[Txt::LiveSerialLine]
        .arg(line.baudRate)
        .arg(strings[parity])
        .arg(line.stopBits)
        .arg(line.slaveAddress);
}

QTableWidget *makeTable(QWidget *parent, const char *name, int columns)
{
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
    setClientSize(QSize(1000, 600), true, QSize(760, 420));

    L_Frames = new QLabel(this);
    L_Frames->setObjectName(QStringLiteral("L_Frames"));
    L_Registers = new QLabel(this);
    L_Registers->setObjectName(QStringLiteral("L_Registers"));
    TW_Frames = makeTable(this, "TW_Frames", ByteColumn + 8);
    TW_Frames->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TW_Frames->setSelectionBehavior(QAbstractItemView::SelectItems);
    TW_Registers = makeTable(this, "TW_Registers", RegisterColumns);
    TW_Registers->setSelectionMode(QAbstractItemView::SingleSelection);
    TW_Registers->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The live columns stand right after the index, where the eye is; the
    // findings, often long, stay last.
    QHeaderView *header = TW_Registers->horizontalHeader();
    for (int column = ColValue; column < RegisterColumns; ++column)
        header->moveSection(header->visualIndex(column), 2 + column - ColValue);
    header->setStretchLastSection(true);
    setLiveColumnsShown(false);
    L_Live_Status = new QLabel(this);
    L_Live_Status->setObjectName(QStringLiteral("L_Live_Status"));

    Btn_Save_Report = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, P_Button);
    Btn_Save_Report->setObjectName(QStringLiteral("Btn_Save_Report"));
    Btn_Save_Picture = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, P_Button);
    Btn_Save_Picture->setObjectName(QStringLiteral("Btn_Save_Picture"));
    Btn_Connect = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, P_Button);
    Btn_Connect->setObjectName(QStringLiteral("Btn_Connect"));
    Btn_Disconnect = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, P_Button);
    Btn_Disconnect->setObjectName(QStringLiteral("Btn_Disconnect"));
    Btn_Disconnect->setEnabled(false);
    connectDialog = new TFLiveConnect(context, this);
    writeDialog = new TFWriteRegister(context, this);
    // The map is read-only: one button closes it.
    Btn_Cancel->hide();
    placeButtons(16, 16);
    connect(Btn_OK, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(Btn_Save_Report, &QAbstractButton::clicked, this, &TFRegisterMap::Btn_Save_ReportClick);
    connect(Btn_Save_Picture, &QAbstractButton::clicked, this, &TFRegisterMap::Btn_Save_PictureClick);
    connect(TW_Registers, &QTableWidget::itemSelectionChanged, this, &TFRegisterMap::registerSelected);
    connect(TW_Frames, &QTableWidget::itemSelectionChanged, this, &TFRegisterMap::byteSelected);
    connect(Btn_Connect, &QAbstractButton::clicked, this, &TFRegisterMap::Btn_ConnectClick);
    connect(Btn_Disconnect, &QAbstractButton::clicked, this, &TFRegisterMap::Btn_DisconnectClick);
    connect(TW_Registers, &QTableWidget::itemDoubleClicked, this,
        [this](QTableWidgetItem *cell) { writeRegisterAt(cell->row()); });

    Set_Lang();
    layoutClient();
}

TFRegisterMap::~TFRegisterMap()
{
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
    TW_Frames->setHorizontalHeaderLabels(frameHeaders(m_strings));
    TW_Registers->setHorizontalHeaderLabels(registerHeaders(m_strings));
    TW_Frames->setAccessibleName(m_strings[Txt::MapFramesName]);
    TW_Registers->setAccessibleName(m_strings[Txt::MapRegisters]);
    Btn_OK->setText(m_strings[Txt::MapClose]);
    Btn_OK->setHint(m_strings[Txt::MapCloseHint]);
    Btn_Save_Report->setText(m_strings[Txt::MapSaveReport]);
    Btn_Save_Report->setHint(m_strings[Txt::MapSaveReportHint]);
    Btn_Save_Picture->setText(m_strings[Txt::MapSavePicture]);
    Btn_Save_Picture->setHint(m_strings[Txt::MapSavePictureHint]);
    Btn_Connect->setText(m_strings[Txt::LiveConnect]);
    Btn_Connect->setHint(m_strings[Txt::LiveConnectHint]);
    Btn_Disconnect->setText(m_strings[Txt::LiveDisconnect]);
    Btn_Disconnect->setHint(m_strings[Txt::LiveDisconnectHint]);
    L_Live_Status->setAccessibleName(m_strings[Txt::LiveStatusName]);
    connectDialog->Set_Lang();
    writeDialog->Set_Lang();
    showLiveStatus();
    // The cells hold words too (directions, "Yes", the check's findings):
    // a map on show is read again in the new language (a hidden one is read
    // again when it opens).
    if (isVisible()) {
        try {
            showMap(readMap());
        } catch (const AppError &) {
            showMap(m_map);
        }
    }
}

void TFRegisterMap::layoutClient()
{
    const int top = TitleHeight + 26;
    const int statusHeight = L_Live_Status->fontMetrics().height() + 6;
    const int bottom = height() - ButtonBarHeight - 8 - statusHeight;
    L_Live_Status->setGeometry(16, bottom + 4, width() - 32, statusHeight);
    const int split = (width() - 48) * 58 / 100;
    L_Frames->move(16, TitleHeight + 8);
    TW_Frames->setGeometry(16, top, split, bottom - top);
    L_Registers->move(16 + split + 16, TitleHeight + 8);
    TW_Registers->setGeometry(16 + split + 16, top, width() - split - 48, bottom - top);
    const int w = ButtonWidth + 20;
    Btn_Save_Picture->setGeometry(width() - 16 - w, ButtonTop, w, ButtonHeight);
    Btn_Save_Report->setGeometry(width() - 16 - 2 * w - 8, ButtonTop, w, ButtonHeight);
    // Close, Connect and Disconnect stay together at the left, the saves at
    // the right, however wide the window.
    Btn_OK->move(16, ButtonTop);
    Btn_Connect->setGeometry(Btn_OK->x() + ButtonWidth + 8, ButtonTop, ButtonWidth, ButtonHeight);
    Btn_Disconnect->setGeometry(Btn_Connect->x() + ButtonWidth + 8, ButtonTop, ButtonWidth, ButtonHeight);
}

int TFRegisterMap::exec()
{
    if (!FormShow())
        return QDialog::Rejected;
    return DialogFrame::exec();
}

RegisterMap TFRegisterMap::readMap() const
{
    const ConfigurationCheck check = checkConfiguration(m_workspace.ProjectDir, m_strings);
    RegisterMap map = buildRegisterMap(check.tables, check.findings, m_strings);
    map.name = m_workspace.ProjectName;
    return map;
}

bool TFRegisterMap::FormShow()
{
    // Each opening starts without a connection.
    endLive();
    m_poller.reset();
    m_link.reset();
    setLiveColumnsShown(false);
    showLiveStatus();
    return showingErrors(m_prompter, m_strings, [&] { showMap(readMap()); });
}

void TFRegisterMap::showMap(const RegisterMap &map)
{
    const QSignalBlocker quietFrames(TW_Frames);
    const QSignalBlocker quietRegisters(TW_Registers);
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
                texts.append(f.text);
            mnemonic->setToolTip(texts.join(u'\n'));
        }
        TW_Frames->setItem(row, 3, mnemonic);
        for (int b = 1; b <= 8; ++b) {
            QTableWidgetItem *cell = nullptr;
            if (b > frame.bytes.size()) {
                cell = item(QString());
                cell->setBackground(AbsentColour);
                cell->setFlags(Qt::NoItemFlags);
                cell->setToolTip(m_strings[Txt::MapFrameBytes].arg(frame.frame.dimension));
            } else {
                const QList<ByteUse> &uses = frame.bytes.at(b - 1);
                QStringList texts;
                for (const ByteUse &use : uses)
                    texts.append(byteUseText(map, use));
                cell = item(texts.join(QStringLiteral(", ")));
                if (uses.size() > 1) {
                    cell->setBackground(ConflictColour);
                    cell->setToolTip(conflictReason(m_strings, map, uses));
                } else if (uses.size() == 1) {
                    cell->setBackground(QColor(registerColour(map.registers.at(uses.first().reg))));
                }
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
            findings.append(f.text);
        QTableWidgetItem *index = numberItem(m_strings, reg.indexShown(), reg.index);
        index->setBackground(QColor(registerColour(reg)));
        QTableWidgetItem *cobId = numberItem(m_strings, cobIdShown(reg.frame), reg.frame.cobId);
        const QString frameText = reg.frameExists ? QString::number(reg.framePosition)
                                                  : m_strings[Txt::MapMissingFrame].arg(reg.framePosition);
        const QString cells[] = { directionText(reg.direction, m_strings), QString(), frameText, QString(),
            shownByte(m_strings, reg.hiPart), shownByte(m_strings, reg.loPart),
            reg.direction == Direction::Transmit ? m_strings[reg.sendOnWrite == 1 ? Txt::MapYes : Txt::MapNo]
                                                 : QString(),
            findings.join(QStringLiteral("; ")) };
        for (int column = 0; column < int(std::size(cells)); ++column) {
            QTableWidgetItem *cell = column == 1 ? index : column == 3 ? cobId : item(cells[column]);
            if (!findings.isEmpty()) {
                const QString written = cell->toolTip();
                cell->setToolTip((written.isEmpty() ? QString() : written + u'\n') + findings.join(u'\n'));
                if (column == FindingsColumn)
                    cell->setBackground(ConflictColour);
            }
            TW_Registers->setItem(row, column, cell);
        }
        for (int column = ColValue; column < RegisterColumns; ++column)
            TW_Registers->setItem(row, column, item(QString()));
    }
    TW_Registers->resizeColumnsToContents();
    if (m_poller) {
        setLiveColumnsShown(true);
        showLive();
    }
}

void TFRegisterMap::registerSelected()
{
    if (m_syncing)
        return;
    const QList<QTableWidgetItem *> selected = TW_Registers->selectedItems();
    if (selected.isEmpty())
        return;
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
    if (!cell || cell->column() < ByteColumn || !cell->isSelected())
        return;
    const MapFrame &frame = m_map.frames.value(cell->row());
    const int byte = cell->column() - ByteColumn;
    if (byte >= frame.bytes.size() || frame.bytes.at(byte).isEmpty())
        return;
    m_syncing = true;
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
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray data;
    if (suffix == u"csv")
        data = registerMapCsv(m_map);
    else if (suffix == u"json")
        data = registerMapJson(m_map);
    else
        data = registerMapHtml(m_map);
    showingErrors(m_prompter, m_strings, [&] { writeFileAtomic(path, data); });
}

void TFRegisterMap::Btn_Save_PictureClick()
{
    const QString path = m_prompter.saveFile(m_strings[Txt::MapSavePictureTitle],
        joinPath(m_workspace.ProjectDir, QStringLiteral("RegisterMap.png")), m_strings[Txt::MapSavePictureFilter]);
    if (path.isEmpty())
        return;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    renderFrameGrid(m_map, m_strings).save(&buffer, "PNG");
    showingErrors(m_prompter, m_strings, [&] { writeFileAtomic(path, data); });
}

void TFRegisterMap::done(int result)
{
    // Closing the window ends the reading.
    endLive();
    DialogFrame::done(result);
}

// The Modbus client, loaded on first use; nullptr after an error box.
const ModbusModuleApi *TFRegisterMap::modbus()
{
    const ModbusModuleApi *api = m_context.modbus.api();
    if (!api)
        m_prompter.error(m_strings.say(Phrase::of(Txt::LiveNoModule, m_context.modbus.error())));
    return api;
}

void TFRegisterMap::Btn_ConnectClick()
{
    ParGenSettings settings;
    if (!showingErrors(m_prompter, m_strings, [&] { settings = loadParGen(m_workspace.ParGenFile()); }))
        return;
    const ModbusModuleApi *api = modbus();
    if (!api)
        return;
    connectDialog->showSetting(m_workspace.liveConnectionOf(m_workspace.ProjectName), api->serialPorts(),
        serialLineText(m_strings, api->serialLine(settings)));
    if (connectDialog->exec() != QDialog::Accepted)
        return;
    const LiveConnectionSetting setting = connectDialog->collectSetting();
    // Remembered at once; the settings file gets it with the other settings.
    m_workspace.LiveConnections.insert(m_workspace.ProjectName, setting);
    connectTo(setting);
}

bool TFRegisterMap::connectTo(const LiveConnectionSetting &setting)
{
    ParGenSettings settings;
    if (!showingErrors(m_prompter, m_strings, [&] { settings = loadParGen(m_workspace.ParGenFile()); }))
        return false;
    const ModbusModuleApi *api = modbus();
    if (!api)
        return false;
    const PlanOptions options = planOptions(settings);
    if (readsClearReceiveData(settings, options) && !m_prompter.question(m_strings[Txt::LiveClearsData]))
        return false;

    endLive();
    m_poller.reset();
    m_link = std::make_unique<DriverLink>(*api, settings, setting);
    m_poller = std::make_unique<LivePoller>(*m_link, RequestPlan(liveRegisters(m_map), options));
    connect(m_poller.get(), &LivePoller::pollFinished, this, &TFRegisterMap::showLive);
    connect(m_poller.get(), &LivePoller::connectionChanged, this, &TFRegisterMap::showLiveStatus);
    connect(m_poller.get(), &LivePoller::writeFinished, this, &TFRegisterMap::liveWritten);
    m_writeNote.clear();
    setLiveColumnsShown(true);
    Btn_Connect->setEnabled(false);
    Btn_Disconnect->setEnabled(true);
    m_poller->start();
    showLive();
    return true;
}

void TFRegisterMap::Btn_DisconnectClick()
{
    endLive();
}

void TFRegisterMap::endLive()
{
    if (m_poller)
        m_poller->stop();
    Btn_Connect->setEnabled(true);
    Btn_Disconnect->setEnabled(false);
    showLiveStatus();
}

void TFRegisterMap::setLiveColumnsShown(bool shown)
{
    for (int column = ColValue; column < RegisterColumns; ++column)
        TW_Registers->setColumnHidden(column, !shown);
    if (!shown)
        return;
    // Widths for the widest value each column can hold, so the table does not
    // jump as values arrive and need not be measured at every poll.
    const QFontMetrics metrics = TW_Registers->fontMetrics();
    const QHeaderView *header = TW_Registers->horizontalHeader();
    const auto fit = [&](int column, const QString &widest) {
        const QString title = TW_Registers->horizontalHeaderItem(column)->text();
        TW_Registers->setColumnWidth(column,
            std::max(metrics.horizontalAdvance(widest) + 16, header->fontMetrics().horizontalAdvance(title) + 20));
    };
    fit(ColValue, QStringLiteral("65535"));
    fit(ColHex, QStringLiteral("0xFFFF"));
    fit(ColBytes, QStringLiteral("B8=FF B8=FF"));
    fit(ColLastChange, QStringLiteral("00:00:00.000"));
    fit(ColRead, m_strings[Txt::LiveChanged] + QStringLiteral("MM"));
    // The frame grid's bytes get " = FF".
    const QFontMetrics frameMetrics = TW_Frames->fontMetrics();
    for (int b = 0; b < 8; ++b) {
        int widest = TW_Frames->columnWidth(ByteColumn + b);
        for (const MapFrame &frame : m_map.frames) {
            QStringList texts;
            for (const ByteUse &use : frame.bytes.value(b))
                texts.append(byteUseText(m_map, use) + QStringLiteral(" = FF"));
            widest = std::max(widest, frameMetrics.horizontalAdvance(texts.join(QStringLiteral(", "))) + 16);
        }
        TW_Frames->setColumnWidth(ByteColumn + b, widest);
    }
}

std::optional<quint16> TFRegisterMap::liveValueOf(const MapRegister &reg) const
{
    const std::optional<quint16> address = addressOf(reg);
    if (!m_poller || !address)
        return std::nullopt;
    const LiveSnapshot snapshot = m_poller->snapshot();
    const LiveValue *value = snapshot.find(reg.direction, *address);
    return value ? value->value : std::nullopt;
}

void TFRegisterMap::showLive()
{
    if (!m_poller)
        return;
    const LiveSnapshot snapshot = m_poller->snapshot();
    QList<const LiveValue *> values(m_map.registers.size(), nullptr);
    for (int row = 0; row < m_map.registers.size() && row < TW_Registers->rowCount(); ++row) {
        const MapRegister &reg = m_map.registers.at(row);
        const std::optional<quint16> address = addressOf(reg);
        const LiveValue *live = address ? snapshot.find(reg.direction, *address) : nullptr;
        values[row] = live;
        const bool known = live && live->value;
        const quint16 value = known ? *live->value : 0;
        const bool changed = live && live->changedInLastPoll;
        const bool failed = live && !live->failure.isEmpty();
        const QString failure = failed ? m_strings.say(live->failure) : QString();
        const auto set = [&](int column, const QString &text) {
            TW_Registers->item(row, column)->setText(text);
            return TW_Registers->item(row, column);
        };
        QTableWidgetItem *shown = set(ColValue, known ? QString::number(value) : QString());
        shown->setBackground(changed ? QBrush(ChangedColour) : QBrush());
        set(ColHex, known ? registerHex(value) : QString());
        set(ColBytes, known ? liveFrameBytes(value, reg) : QString());
        set(ColLastChange,
            live && live->lastChange.isValid() ? live->lastChange.toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz"))
                                               : QString());
        QTableWidgetItem *read = set(ColRead, failed ? failure : changed ? m_strings[Txt::LiveChanged] : QString());
        read->setToolTip(failure);
        read->setBackground(failed ? QBrush(ConflictColour) : changed ? QBrush(ChangedColour) : QBrush());
    }

    // The frame grid: each byte a register fills, with the byte it makes.
    for (int row = 0; row < m_map.frames.size() && row < TW_Frames->rowCount(); ++row) {
        const MapFrame &frame = m_map.frames.at(row);
        for (int b = 0; b < frame.bytes.size(); ++b) {
            QStringList texts;
            for (const ByteUse &use : frame.bytes.at(b)) {
                QString text = byteUseText(m_map, use);
                const LiveValue *live = values.value(use.reg);
                if (live && live->value)
                    text += QStringLiteral(" = %1")
                                .arg(liveHalf(*live->value, use.high), 2, 16, QLatin1Char('0'))
                                .toUpper();
                texts.append(text);
            }
            if (QTableWidgetItem *cell = TW_Frames->item(row, ByteColumn + b))
                cell->setText(texts.join(QStringLiteral(", ")));
        }
    }
    showLiveStatus();
}

void TFRegisterMap::showLiveStatus()
{
    if (!m_poller) {
        L_Live_Status->setText(m_strings[Txt::LiveNotConnected]);
        return;
    }
    const LiveSnapshot snapshot = m_poller->snapshot();
    const QString target = m_link->target();
    Txt state = Txt::LiveStateStopped;
    switch (snapshot.connection) {
    case LiveConnection::Stopped:
        break;
    case LiveConnection::Connecting:
        state = Txt::LiveStateConnecting;
        break;
    case LiveConnection::Polling:
        state = Txt::LiveStatePolling;
        break;
    case LiveConnection::Reconnecting:
        state = Txt::LiveStateReconnecting;
        break;
    }
    QStringList parts { m_strings[state].arg(target),
        m_strings[Txt::LiveCounters]
            .arg(snapshot.polls)
            .arg(snapshot.timeOuts)
            .arg(snapshot.exceptions)
            .arg(snapshot.errors) };
    if (snapshot.connection != LiveConnection::Polling && !snapshot.connectionProblem.isEmpty())
        parts.append(m_strings.say(snapshot.connectionProblem));
    if (!m_writeNote.isEmpty())
        parts.append(m_writeNote);
    L_Live_Status->setText(parts.join(QStringLiteral(" \u00B7 ")));
}

void TFRegisterMap::writeRegisterAt(int row)
{
    if (!m_poller || !m_poller->running() || row < 0 || row >= m_map.registers.size())
        return;
    const MapRegister reg = m_map.registers.at(row);
    const std::optional<quint16> address = addressOf(reg);
    if (reg.direction != Direction::Transmit || !address)
        return;
    writeDialog->FormShow(reg, liveValueOf(reg));
    if (writeDialog->exec() != QDialog::Accepted)
        return;
    // The connection may have ended while the dialog was open.
    if (!m_poller || !m_poller->writeRegister(*address, writeDialog->value()))
        m_prompter.error(m_strings[Txt::LiveWriteNotSent].arg(reg.indexShown()));
}

void TFRegisterMap::liveWritten(quint16 address, quint16 value, const Phrase &failure)
{
    if (!failure.isEmpty()) {
        m_prompter.error(m_strings.say(Phrase::of(Txt::LiveWriteFailed, address, failure)));
        return;
    }
    m_writeNote
        = m_strings[Txt::LiveWritten].arg(address).arg(QStringLiteral("%1 (%2)").arg(value).arg(registerHex(value)));
    showLiveStatus();
}

QImage renderFrameGrid(const RegisterMap &map, const StringTable &strings)
{
    const QFont font = AppStyle::font();
    const QFontMetrics metrics(font);
    const int rowHeight = metrics.height() + 8;
    const QStringList headers = frameHeaders(strings);
    // Column widths from the widest text of each column.
    QList<int> widths;
    for (const QString &h : headers)
        widths.append(metrics.horizontalAdvance(h) + 12);
    const auto cellText = [&](const MapFrame &frame, int column) -> QString {
        switch (column) {
        case 0:
            return directionText(frame.direction, strings);
        case 1:
            return QString::number(frame.frame.position);
        case 2:
            return cobIdShown(frame.frame);
        case 3:
            return frame.frame.mnemonic;
        default: {
            const int b = column - ByteColumn;
            if (b >= frame.bytes.size())
                return QString();
            QStringList texts;
            for (const ByteUse &use : frame.bytes.at(b))
                texts.append(byteUseText(map, use));
            return texts.join(QStringLiteral(", "));
        }
        }
    };
    for (const MapFrame &frame : map.frames) {
        for (int c = 0; c < headers.size(); ++c)
            widths[c] = std::max(widths[c], metrics.horizontalAdvance(cellText(frame, c)) + 12);
    }
    int totalWidth = 1;
    for (int w : widths)
        totalWidth += w;
    QImage image(totalWidth, rowHeight * int(map.frames.size() + 1) + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    const auto drawRow = [&](int row, const std::function<QString(int)> &text, const std::function<QColor(int)> &fill) {
        int x = 0;
        for (int c = 0; c < headers.size(); ++c) {
            const QRect box(x, row * rowHeight, widths[c], rowHeight);
            painter.fillRect(box, fill(c));
            painter.setPen(QColor(170, 170, 170));
            painter.drawRect(box);
            painter.setPen(Qt::black);
            painter.drawText(box.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, text(c));
            x += widths[c];
        }
    };
    drawRow(
        0, [&](int c) { return headers.at(c); }, [](int) { return QColor(235, 235, 235); });
    for (int r = 0; r < map.frames.size(); ++r) {
        const MapFrame &frame = map.frames.at(r);
        drawRow(
            r + 1, [&](int c) { return cellText(frame, c); },
            [&](int c) -> QColor {
                if (c < ByteColumn)
                    return Qt::white;
                const int b = c - ByteColumn;
                if (b >= frame.bytes.size())
                    return AbsentColour;
                const QList<ByteUse> &uses = frame.bytes.at(b);
                if (uses.size() > 1)
                    return ConflictColour;
                if (uses.size() == 1)
                    return QColor(registerColour(map.registers.at(uses.first().reg)));
                return Qt::white;
            });
    }
    return image;
}

} // namespace mw
