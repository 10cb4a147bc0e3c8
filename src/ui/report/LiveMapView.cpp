/*
 * Shows live Modbus values in a window's register table, frame grid and status label. start takes
 * ownership of a link, builds a LivePoller for the map's live registers and wires its signals to
 * showValues, showStatus and noteWritten. On each finished poll, showValues reads one snapshot and
 * fills the register table's value columns. It then writes the live byte texts into the frame
 * grid, looking up each register's value by its row. stop halts polling but keeps the last values.
 * reset drops the poller and the link and hides the live columns.
 */
#include "report/LiveMapView.h"

#include "live/LivePoller.h"
#include "live/ModbusLink.h"
#include "localization/StringTable.h"
#include "report/ByteCell.h"
#include "report/LiveValues.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace mw {

namespace {

// The read column's background for a register whose read failed.
const QColor FailedColour(242, 160, 160);
// The background of the value and read columns for a value that changed in the last poll.
const QColor ChangedColour(255, 236, 140);

// Stopped, and any value outside the listed cases, fall through to the stopped text.
Txt stateText(LiveConnection connection)
{
    switch (connection) {
    case LiveConnection::Stopped:
        break;
    case LiveConnection::Connecting:
        return Txt::LiveStateConnecting;
    case LiveConnection::Polling:
        return Txt::LiveStatePolling;
    case LiveConnection::Reconnecting:
        return Txt::LiveStateReconnecting;
    }
    return Txt::LiveStateStopped;
}

} // namespace

LiveMapView::LiveMapView(const RegisterMap &map, QTableWidget *registers, QTableWidget *frames, QLabel *status,
    const StringTable &strings, QObject *parent)
    : QObject(parent)
    , m_map(map)
    , m_registers(registers)
    , m_frames(frames)
    , m_status(status)
    , m_strings(strings)
{
}

LiveMapView::~LiveMapView()
{
    // The window's tables may be on their way out: stop without showing.
    if (m_poller) {
        // Cutting the signals first keeps anything that stop emits from reaching showStatus.
        m_poller->disconnect(this);
        m_poller->stop();
    }
}

void LiveMapView::start(std::unique_ptr<ModbusLink> link, const PlanOptions &options)
{
    // The old poller is destroyed before the link is replaced, because it works on *m_link.
    stop();
    m_poller.reset();
    m_link = std::move(link);
    m_poller = std::make_unique<LivePoller>(*m_link, RequestPlan(liveRegisters(m_map), options));
    connect(m_poller.get(), &LivePoller::pollFinished, this, &LiveMapView::showValues);
    connect(m_poller.get(), &LivePoller::connectionChanged, this, &LiveMapView::showStatus);
    connect(m_poller.get(), &LivePoller::writeFinished, this, &LiveMapView::noteWritten);
    // Drops the note of a write made under the previous connection.
    m_writeNote.clear();
    // The live columns are shown and sized before the first fill.
    setColumnsShown(true);
    m_poller->start();
    // Fills the tables and the status at once from the new poller's snapshot, before the first
    // poll answers.
    showValues();
}

void LiveMapView::stop()
{
    // The poller stays, so valueOf and showValues still give the last snapshot after a stop.
    if (m_poller)
        m_poller->stop();
    showStatus();
}

void LiveMapView::reset()
{
    stop();
    m_poller.reset();
    m_link.reset();
    setColumnsShown(false);
    showStatus();
}

bool LiveMapView::running() const
{
    // False when no poller exists, as after reset or before the first start.
    return m_poller && m_poller->running();
}

bool LiveMapView::writeRegister(quint16 address, quint16 value)
{
    // False when there is no poller. Otherwise the poller's own answer.
    return m_poller && m_poller->writeRegister(address, value);
}

std::optional<quint16> LiveMapView::valueOf(const MapRegister &reg) const
{
    const std::optional<quint16> address = reg.address();
    // A register without an address, or a view without a poller, has no value.
    if (!m_poller || !address)
        return std::nullopt;
    const LiveSnapshot snapshot = m_poller->snapshot();
    const LiveValue *value = snapshot.find(reg.direction, *address);
    // A register found in the snapshot may still have no value, if it has not been read yet.
    return value ? value->value : std::nullopt;
}

void LiveMapView::setColumnsShown(bool shown)
{
    // ColValue up to RegisterColumns - 1 are the live columns. They are hidden when no poller is
    // in use.
    for (int column = ColValue; column < RegisterColumns; ++column)
        m_registers->setColumnHidden(column, !shown);
    if (!shown)
        return;
    // Widths for the widest value each column can hold, so the table does not
    // jump as values arrive and need not be measured at every poll.
    const QFontMetrics metrics = m_registers->fontMetrics();
    const QHeaderView *header = m_registers->horizontalHeader();
    const auto fit = [&](int column, const QString &widest) {
        const QString title = m_registers->horizontalHeaderItem(column)->text();
        m_registers->setColumnWidth(column,
            std::max(metrics.horizontalAdvance(widest) + 16, header->fontMetrics().horizontalAdvance(title) + 20));
    };
    // Samples of the widest text: 65535 is the largest 16-bit value and 0xFFFF its hex form. Each
    // column also fits its header title, plus 20 pixels.
    fit(ColValue, QStringLiteral("65535"));
    fit(ColHex, QStringLiteral("0xFFFF"));
    fit(ColBytes, QStringLiteral("B8=FF B8=FF"));
    fit(ColLastChange, QStringLiteral("00:00:00.000"));
    fit(ColRead, m_strings[Txt::LiveChanged] + QStringLiteral("MM"));
    // The frame grid's bytes get " = FF".
    const QFontMetrics frameMetrics = m_frames->fontMetrics();
    // Pretends every register reads 0xFFFF to measure the longest byte text. Columns only widen
    // from their current width.
    const auto full = [](int) { return std::optional<quint16>(0xFFFF); };
    for (int b = 1; b <= 8; ++b) {
        const int column = ByteColumn + b - 1;
        int widest = m_frames->columnWidth(column);
        for (const MapFrame &frame : m_map.frames)
            widest = std::max(
                widest, frameMetrics.horizontalAdvance(liveByteCellText(byteCell(m_map, frame, b), full)) + 16);
        m_frames->setColumnWidth(column, widest);
    }
}

