/*
 * Checks live CAN traffic against a configured image. Every configured or seen identifier gets an
 * Entry holding counts, the last data, a ring of arrival times and the role it plays. The
 * constructor precomputes each frame's register mappings from the info tables, then addConfigured
 * seeds one entry per configured receive and transmit identifier and notes each one's twin of the
 * other width. take feeds each frame into its entry, creating unknown or heartbeat entries on
 * first sight. rows and findings read the entries back sorted by width, then identifier. clear
 * restarts counting and reseeds.
 */
#include "monitor/BusMonitor.h"

#include "FeatureText.h"
#include "sim/SimAssumptions.h"

#include <algorithm>

namespace mw {

namespace {

// CANopen's heartbeat and boot-up messages: 0x700 + node id, 11-bit.
constexpr std::uint32_t BusMonHeartbeatBase = 0x700;

bool busMonIsHeartbeat(std::uint32_t code)
{
    // Covers base + 1 to base + 127: node id 0 is excluded.
    return code > BusMonHeartbeatBase && code <= BusMonHeartbeatBase + 127;
}

Phrase busMonNodeState(std::uint8_t state)
{
    switch (state) {
    case 0x00:
        return Phrase(Txt::MonitorBootUp);
    case 0x04:
        return Phrase(Txt::MonitorStopped);
    case 0x05:
        return Phrase(Txt::MonitorOperational);
    case 0x7F:
        return Phrase(Txt::MonitorPreOperational);
    default:
        // Unlisted states are shown as two upper-case hex digits, e.g. 10 gives "0A".
        return Phrase::of(Txt::MonitorUnknownState, QString::number(state, 16).toUpper().rightJustified(2, u'0'));
    }
}

Phrase busMonDirection(Direction d)
{
    return Phrase(d == Direction::Receive ? Txt::Receive : Txt::Transmit);
}

Phrase busMonBits(bool extended)
{
    return Phrase(extended ? Txt::MonitorBits29 : Txt::MonitorBits11);
}

QString busMonIdOfCode(std::uint32_t code)
{
    // Splits a stored code into its identifier and its width flag.
    return monitorIdText(code & ~TCob_Rec::ExtendedFlag, code & TCob_Rec::ExtendedFlag);
}

} // namespace

QString monitorIdText(std::uint32_t id, bool extended)
{
    // Example: id 0x1A gives "0x01A" for 11 bits and "0x0000001A" for 29 bits.
    return QStringLiteral("0x") + QString::number(id, 16).toUpper().rightJustified(extended ? 8 : 3, u'0');
}

BusMonitor::BusMonitor(const ImageModel &records, const DeviceSwitches &switches, std::uint64_t startMs)
    : m_records(records)
    , m_switches(switches)
    , m_startMs(startMs)
{
    const TParGen_Rec &p = records.ParGen;
    // The header counts are capped at the table sizes, so a count larger than its table indexes no
    // further than the table.
    const std::size_t receiveCount = std::min<std::size_t>(p.RCob_Count, records.RCob_Table.size());
    const std::size_t transmitCount = std::min<std::size_t>(p.TCob_Count, records.TCob_Table.size());
    m_receiveMaps.resize(receiveCount);
    m_transmitMaps.resize(transmitCount);
    const auto mapAll = [](const std::vector<TInfoCob_Rec> &table, std::uint32_t count,
                            const std::vector<TCob_Rec> &frames, std::vector<std::vector<Mapped>> &out) {
        for (std::uint32_t n = 0; n < count && n < table.size(); ++n) {
            const TInfoCob_Rec &m = table[n];
            // Frame_Index carries the send-on-write flag, and masking it off leaves the frame
            // number. Rows naming a frame beyond the count are skipped.
            const int k = m.Frame_Index & ~TInfoCob_Rec::SendOnWrite;
            if (k >= int(out.size()))
                continue;
            // Each register's byte positions are worked out against that frame's length.
            out[std::size_t(k)].push_back({ m.Mod_Index, registerBytes(m, k, frameLength(frames[std::size_t(k)])) });
        }
    };
    mapAll(records.RInfo_Table, p.RInfo_Count, records.RCob_Table, m_receiveMaps);
    mapAll(records.TInfo_Table, p.TInfo_Count, records.TCob_Table, m_transmitMaps);
    m_transmitOnWrite.assign(transmitCount, false);
    for (std::uint32_t n = 0; n < p.TInfo_Count && n < records.TInfo_Table.size(); ++n) {
        const TInfoCob_Rec &m = records.TInfo_Table[n];
        const int k = m.Frame_Index & ~TInfoCob_Rec::SendOnWrite;
        // A transmit frame counts as sent-on-write if any of its info rows carries the flag.
        if (k < int(transmitCount) && (m.Frame_Index & TInfoCob_Rec::SendOnWrite))
            m_transmitOnWrite[std::size_t(k)] = true;
    }
    addConfigured();
}

void BusMonitor::addConfigured()
{
    m_entries.clear();
    m_index.clear();
    m_otherType.clear();
    const auto add = [this](const TCob_Rec &rec, int n, Role role) {
        // The first row for an identifier wins. Receive frames are added before transmit frames,
        // so an identifier in both tables is treated as a receive frame.
        if (m_index.count(rec.Cob_ID))
            return; // the first row of an identifier speaks for it
        Entry e;
        e.code = rec.Cob_ID;
        e.role = role;
        e.frame = n;
        m_index.emplace(e.code, std::uint32_t(m_entries.size()));
        m_entries.push_back(e);
    };
    for (std::size_t n = 0; n < m_receiveMaps.size(); ++n)
        add(m_records.RCob_Table[n], int(n), Role::Receive);
    for (std::size_t n = 0; n < m_transmitMaps.size(); ++n)
        add(m_records.TCob_Table[n], int(n), Role::Transmit);
    // The same identifier with the other type, where that is no frame itself.
    for (const Entry &e : m_entries) {
        // Flipping the flag gives the same number at the other width. It is recorded only when
        // that code is not itself configured, and the first entry to claim it wins.
        const std::uint32_t other = e.code ^ TCob_Rec::ExtendedFlag;
        if (!m_index.count(other) && !m_otherType.count(other))
            m_otherType.emplace(
                other, std::pair(e.role == Role::Receive ? Direction::Receive : Direction::Transmit, e.frame));
    }
}

BusMonitor::Entry &BusMonitor::entryOf(std::uint32_t code)
{
    // Known codes return their entry. A new code becomes a Heartbeat entry only if it is not a
    // configured frame's other-width twin and lies in the heartbeat range; otherwise it keeps
    // Entry's default role.
    const auto it = m_index.find(code);
    if (it != m_index.end())
        return m_entries[it->second];
    Entry e;
    e.code = code;
    const auto other = m_otherType.find(code);
    if (other != m_otherType.end()) {
        e.otherTypeDirection = other->second.first;
        e.otherTypeFrame = other->second.second;
    } else if (busMonIsHeartbeat(code)) {
        e.role = Role::Heartbeat;
    }
    // Appending can move the entries, so a reference from an earlier entryOf call must not be kept
    // across this one.
    m_index.emplace(code, std::uint32_t(m_entries.size()));
    m_entries.push_back(e);
    return m_entries.back();
}

bool BusMonitor::take(const CanFrame &frame, std::uint64_t ms)
{
    ++m_frames;
    // Checked before entryOf, because entryOf inserts codes it does not know.
    const bool known = m_index.count(codeOf(frame.id, frame.extended)) != 0;
    Entry &e = entryOf(codeOf(frame.id, frame.extended));
    ++e.count;
    e.lastMs = ms;
    if (frame.remote) {
        ++e.remoteCount;
        // A remote frame is counted but leaves the data and timing alone. It reports true only the
        // first time its code is seen.
        return !known;
    }
    // Length is capped at 8, the size of the data array.
    const std::uint8_t length = std::min<std::uint8_t>(frame.length, 8);
    // True on the first data frame, a new length, or different bytes within the length.
    const bool changed
        = !e.hasData || e.length != length || !std::equal(e.data.begin(), e.data.begin() + length, frame.data.begin());
    e.hasData = true;
    e.length = length;
    // Zeroing the whole array first keeps bytes past the new length from holding old values.
    e.data = {};
    std::copy_n(frame.data.begin(), length, e.data.begin());
    e.lastDataMs = ms;
    // The times form a ring of PeriodWindow slots. timesNext is the slot to write next, and
    // timesCount stops at PeriodWindow.
    e.times[std::size_t(e.timesNext)] = ms;
    e.timesNext = (e.timesNext + 1) % PeriodWindow;
    e.timesCount = std::min(e.timesCount + 1, PeriodWindow);
    switch (e.role) {
    case Role::Receive:
        // Only data that receiveTakes accepts becomes takenData. Other data is counted as short
        // with its length, and the last accepted data stays.
        if (receiveTakes(m_records.RCob_Table[std::size_t(e.frame)], frame.extended, length)) {
            e.taken = true;
            e.takenData = e.data;
        } else {
            ++e.shortCount;
            e.shortLength = length;
        }
        break;
    case Role::Transmit:
        // Transmit data is always taken; a length differing from the configured one is only
        // counted.
        if (length != frameLength(m_records.TCob_Table[std::size_t(e.frame)])) {
            ++e.wrongLengthCount;
            e.wrongLength = length;
        }
        e.taken = true;
        e.takenData = e.data;
        break;
    case Role::Heartbeat:
        // The node number is the identifier minus 0x700, and the state keeps its low 7 bits. A
        // zero-length heartbeat changes nothing.
        if (length >= 1)
            m_nodes[int(frame.id - BusMonHeartbeatBase)] = frame.data[0] & 0x7F;
        break;
    case Role::Unknown:
        break;
    }
    return changed;
}

void BusMonitor::busError(const QString &text)
{
    ++m_busErrors[text];
}

void BusMonitor::clear(std::uint64_t ms)
{
    m_startMs = ms;
    m_frames = 0;
    m_nodes.clear();
    m_busErrors.clear();
    m_busState = BusState::Good;
    // Entries are rebuilt from the configuration, so codes that were only seen on the bus
    // disappear.
    addConfigured();
}

std::optional<BusMonitor::Period> BusMonitor::periodOf(const Entry &e) const
{
    if (e.timesCount < 2)
        return std::nullopt;
    // Oldest first.
    const int first = e.timesCount < PeriodWindow ? 0 : e.timesNext;
    Period p;
    p.minMs = UINT64_MAX;
    std::uint64_t previous = e.times[std::size_t(first)];
    const std::uint64_t oldest = previous;
    for (int i = 1; i < e.timesCount; ++i) {
        const std::uint64_t t = e.times[std::size_t((first + i) % PeriodWindow)];
        // A time earlier than its predecessor counts as a gap of 0 instead of wrapping around.
        const std::uint64_t gap = t >= previous ? t - previous : 0;
        p.minMs = std::min(p.minMs, gap);
        p.maxMs = std::max(p.maxMs, gap);
        previous = t;
    }
    // The mean is the whole span over the number of gaps. Example: times 0, 100 and 250 give gaps
    // 100 and 150, so min 100, max 150 and mean 125.
    p.meanMs = double(previous >= oldest ? previous - oldest : 0) / double(e.timesCount - 1);
    return p;
}

std::uint64_t BusMonitor::silenceLimit(const Entry &e) const
{
    if (e.role == Role::Receive) {
        const std::uint32_t timeOut = assume::receiveTimeOut(m_records.RCob_Table[std::size_t(e.frame)], m_switches);
        // Twice the receive timeout; a zero timeout falls back to DefaultSilenceMs.
        return timeOut != 0 ? 2 * std::uint64_t(timeOut) : DefaultSilenceMs;
    }
    if (e.role == Role::Transmit) {
        const TCob_Rec &rec = m_records.TCob_Table[std::size_t(e.frame)];
        // Only timer-sent frames with a cycle are watched, with a limit of at least
        // DefaultSilenceMs.
        if ((rec.Flags & TCob_Rec::SendOnTimer) && rec.Time_Cycle != 0)
            return std::max<std::uint64_t>(2 * std::uint64_t(rec.Time_Cycle), DefaultSilenceMs);
    }
    // 0 means no silence check: other transmit frames and all other roles.
    return 0;
}

std::vector<BusMonitor::Row> BusMonitor::rows() const
{
    std::vector<Row> out;
    out.reserve(m_entries.size());
    for (const Entry &e : m_entries) {
        Row r;
        r.id = e.code & ~TCob_Rec::ExtendedFlag;
        r.extended = e.code & TCob_Rec::ExtendedFlag;
        r.role = e.role;
        r.tableRow = e.frame + 1;
        r.count = e.count;
        r.remoteCount = e.remoteCount;
        r.length = e.length;
        r.data = e.data;
        // lastMs is filled in only after at least one frame.
        if (e.count > 0)
            r.lastMs = e.lastMs;
        r.period = periodOf(e);
        // Register values appear only after accepted data, computed from takenData, not from the
        // latest bytes.
        if (e.taken && (e.role == Role::Receive || e.role == Role::Transmit)) {
            const bool receive = e.role == Role::Receive;
            for (const Mapped &m : (receive ? m_receiveMaps : m_transmitMaps)[std::size_t(e.frame)])
                r.registers.push_back({ receive ? Direction::Receive : Direction::Transmit, m.address,
                    registerValue(e.takenData, m.bytes) });
        }
        out.push_back(std::move(r));
    }
    // 11-bit identifiers sort before 29-bit ones, each group by number.
    std::sort(out.begin(), out.end(),
        [](const Row &a, const Row &b) { return std::pair(a.extended, a.id) < std::pair(b.extended, b.id); });
    return out;
}

void BusMonitor::frameFindings(const Entry &e, std::uint64_t nowMs, std::vector<Finding> &out) const
{
    const QString id = busMonIdOfCode(e.code);
    const auto add = [&](Finding::Kind kind, const Phrase &phrase, bool problem = true) {
        out.push_back({ kind, e.code, phrase, problem });
    };
    if (e.role == Role::Receive || e.role == Role::Transmit) {
        const bool receive = e.role == Role::Receive;
        const Phrase why(receive ? Txt::MonitorSilentReceive : Txt::MonitorSilentTransmit);
        const std::uint64_t limit = silenceLimit(e);
        const std::uint64_t dataFrames = e.count - e.remoteCount;
        // Remote frames do not count as data. NeverSeen applies when no data has arrived within
        // the limit from the start, and Silent when the last data is older than the limit.
        if (limit != 0 && dataFrames == 0 && nowMs >= m_startMs + limit) {
            add(Finding::Kind::NeverSeen,
                Phrase::of(Txt::MonitorNeverSeen, busMonDirection(receive ? Direction::Receive : Direction::Transmit),
                    id, e.frame + 1, why));
        } else if (limit != 0 && dataFrames != 0 && nowMs >= e.lastDataMs + limit) {
            add(Finding::Kind::Silent,
                Phrase::of(Txt::MonitorSilent, busMonDirection(receive ? Direction::Receive : Direction::Transmit), id,
                    e.frame + 1, nowMs - e.lastDataMs, why));
        }
    }
    if (e.role == Role::Receive && e.shortCount != 0) {
        add(Finding::Kind::Short,
            Phrase::of(Txt::MonitorShort, id, e.shortCount, e.shortLength,
                m_records.RCob_Table[std::size_t(e.frame)].Dimension, e.frame + 1));
    }
    if (e.role == Role::Transmit) {
        const TCob_Rec &rec = m_records.TCob_Table[std::size_t(e.frame)];
        if (e.wrongLengthCount != 0) {
            add(Finding::Kind::OtherSender,
                Phrase::of(Txt::MonitorOtherSenderLength, id, e.frame + 1, e.wrongLength, frameLength(rec)));
        }
        // Only a frame sent on its timer alone has a period to hold to.
        const std::optional<Period> period = periodOf(e);
        // Flags must equal SendOnTimer exactly, and three times are needed for two gaps. Example:
        // a cycle of 100 and a gap of 40, below 50, report another sender.
        if (rec.Flags == TCob_Rec::SendOnTimer && rec.Time_Cycle >= 2 && !m_transmitOnWrite[std::size_t(e.frame)]
            && period && e.timesCount >= 3 && period->minMs < rec.Time_Cycle / 2) {
            add(Finding::Kind::OtherSender,
                Phrase::of(Txt::MonitorOtherSenderPeriod, id, e.frame + 1, period->minMs, rec.Time_Cycle));
        }
    }
    if (e.role == Role::Unknown && e.count != 0) {
        // An unknown code that is a configured frame's twin is reported as the wrong type instead
        // of as unknown.
        if (e.otherTypeFrame >= 0) {
            const bool extended = e.code & TCob_Rec::ExtendedFlag;
            add(Finding::Kind::OtherType,
                Phrase::of(Txt::MonitorOtherType, id, busMonBits(extended), e.otherTypeFrame + 1,
                    busMonDirection(e.otherTypeDirection), busMonBits(!extended)));
        } else {
            const std::optional<Period> period = periodOf(e);
            const QString rate
                = period && period->meanMs > 0 ? QString::number(1000.0 / period->meanMs, 'f', 1) : QStringLiteral("-");
            add(Finding::Kind::Unknown, Phrase::of(Txt::MonitorUnknown, id, e.count, rate));
        }
    }
    if (e.role == Role::Heartbeat && e.hasData) {
        const int node = int((e.code & ~TCob_Rec::ExtendedFlag) - BusMonHeartbeatBase);
        const auto state = m_nodes.find(node);
        if (state != m_nodes.end())
            add(Finding::Kind::NodeState, Phrase::of(Txt::MonitorNodeState, node, id, busMonNodeState(state->second)),
                false);
    }
}

std::vector<BusMonitor::Finding> BusMonitor::findings(std::uint64_t nowMs) const
{
    std::vector<const Entry *> sorted;
    sorted.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](const Entry *a, const Entry *b) {
        return std::pair(bool(a->code & TCob_Rec::ExtendedFlag), a->code)
            < std::pair(bool(b->code & TCob_Rec::ExtendedFlag), b->code);
    });
    std::vector<Finding> out;
    for (const Entry *e : sorted)
        frameFindings(*e, nowMs, out);
    QStringList preOperational;
    // All pre-operational nodes are gathered into a single note.
    for (const auto &[node, state] : m_nodes) {
        if (state == 0x7F)
            preOperational.append(QString::number(node));
    }
    if (!preOperational.isEmpty()) {
        out.push_back({ Finding::Kind::PreOperational, std::nullopt,
            Phrase::of(Txt::MonitorPreOperationalNote, preOperational.join(QStringLiteral(", "))), true });
    }
    // Each distinct bus-error text gives one finding with its count.
    for (auto it = m_busErrors.cbegin(); it != m_busErrors.cend(); ++it) {
        out.push_back(
            { Finding::Kind::BusError, std::nullopt, Phrase::of(Txt::MonitorBusError, it.key(), it.value()), true });
    }
    if (m_busState != BusState::Good) {
        const Txt state = m_busState == BusState::Warning ? Txt::MonitorStateWarning
            : m_busState == BusState::ErrorPassive        ? Txt::MonitorStateErrorPassive
                                                          : Txt::MonitorStateBusOff;
        out.push_back({ Finding::Kind::BusState, std::nullopt, Phrase::of(Txt::MonitorBusState, Phrase(state)), true });
    }
    return out;
}

std::vector<std::uint32_t> BusMonitor::neverSeen() const
{
    std::vector<std::uint32_t> out;
    for (const Entry &e : m_entries) {
        // The same test as NeverSeen without the time condition: a silence limit and no data frame
        // so far.
        if (silenceLimit(e) != 0 && e.count == e.remoteCount)
            out.push_back(e.code);
    }
    std::sort(out.begin(), out.end(), [](std::uint32_t a, std::uint32_t b) {
        return std::pair(bool(a & TCob_Rec::ExtendedFlag), a) < std::pair(bool(b & TCob_Rec::ExtendedFlag), b);
    });
    return out;
}

} // namespace mw
