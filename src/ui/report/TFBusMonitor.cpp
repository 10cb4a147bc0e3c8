/*
 * Runs the bus monitor window. FormShow loads the project's simulation source, builds a BusMonitor
 * model over its records and switches, and restores the plugin and interface remembered for the
 * project. Btn_StartClick opens a CAN port through the loaded plugin table. The port's frame and
 * problem callbacks only feed the model and the candump recorder and set m_dirty. A timer calls
 * refresh every RefreshMs while listening; refresh asks monitorView for the filtered lines and
 * findings and rewrites only the cells that changed. stopListening drops the port and resets the
 * buttons, and the constructor, destructor, Stop, FormShow and done all go through it.
 */
#include "report/TFBusMonitor.h"

#include "AppError.h"
#include "io/FileIO.h"
#include "live/ModbusPlugin.h"
#include "localization/StringTable.h"
#include "monitor/MonitorAddFrame.h"
#include "monitor/MonitorReport.h"
#include "shell/AppContext.h"
#include "shell/Prompter.h"
#include "sim/SimSource.h"
#include "widgets/ImageButton.h"
#include "workspace/Workspace.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <algorithm>
#include <chrono>

namespace mw {

namespace {

// Tint for the first cell and the findings cell of any row whose findings column has text.
const QColor BusMonProblemColour(242, 160, 160);
constexpr int BusMonColumns = 9; // the cells of MonitorCells, then the findings
// Index of the last of the nine cells; refresh reads it to decide a row's tint and tooltip.
constexpr int BusMonFindingsColumn = 8;

// Microseconds since the system clock's epoch, stamped on each recorded frame. nowMs counts
// milliseconds from m_clock's start and only feeds the model.
std::int64_t busMonWallClockUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

TFBusMonitor::TFBusMonitor(AppContext &context, QWidget *parent)
    : DialogFrame(context, parent)
{
    setObjectName(QStringLiteral("TFBusMonitor"));
    setClientSize(QSize(1000, 600), true, QSize(880, 420));

    // Labels get their text later in Set_Lang, whose adjustSize calls give them the widths
    // layoutClient chains from.
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    L_Plugin = label("L_Plugin");
    CB_Plugin = new QComboBox(this);
    CB_Plugin->setObjectName(QStringLiteral("CB_Plugin"));
    // Editable, so a plugin name not in the list can be typed; NoInsert keeps typed names out of
    // the list itself.
    CB_Plugin->setEditable(true);
    CB_Plugin->setInsertPolicy(QComboBox::NoInsert);
    L_Interface = label("L_Interface");
    E_Interface = new QLineEdit(this);
    E_Interface->setObjectName(QStringLiteral("E_Interface"));
    L_Bit_Rate = label("L_Bit_Rate");
    L_Filter = label("L_Filter");
    E_Filter = new QLineEdit(this);
    E_Filter->setObjectName(QStringLiteral("E_Filter"));
    E_Filter->setClearButtonEnabled(true);

    TW_Bus = new QTableWidget(0, BusMonColumns, this);
    TW_Bus->setObjectName(QStringLiteral("TW_Bus"));
    TW_Bus->verticalHeader()->hide();
    TW_Bus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TW_Bus->setSelectionMode(QAbstractItemView::SingleSelection);
    TW_Bus->setSelectionBehavior(QAbstractItemView::SelectRows);
    TW_Bus->setWordWrap(false);
    // Row height is the font height plus 6 px of padding.
    TW_Bus->verticalHeader()->setDefaultSectionSize(TW_Bus->fontMetrics().height() + 6);
    TW_Bus->horizontalHeader()->setStretchLastSection(true);
    L_Findings = label("L_Findings");
    LB_Findings = new QListWidget(this);
    LB_Findings->setObjectName(QStringLiteral("LB_Findings"));
    L_Monitor_Status = label("L_Monitor_Status");

    const auto button = [this](const char *name) {
        auto *b = new ImageButton(ImageButton::Kind::Dialog, IconPainter::Icon::None, P_Button);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    Btn_Start = button("Btn_Start");
    Btn_Stop = button("Btn_Stop");
    Btn_Pause = button("Btn_Pause");
    Btn_Pause->setCheckable(true);
    Btn_Clear = button("Btn_Clear");
    Btn_Record = button("Btn_Record");
    Btn_Add_Receive = button("Btn_Add_Receive");
    // Cancel stays hidden; Btn_OK, titled Close in Set_Lang, is the button that closes.
    Btn_Cancel->hide();
    placeButtons(16, 16);

    connect(Btn_OK, &QAbstractButton::clicked, this, &QDialog::accept);
    // A lambda calls Btn_StartClick and drops its bool result.
    connect(Btn_Start, &QAbstractButton::clicked, this, [this] { Btn_StartClick(); });
    connect(Btn_Stop, &QAbstractButton::clicked, this, &TFBusMonitor::Btn_StopClick);
    // Connected to toggled, so FormShow's setChecked(false) also clears m_paused whenever the
    // button was down.
    connect(Btn_Pause, &QAbstractButton::toggled, this, &TFBusMonitor::Btn_PauseClick);
    connect(Btn_Clear, &QAbstractButton::clicked, this, &TFBusMonitor::Btn_ClearClick);
    connect(Btn_Record, &QAbstractButton::clicked, this, &TFBusMonitor::Btn_RecordClick);
    connect(Btn_Add_Receive, &QAbstractButton::clicked, this, &TFBusMonitor::Btn_Add_ReceiveClick);
    // A filter edit redraws at once, so it also works while stopped and the timer is idle.
    connect(E_Filter, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(TW_Bus, &QTableWidget::itemSelectionChanged, this, &TFBusMonitor::selectionChanged);
    // The table follows the model on a timer, never frame by frame.
    m_refresh.setInterval(RefreshMs);
    // Redraws only when frames or problems came since the last redraw and the view is not paused.
    // While paused, m_dirty stays set.
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        if (m_dirty && !m_paused)
            refresh();
    });
    // nowMs counts from here; every model timestamp is in these milliseconds.
    m_clock.start();

    // Set_Lang must come before layoutClient, whose positions depend on the label widths it sets.
    // stopListening then sets the idle button states and status.
    Set_Lang();
    layoutClient();
    stopListening();
}

TFBusMonitor::~TFBusMonitor()
{
    // The port is dropped first so no callback reaches a half-destroyed window. The recorder is
    // abandoned rather than passed through endRecording, which can open an error box.
    stopListening();
    m_recorder.abandon();
}

void TFBusMonitor::Set_Lang()
{
    setWindowTitle(m_strings[Txt::MonitorTitle]);
    setDescription(m_strings[Txt::MonitorDescriptionOf].arg(m_workspace.settings().ProjectName));
    L_Plugin->setText(m_strings[Txt::MonitorPluginCaption]);
    L_Plugin->adjustSize();
    CB_Plugin->setAccessibleName(m_strings[Txt::MonitorPlugin]);
    L_Interface->setText(m_strings[Txt::MonitorInterfaceCaption]);
    L_Interface->adjustSize();
    E_Interface->setAccessibleName(m_strings[Txt::MonitorInterface]);
    L_Filter->setText(m_strings[Txt::MonitorFilterCaption]);
    L_Filter->adjustSize();
    E_Filter->setAccessibleName(m_strings[Txt::MonitorFilter]);
    E_Filter->setAccessibleDescription(m_strings[Txt::MonitorFilterHint]);
    E_Filter->setToolTip(m_strings[Txt::MonitorFilterHint]);
    // Titles come in the order of the cells refresh writes, with the findings title last at
    // BusMonFindingsColumn.
    QStringList titles;
    for (const Txt t : monitorColumns())
        titles.append(m_strings[t]);
    titles.append(m_strings[Txt::MonitorColumnFindings]);
    TW_Bus->setHorizontalHeaderLabels(titles);
    TW_Bus->setAccessibleName(m_strings[Txt::MonitorFramesName]);
    L_Findings->setText(m_strings[Txt::MonitorFindingsCaption]);
    L_Findings->adjustSize();
    LB_Findings->setAccessibleName(m_strings[Txt::MonitorColumnFindings]);
    L_Monitor_Status->setAccessibleName(m_strings[Txt::MonitorStatusName]);
    Btn_OK->setText(m_strings[Txt::MapClose]);
    Btn_OK->setHint(m_strings[Txt::MapCloseHint]);
    const auto say = [this](ImageButton *b, Txt text, Txt hint) {
        b->setText(m_strings[text]);
        b->setHint(m_strings[hint]);
    };
    say(Btn_Start, Txt::MonitorStart, Txt::MonitorStartHint);
    say(Btn_Stop, Txt::MonitorStop, Txt::MonitorStopHint);
    say(Btn_Pause, Txt::MonitorPause, Txt::MonitorPauseHint);
    say(Btn_Clear, Txt::MonitorClear, Txt::MonitorClearHint);
    // The Record button's text follows the recorder's state, which is why Btn_RecordClick and
    // endRecording call Set_Lang after changing it.
    if (m_recorder.recording())
        say(Btn_Record, Txt::MonitorStopRecord, Txt::MonitorStopRecordHint);
    else
        say(Btn_Record, Txt::MonitorRecord, Txt::MonitorRecordHint);
    say(Btn_Add_Receive, Txt::MonitorAddReceive, Txt::MonitorAddReceiveHint);
    // The bit rate is known only once a source is loaded; before that the label keeps its text.
    if (m_source)
        L_Bit_Rate->setText(m_strings[Txt::MonitorBitRate].arg(m_source->records.ParGen.Can_Bitrate));
    L_Bit_Rate->adjustSize();
    // Status and table are redrawn because their texts come from m_strings too.
    showStatus();
    refresh();
}

void TFBusMonitor::layoutClient()
{
    // The top row is chained left to right, each widget placed after the previous one's width. The
    // 180 px filter box is anchored to the right edge, and its caption sits just left of it.
    const int top = TitleHeight + 10;
    L_Plugin->move(16, top + 3);
    CB_Plugin->setGeometry(L_Plugin->x() + L_Plugin->width() + 6, top, 120, 22);
    L_Interface->move(CB_Plugin->x() + CB_Plugin->width() + 16, top + 3);
    E_Interface->setGeometry(L_Interface->x() + L_Interface->width() + 6, top, 220, 22);
    L_Bit_Rate->move(E_Interface->x() + E_Interface->width() + 10, top + 3);
    E_Filter->setGeometry(width() - 16 - 180, top, 180, 22);
    L_Filter->move(E_Filter->x() - 6 - L_Filter->width(), top + 3);

    const int statusHeight = L_Monitor_Status->fontMetrics().height() + 6;
    // Laid out from the bottom up. The status line sits above the button bar, and the findings
    // list takes a quarter of the space between table and status, at least 80 px. Example: 400 px
    // of space gives a 100 px list; 200 px gives 50, raised to 80. The table takes the rest, less
    // 24 px for the findings caption.
    const int bottom = height() - ButtonBarHeight - 8 - statusHeight;
    L_Monitor_Status->setGeometry(16, bottom + 4, width() - 32, statusHeight);
    const int tableTop = top + 32;
    const int findingsHeight = std::max(80, (bottom - tableTop) / 4);
    const int findingsTop = bottom - findingsHeight;
    TW_Bus->setGeometry(16, tableTop, width() - 32, findingsTop - 24 - tableTop);
    L_Findings->move(16, findingsTop - 20);
    LB_Findings->setGeometry(16, findingsTop, width() - 32, findingsHeight - 4);

    // Close and the bus at the left, what acts on the table at the right.
    Btn_OK->move(16, ButtonTop);
    // Start, Stop, Pause and Clear follow Close left to right, 8 px apart.
    int x = 16 + ButtonWidth + 8;
    for (ImageButton *b : { Btn_Start, Btn_Stop, Btn_Pause, Btn_Clear }) {
        b->setGeometry(x, ButtonTop, ButtonWidth, ButtonHeight);
        x += ButtonWidth + 8;
    }
    // Record and Add Receive are 50 px wider and right-aligned: Add Receive at the edge, Record 8
    // px to its left.
    const int wide = ButtonWidth + 50;
    Btn_Add_Receive->setGeometry(width() - 16 - wide, ButtonTop, wide, ButtonHeight);
    Btn_Record->setGeometry(Btn_Add_Receive->x() - 8 - wide, ButtonTop, wide, ButtonHeight);
}

int TFBusMonitor::exec()
{
    // When the configuration cannot be read, the error box has already been shown and the window
    // never opens.
    if (!FormShow())
        return QDialog::Rejected;
    return DialogFrame::exec();
}

bool TFBusMonitor::FormShow()
{
    // The port is closed first because its events feed the model that is about to be replaced.
    stopListening();
    std::unique_ptr<SimSource> source;
    // Loaded into a local, so a failed read leaves m_source and m_monitor as they were. An
    // AppError is rethrown wrapped in MonitorCannotRead, and showingErrors turns it into the false
    // result.
    const bool read = showingErrors(m_prompter, m_strings, [&] {
        try {
            source = std::make_unique<SimSource>(SimSource::load(m_workspace.ProjectDir));
        } catch (const AppError &error) {
            throw AppError(Phrase::of(Txt::MonitorCannotRead, error.sentence()));
        }
    });
    if (!read)
        return false;
    m_source = std::move(source);
    // Each call builds a new model, so counts and findings start over.
    m_monitor = std::make_unique<BusMonitor>(m_source->records, m_source->switches, nowMs());
    const BusMonitorSetting setting = m_workspace.settings().busMonitorOf(m_workspace.settings().ProjectName);
    CB_Plugin->clear();
    // Plugins are listed only when the plugin table is loaded and offers canPlugins; otherwise the
    // box stays empty but editable.
    if (const ModbusPluginTable *api = m_context.modbus.api(); api && api->canPlugins)
        CB_Plugin->addItems(api->canPlugins());
    CB_Plugin->setCurrentText(setting.plugin);
    E_Interface->setText(setting.interface);
    E_Filter->clear();
    Btn_Pause->setChecked(false);
    Set_Lang();
    layoutClient();
    return true;
}

bool TFBusMonitor::Btn_StartClick()
{
    // Builds the model if the window was never shown; a second start first closes any open port.
    if (!m_monitor && !FormShow())
        return false;
    stopListening();
    const ModbusPluginTable *api = m_context.modbus.api();
    if (!api || !api->openCan) {
        m_prompter.error(m_strings.say(Phrase::of(Txt::LiveNoModule, m_context.modbus.error())));
        return false;
    }
    BusMonitorSetting setting;
    setting.plugin = CB_Plugin->currentText().trimmed();
    setting.interface = E_Interface->text().trimmed();
    // Remembered at once; the settings file gets it with the other settings.
    m_workspace.settings().BusMonitors.insert(m_workspace.settings().ProjectName, setting);
    QString why;
    CanPluginPort::Events events;
    // The callbacks capture this; m_port owns the port and drops it in stopListening and the
    // destructor, so they end with the window.
    events.frame = [this](const CanFrame &f) { frameIn(f); };
    events.problem = [this](const QString &text) { problemIn(text); };
    // openCan hands back a raw port that m_port takes over; on failure it is null and why holds
    // the reason.
    m_port.reset(api->openCan(setting.busName(), m_source->records.ParGen.Can_Bitrate, std::move(events), why));
    if (!m_port) {
        m_prompter.error(m_strings.say(Phrase::of(Txt::MonitorCannotOpen, setting.busName(), why)));
        // Restores the idle buttons and status after the error box.
        stopListening();
        return false;
    }
    m_busName = setting.busName();
    // The refresh timer runs only while a port is open.
    m_refresh.start();
    Btn_Start->setEnabled(false);
    Btn_Stop->setEnabled(true);
    CB_Plugin->setEnabled(false);
    E_Interface->setEnabled(false);
    showStatus();
    return true;
}

void TFBusMonitor::Btn_StopClick()
{
    stopListening();
    // One last redraw shows the frames that came after the final timer tick.
    refresh();
}

void TFBusMonitor::stopListening()
{
    m_port.reset();
    m_refresh.stop();
    Btn_Start->setEnabled(true);
    Btn_Stop->setEnabled(false);
    CB_Plugin->setEnabled(true);
    E_Interface->setEnabled(true);
    showStatus();
}

void TFBusMonitor::Btn_PauseClick(bool paused)
{
    // Pausing only stops the redraws; frames still reach the model and the recorder. Resuming
    // redraws at once.
    m_paused = paused;
    if (!paused)
        refresh();
    showStatus();
}

void TFBusMonitor::Btn_ClearClick()
{
    // Without a model only the empty table is redrawn.
    if (m_monitor)
        m_monitor->clear(nowMs());
    refresh();
}

void TFBusMonitor::frameIn(const CanFrame &frame)
{
    // Frames that come before a model exists are dropped, and they are not recorded either.
    if (!m_monitor)
        return;
    m_monitor->take(frame, nowMs());
    m_recorder.write(busMonWallClockUs(), frame);
    m_dirty = true;
}

void TFBusMonitor::problemIn(const QString &text)
{
    if (m_monitor)
        m_monitor->busError(text);
    // Set even without a model, so the next tick still redraws the status.
    m_dirty = true;
}

void TFBusMonitor::Btn_RecordClick()
{
    if (m_recorder.recording()) {
        endRecording();
        return;
    }
    // An empty path means the save dialog was cancelled.
    const QString path = m_prompter.saveFile(m_strings[Txt::MonitorRecordTitle],
        joinPath(m_workspace.ProjectDir, QStringLiteral("bus.log")), m_strings[Txt::MonitorRecordFilter]);
    if (path.isEmpty())
        return;
    Phrase error;
    // The log names the interface by its last '/' part: "x/can1" gives "can1"; an empty field
    // gives "can0".
    const QString iface = E_Interface->text().section(u'/', -1).trimmed();
    if (!m_recorder.start(path, iface.isEmpty() ? QStringLiteral("can0") : iface, error)) {
        m_prompter.error(m_strings.say(error));
        return;
    }
    m_recordPath = path;
    // Relabels the button to stop recording and adds the path to the status.
    Set_Lang();
}

void TFBusMonitor::endRecording()
{
    Phrase error;
    // The path and labels are reset whether or not finish succeeded; the error box comes after, so
    // the window already shows recording as stopped.
    const bool ok = m_recorder.finish(error);
    m_recordPath.clear();
    Set_Lang();
    if (!ok)
        m_prompter.error(m_strings.say(error));
}

void TFBusMonitor::Btn_Add_ReceiveClick()
{
    const int row = TW_Bus->currentRow();
    // Only a row of Role::Unknown can be added; the row is copied because FormShow and refresh
    // replace m_shown.
    if (row < 0 || row >= int(m_shown.size()) || m_shown[std::size_t(row)].role != BusMonitor::Role::Unknown)
        return;
    const BusMonitor::Row frame = m_shown[std::size_t(row)];
    AddedFrame added;
    if (!showingErrors(m_prompter, m_strings,
            [&] { added = addToReceiveTable(m_workspace.ProjectDir, frame.id, frame.extended, frame.length); }))
        return;
    // The configuration has changed: the monitor reads it again and counts
    // from here.
    const bool wasListening = listening();
    // FormShow resets the plugin and interface to the remembered setting and stops listening. The
    // shown values are saved, put back afterwards, and listening restarts when it was on.
    const QString plugin = CB_Plugin->currentText();
    const QString iface = E_Interface->text();
    if (FormShow()) {
        CB_Plugin->setCurrentText(plugin);
        E_Interface->setText(iface);
        if (wasListening)
            Btn_StartClick();
    }
    m_prompter.information(m_strings.say(Phrase::of(
        Txt::MonitorAdded, monitorIdText(frame.id, frame.extended), added.row, QDir::toNativeSeparators(added.file))));
}

void TFBusMonitor::selectionChanged()
{
    // Add Receive is enabled only on a row of Role::Unknown with at least one data byte.
    const int row = TW_Bus->currentRow();
    Btn_Add_Receive->setEnabled(row >= 0 && row < int(m_shown.size())
        && m_shown[std::size_t(row)].role == BusMonitor::Role::Unknown && m_shown[std::size_t(row)].length > 0);
}

void TFBusMonitor::showStatus()
{
    // Four states: listening or paused on an open port with the bus name and frame count; stopped
    // with a count; idle when there is no model or no frame yet. A recording adds its path after
    // "; ".
    QString text;
    const std::uint64_t frames = m_monitor ? m_monitor->framesSeen() : 0;
    if (m_port)
        text = m_strings[m_paused ? Txt::MonitorStatusPaused : Txt::MonitorStatusListening].arg(m_busName).arg(frames);
    else if (m_monitor && frames != 0)
        text = m_strings[Txt::MonitorStatusStopped].arg(frames);
    else
        text = m_strings[Txt::MonitorStatusIdle];
    if (m_recorder.recording())
        text += QStringLiteral("; ")
            + m_strings[Txt::MonitorStatusRecording].arg(QDir::toNativeSeparators(m_recordPath));
    L_Monitor_Status->setText(text);
}

void TFBusMonitor::refresh()
{
    // Cleared first, so frames that come during the redraw mark the next tick.
    m_dirty = false;
    showStatus();
    if (!m_monitor) {
        TW_Bus->setRowCount(0);
        LB_Findings->clear();
        m_shown.clear();
        return;
    }
    const MonitorView view = monitorView(
        *m_monitor, nowMs(), [this](const Phrase &p) { return m_strings.say(p); }, E_Filter->text().trimmed());
    const QStringList &listed = view.findings;
    std::vector<BusMonitor::Row> shown;
    std::vector<QStringList> texts;
    for (const MonitorView::Line &line : view.lines) {
        shown.push_back(line.row);
        texts.push_back(line.cells);
    }

    // Each cell is set only where its text changed, so a busy bus costs
    // little and the selection stays where the user put it.
    const std::uint32_t selected = TW_Bus->currentRow() >= 0 && TW_Bus->currentRow() < int(m_shown.size())
        ? BusMonitor::codeOf(
            m_shown[std::size_t(TW_Bus->currentRow())].id, m_shown[std::size_t(TW_Bus->currentRow())].extended)
        : ~0u;
    // Blocks itemSelectionChanged for the rest of the call, so selectionChanged is called by hand
    // at the end.
    const QSignalBlocker quiet(TW_Bus);
    const bool newRows = TW_Bus->rowCount() != int(shown.size());
    TW_Bus->setRowCount(int(shown.size()));
    int selectRow = -1;
    for (int r = 0; r < int(shown.size()); ++r) {
        const bool problem = !texts[std::size_t(r)][BusMonFindingsColumn].isEmpty();
        for (int c = 0; c < BusMonColumns; ++c) {
            QTableWidgetItem *cell = TW_Bus->item(r, c);
            // Cells are created once, selectable but not editable, and then reused.
            if (!cell) {
                cell = new QTableWidgetItem;
                cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                TW_Bus->setItem(r, c, cell);
            }
            const QString &text = texts[std::size_t(r)][c];
            if (cell->text() != text)
                cell->setText(text);
            // Only the first cell and the findings cell carry the tint and the findings tooltip.
            if (c == 0 || c == BusMonFindingsColumn) {
                cell->setBackground(problem ? QBrush(BusMonProblemColour) : QBrush());
                cell->setToolTip(texts[std::size_t(r)][BusMonFindingsColumn]);
            }
        }
        if (BusMonitor::codeOf(shown[std::size_t(r)].id, shown[std::size_t(r)].extended) == selected)
            selectRow = r;
    }
    m_shown = std::move(shown);
    // The widths follow the contents when rows come or go, and once a second.
    if (newRows || ++m_refreshes % 10 == 0)
        TW_Bus->resizeColumnsToContents();
    if (selectRow >= 0)
        TW_Bus->selectRow(selectRow);
    else
        TW_Bus->clearSelection();
    selectionChanged();

    QStringList before;
    for (int i = 0; i < LB_Findings->count(); ++i)
        before.append(LB_Findings->item(i)->text());
    // The findings list is rebuilt only when its text changed, so its scroll position survives an
    // unchanged redraw.
    if (before != listed) {
        LB_Findings->clear();
        LB_Findings->addItems(listed);
    }
}

void TFBusMonitor::done(int result)
{
    // Closing the window ends the listening and the recording.
    stopListening();
    if (m_recorder.recording())
        endRecording();
    DialogFrame::done(result);
}

} // namespace mw