void LiveMapView::showValues()
{
    if (!m_poller)
        return;
    const LiveSnapshot snapshot = m_poller->snapshot();
    // Indexed by register row, with null where there is no value. The frame grid later looks
    // values up here.
    QList<const LiveValue *> values(m_map.registers.size(), nullptr);
    // Bounded by both the map and the table, in case their row counts differ.
    for (int row = 0; row < m_map.registers.size() && row < m_registers->rowCount(); ++row) {
        const MapRegister &reg = m_map.registers.at(row);
        const std::optional<quint16> address = reg.address();
        const LiveValue *live = address ? snapshot.find(reg.direction, *address) : nullptr;
        values[row] = live;
        // A register can be in the snapshot without a value yet. It then shows empty cells.
        const bool known = live && live->value;
        const quint16 value = known ? *live->value : 0;
        const bool changed = live && live->changedInLastPoll;
        const bool failed = live && !live->failure.isEmpty();
        const QString failure = failed ? m_strings.say(live->failure) : QString();
        const auto set = [&](int column, const QString &text) {
            m_registers->item(row, column)->setText(text);
            return m_registers->item(row, column);
        };
        QTableWidgetItem *shown = set(ColValue, known ? QString::number(value) : QString());
        // An empty QBrush clears the highlight of the previous poll.
        shown->setBackground(changed ? QBrush(ChangedColour) : QBrush());
        set(ColHex, known ? registerHex(value) : QString());
        set(ColBytes, known ? liveFrameBytes(value, reg) : QString());
        set(ColLastChange,
            live && live->lastChange.isValid() ? live->lastChange.toLocalTime().toString(QStringLiteral("HH:mm:ss.zzz"))
                                               : QString());
        // A failure takes precedence over a change in the read column.
        QTableWidgetItem *read = set(ColRead, failed ? failure : changed ? m_strings[Txt::LiveChanged] : QString());
        // An empty tooltip removes one left from an earlier failure.
        read->setToolTip(failure);
        read->setBackground(failed ? QBrush(FailedColour) : changed ? QBrush(ChangedColour) : QBrush());
    }

    // The frame grid: each byte a register fills, with the byte it makes.
    const auto valueOfRegister = [&](int reg) -> std::optional<quint16> {
        // QList::value returns null for an index out of range, so a bad register index reads as no
        // value.
        const LiveValue *live = values.value(reg);
        return live ? live->value : std::nullopt;
    };
    for (int row = 0; row < m_map.frames.size() && row < m_frames->rowCount(); ++row) {
        const MapFrame &frame = m_map.frames.at(row);
        // Only as many byte columns as the frame has bytes are written. Missing cells are skipped.
        for (int b = 1; b <= frame.bytes.size(); ++b) {
            if (QTableWidgetItem *cell = m_frames->item(row, ByteColumn + b - 1))
                cell->setText(liveByteCellText(byteCell(m_map, frame, b), valueOfRegister));
        }
    }
    showStatus();
}

void LiveMapView::showStatus()
{
    if (!m_poller) {
        m_status->setText(m_strings[Txt::LiveNotConnected]);
        return;
    }
    const LiveSnapshot snapshot = m_poller->snapshot();
    // The state text takes the link's target as %1. The counters text takes polls, time-outs,
    // exceptions and errors in that order.
    QStringList parts { m_strings[stateText(snapshot.connection)].arg(m_link->target()),
        m_strings[Txt::LiveCounters]
            .arg(snapshot.polls)
            .arg(snapshot.timeOuts)
            .arg(snapshot.exceptions)
            .arg(snapshot.errors) };
    // The connection problem is shown only while the view is not polling.
    if (snapshot.connection != LiveConnection::Polling && !snapshot.connectionProblem.isEmpty())
        parts.append(m_strings.say(snapshot.connectionProblem));
    if (!m_writeNote.isEmpty())
        parts.append(m_writeNote);
    // The parts are joined with a middle dot.
    m_status->setText(parts.join(QStringLiteral(" \u00B7 ")));
}

void LiveMapView::noteWritten(quint16 address, quint16 value, const Phrase &failure)
{
    // Only a successful write replaces the note. For example, writing 258 to 40 notes the address
    // and "258 (" followed by its hex form and ")".
    if (failure.isEmpty()) {
        m_writeNote = m_strings[Txt::LiveWritten].arg(address).arg(
            QStringLiteral("%1 (%2)").arg(value).arg(registerHex(value)));
        showStatus();
    }
    // Emitted for both success and failure, so the window learns the outcome either way.
    emit written(address, value, failure);
}

} // namespace mw
