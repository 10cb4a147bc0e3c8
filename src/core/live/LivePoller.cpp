/*
 * Runs the live polling loop. A timer starts a poll each period. beginPoll queues the plan's
 * requests for every register that is not refused, and sendNext sends them one at a time. The two
 * answer handlers record each answer and call sendNext again until finishPoll ends the poll.
 * Writes wait in their own queue and take the link before the next read. A lost link ends the poll
 * and drops the waiting writes. The file also parses and formats register values typed by the
 * user.
 */
#include "live/LivePoller.h"

#include "FeatureText.h"

namespace mw {

namespace {

// The direction goes in bit 16 and the address in the low 16 bits: Transmit 5 gives 0x10005 and a
// receive register 5 gives 5, so one address has a separate entry for each direction.
quint32 indexKey(Direction direction, quint16 address)
{
    return (direction == Direction::Transmit ? 0x10000u : 0u) | address;
}

} // namespace

const LiveValue *LiveSnapshot::find(Direction direction, quint16 address) const
{
    const auto it = m_index.constFind(indexKey(direction, address));
    return it == m_index.cend() ? nullptr : &registers.at(*it);
}

LivePoller::LivePoller(ModbusLink &link, RequestPlan plan, QObject *parent, Now now)
    : QObject(parent)
    , m_link(link)
    , m_plan(std::move(plan))
    , m_now(now ? std::move(now) : Now([] { return QDateTime::currentDateTime(); }))
{
    // A register that the plan lists twice is kept once, at its first position; the index maps
    // each key to that position.
    for (const LiveRegister &reg : m_plan.registers()) {
        const quint32 k = indexKey(reg.direction, reg.address);
        if (m_snapshot.m_index.contains(k))
            continue;
        m_snapshot.m_index.insert(k, int(m_snapshot.registers.size()));
        LiveValue value;
        value.reg = reg;
        m_snapshot.registers.append(value);
    }
    // A precise timer keeps the period close to the asked milliseconds instead of letting it drift
    // by a few percent.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LivePoller::onTimer);
    connect(&m_link, &ModbusLink::stateChanged, this, &LivePoller::onStateChanged);
    connect(&m_link, &ModbusLink::readFinished, this, &LivePoller::onReadFinished);
    connect(&m_link, &ModbusLink::writeFinished, this, &LivePoller::onWriteFinished);
}

LivePoller::~LivePoller()
{
    // The link may outlive the poller: no answer may reach a poller that is gone.
    disconnect(&m_link, nullptr, this, nullptr);
    // Only a running poller owns the link's connection; a stopped one leaves it as it is.
    if (m_running)
        m_link.disconnectDevice();
}

void LivePoller::setPeriod(int ms)
{
    // A period of 0 or -5 becomes 1; restarting an active timer makes the new period count from
    // now.
    m_periodMs = std::max(1, ms);
    if (m_timer.isActive())
        m_timer.start(m_periodMs);
}

void LivePoller::start()
{
    if (m_running)
        return;
    m_running = true;
    m_busy = false;
    // The timer runs from the start, so a link that stays Disconnected is tried again every period
    // by onTimer.
    m_timer.start(m_periodMs);
    if (m_link.state() == ModbusLink::State::Connected) {
        setConnection(LiveConnection::Polling);
        beginPoll();
        return;
    }
    setConnection(LiveConnection::Connecting);
    // While the link is Connecting, its change to Connected starts the first poll through
    // onStateChanged.
    if (m_link.state() == ModbusLink::State::Disconnected)
        m_link.connectDevice();
}

void LivePoller::stop()
{
    if (!m_running)
        return;
    // Cleared first, so any answer that still arrives is ignored by the handlers.
    m_running = false;
    m_timer.stop();
    m_polling = false;
    m_due = false;
    m_busy = false;
    m_queue.clear();
    m_unread.clear();
    const QQueue<PendingWrite> dropped = std::exchange(m_writes, {});
    m_link.disconnectDevice();
    setConnection(LiveConnection::Stopped);
    // The signals go out last, after the state is Stopped, so a slot that calls writeRegister gets
    // false.
    for (const PendingWrite &write : dropped)
        emit writeFinished(write.address, write.value, Phrase(Txt::LiveNotSentDisconnected));
}

bool LivePoller::writeRegister(quint16 address, quint16 value)
{
    // Only a transmit register that the plan lists may be written.
    if (!m_running || !m_plan.registers().contains(LiveRegister { Direction::Transmit, address }))
        return false;
    m_writes.enqueue({ address, value });
    // The write goes out at once when the link is idle; otherwise the answer to the read in flight
    // calls sendNext and the write goes first.
    sendNext();
    return true;
}

void LivePoller::onTimer()
{
    switch (m_link.state()) {
    case ModbusLink::State::Connected:
        // With a period of 500 ms and a poll that takes 800 ms, the tick at 500 only marks the
        // next poll as due, and it begins the moment this poll ends.
        if (m_polling)
            m_due = true;
        else
            beginPoll();
        break;
    case ModbusLink::State::Disconnected:
        m_link.connectDevice(); // the device may be back
        break;
    case ModbusLink::State::Connecting:
        break;
    }
}

void LivePoller::onStateChanged(ModbusLink::State state)
{
    if (!m_running)
        return;
    if (state == ModbusLink::State::Connected) {
        m_snapshot.connectionProblem = Phrase();
        setConnection(LiveConnection::Polling);
        if (!m_polling)
            beginPoll();
        return;
    }
    if (state != ModbusLink::State::Disconnected)
        return;
    m_snapshot.connectionProblem = m_link.problem();
    const bool wasPolling = m_polling;
    m_polling = false;
    m_due = false;
    m_busy = false;
    m_queue.clear();
    m_unread.clear();
    // Refused registers keep their refusal text; the others keep their last value and get the
    // lost-connection failure.
    for (LiveValue &value : m_snapshot.registers) {
        if (!value.refused)
            value.failure = Phrase(Txt::LiveConnectionLost);
    }
    setConnection(LiveConnection::Reconnecting);
    // A poll cut short is counted and reported, so that views show the failures.
    if (wasPolling) {
        ++m_snapshot.polls;
        emit pollFinished();
    }
    // A write cannot wait for a device that may not come back.
    const QQueue<PendingWrite> dropped = std::exchange(m_writes, {});
    for (const PendingWrite &write : dropped)
        emit writeFinished(write.address, write.value, Phrase(Txt::LiveNotSentConnectionLost));
}

void LivePoller::beginPoll()
{
    if (!m_running || m_polling)
        return;
    m_polling = true;
    m_due = false;
    // The snapshot's change marks stay as they are; m_changed collects this poll's changes until
    // finishPoll.
    m_changed.clear();
    m_unread.clear();
    for (const LiveValue &value : std::as_const(m_snapshot.registers)) {
        if (!value.refused)
            m_unread.append(value.reg);
    }
    // When every register is refused, the queue is empty and sendNext ends the poll at once.
    m_queue = m_plan.requestsFor(m_unread);
    sendNext();
}

void LivePoller::sendNext()
{
    if (!m_running || m_busy || m_link.state() != ModbusLink::State::Connected)
        return;
    if (!m_writes.isEmpty()) {
        // The write stays at the head of the queue until its answer, which dequeues it.
        const PendingWrite write = m_writes.head();
        m_busy = true;
        // This flag tells the two answer handlers which kind of request is outstanding.
        m_inFlightRead = false;
        m_link.writeRegister(write.address, write.value);
        return;
    }
    if (!m_polling)
        return;
    if (m_queue.isEmpty()) {
        finishPoll();
        return;
    }
    m_inFlight = m_queue.takeFirst();
    m_inFlightRead = true;
    m_busy = true;
    m_link.read(m_inFlight);
}

void LivePoller::finishPoll()
{
    // The marks change with the poll's end, so a snapshot taken during a poll
    // still shows the last finished one.
    for (LiveValue &value : m_snapshot.registers)
        value.changedInLastPoll = false;
    for (const int i : std::as_const(m_changed))
        m_snapshot.registers[i].changedInLastPoll = true;
    m_changed.clear();
    m_polling = false;
    m_queue.clear();
    m_unread.clear();
    ++m_snapshot.polls;
    emit pollFinished();
    // A tick that came during the poll starts the next poll now instead of waiting a whole period.
    if (m_due)
        beginPoll();
    else
        sendNext(); // writes asked for during the poll's last read
}

void LivePoller::onReadFinished(const ReadRequest &request, const ModbusResult &result)
{
    // An answer to a request of a poll that was stopped or lost its link.
    if (!m_running || !m_busy || !m_inFlightRead || !m_polling || !(request == m_inFlight))
        return;
    m_busy = false;
    const QList<LiveRegister> registers = m_plan.registersOf(request);
    switch (result.status) {
    case ModbusResult::Status::Ok:
        // With a count of 4 but 3 values, setValues would read past the answer, so the run counts
        // as failed and is not read again in this poll.
        if (result.values.size() != request.count) {
            ++m_snapshot.errors;
            markFailed(registers, Phrase::of(Txt::LiveWrongAnswer, result.values.size(), request.count));
            dropUnread(registers);
            break;
        }
        setValues(request, result.values);
        dropUnread(registers);
        break;
    case ModbusResult::Status::Exception:
        ++m_snapshot.exceptions;
        // When the plan does not change, the run fails like an error and the poll goes on.
        if (!m_plan.exceptionAnswered(request, result.exceptionCode)) {
            markFailed(registers, resultPhrase(result));
            dropUnread(registers);
            break;
        }
        // The plan changed: what is refused now is not read again; the rest
        // of the poll is planned anew, the failed run's registers included.
        for (const LiveRegister &reg : registers) {
            // Only the registers that the plan now refuses for this function are dropped; the
            // others stay unread and are planned again below.
            if (!m_plan.refused(request.function, reg.address))
                continue;
            if (LiveValue *value = valueOf(reg)) {
                value->refused = true;
                value->failure = Phrase::of(Txt::LiveRefused, resultPhrase(result));
            }
            m_unread.removeAll(reg);
        }
        m_queue = m_plan.requestsFor(m_unread);
        break;
    case ModbusResult::Status::TimeOut:
        // The device is silent: the poll ends; the next one asks again.
        ++m_snapshot.timeOuts;
        markFailed(registers, resultPhrase(result));
        // finishPoll clears the requests that were not sent.
        finishPoll();
        return;
    case ModbusResult::Status::ConnectionLost:
        ++m_snapshot.errors;
        markFailed(registers, resultPhrase(result));
        // The poll has already ended, so the Disconnected report that follows finds m_polling
        // false and does not count the poll twice.
        finishPoll();
        return;
    case ModbusResult::Status::Error:
        ++m_snapshot.errors;
        markFailed(registers, resultPhrase(result));
        dropUnread(registers);
        break;
    }
    sendNext();
}

void LivePoller::onWriteFinished(quint16 address, quint16 value, const ModbusResult &result)
{
    // Only a write that is actually outstanding is answered here.
    if (!m_running || !m_busy || m_inFlightRead || m_writes.isEmpty())
        return;
    m_busy = false;
    m_writes.dequeue();
    // A refusal by the link has status Error and counts among the errors.
    if (result.status == ModbusResult::Status::Exception)
        ++m_snapshot.exceptions;
    else if (result.status == ModbusResult::Status::TimeOut)
        ++m_snapshot.timeOuts;
    else if (!result.ok())
        ++m_snapshot.errors;
    emit writeFinished(address, value, resultPhrase(result));
    sendNext();
}

void LivePoller::setValues(const ReadRequest &request, const QList<quint16> &values)
{
    const QDateTime now = m_now();
    for (const LiveRegister &reg : m_plan.registersOf(request)) {
        const auto at = m_snapshot.m_index.constFind(indexKey(reg.direction, reg.address));
        if (at == m_snapshot.m_index.cend())
            continue;
        LiveValue *value = &m_snapshot.registers[*at];
        // For a request starting at 100, register 103 takes values[3].
        const quint16 read = values.at(reg.address - request.start);
        value->failure = Phrase();
        // A first reading has no value yet, so it always counts as a change and sets lastChange.
        if (value->value == read)
            continue;
        value->value = read;
        value->lastChange = now;
        m_changed.append(*at);
    }
}

void LivePoller::markFailed(const QList<LiveRegister> &registers, const Phrase &failure)
{
    for (const LiveRegister &reg : registers) {
        if (LiveValue *value = valueOf(reg))
            value->failure = failure;
    }
}

void LivePoller::dropUnread(const QList<LiveRegister> &registers)
{
    // removeAll also removes a register that is listed more than once.
    for (const LiveRegister &reg : registers)
        m_unread.removeAll(reg);
}

LiveValue *LivePoller::valueOf(const LiveRegister &reg)
{
    const auto it = m_snapshot.m_index.constFind(indexKey(reg.direction, reg.address));
    return it == m_snapshot.m_index.cend() ? nullptr : &m_snapshot.registers[*it];
}

void LivePoller::setConnection(LiveConnection state)
{
    if (m_snapshot.connection == state)
        return;
    m_snapshot.connection = state;
    // Emitted only on a real change, so listeners never see the same state twice in a row.
    emit connectionChanged(state);
}

// " 42 " gives 42, "0x1F4" gives 500, and "-1", "+5", "0x", "1.0" and "70000" give nothing.
std::optional<quint16> parseRegisterValue(const QString &text)
{
    const QString t = text.trimmed();
    bool ok = false;
    uint value = 0;
    if (t.isEmpty())
        return std::nullopt;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QStringView digits = QStringView(t).mid(2);
        // toUInt with base 16 would take a sign or a second "0x".
        for (const QChar c : digits) {
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                return std::nullopt;
        }
        // An empty digit part, as in "0x", fails here because toUInt reports it as not ok.
        value = digits.toUInt(&ok, 16);
    } else {
        for (const QChar c : t) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
        value = t.toUInt(&ok, 10);
    }
    // A string of digits too long for uint also fails here through ok.
    if (!ok || value > 0xFFFF)
        return std::nullopt;
    return quint16(value);
}

QString registerHex(quint16 value)
{
    // 500 gives "0x01F4": only the digits are put in upper case, so the prefix stays "0x".
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace mw
