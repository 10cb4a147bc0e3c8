/*
 * Plans where imported frames and register indexes go in tables that already hold rows.
 * FrameSlots::place either rejects a frame by the type rule, reports one claimed earlier, reuses
 * an existing frame, reports a full table, or appends a new one. RegisterSlots hands out free
 * indexes in rising order and records which index carries each frame byte.
 */
#include "importing/FramePlanning.h"

namespace mw {

namespace {

quint64 framePlanningKey(std::uint32_t id, bool extended)
{
    // The extended flag sits above the 32-bit identifier, so standard 0x100 and extended 0x100 get
    // different keys.
    return (quint64(extended) << 32) | id;
}

} // namespace

FrameSlots::FrameSlots(const QList<TableFrame> &table, int capacity, FrameTypeRule rule)
    : m_rows(int(table.size()))
    , m_capacity(capacity)
    , m_rule(rule)
{
    for (const TableFrame &frame : table) {
        if (!m_present.contains(framePlanningKey(frame.id, frame.extended)))
            m_present.insert(framePlanningKey(frame.id, frame.extended), frame);
        m_lastPosition = std::max(m_lastPosition, frame.position);
    }
}

FrameSlots::Slot FrameSlots::place(std::uint32_t id, bool extended, int dimension, qsizetype who)
{
    Slot slot;
    if (m_rule == FrameTypeRule::Only11Bit && extended) {
        slot.outcome = Outcome::ExtendedIn11Bit;
        return slot;
    }
    if (m_rule == FrameTypeRule::Only29Bit && !extended) {
        slot.outcome = Outcome::StandardIn29Bit;
        return slot;
    }
    const quint64 key = framePlanningKey(id, extended);
    if (const auto taken = m_takenBy.constFind(key); taken != m_takenBy.cend()) {
        slot.outcome = Outcome::TakenEarlier;
        slot.earlier = *taken;
        return slot;
    }
    if (const auto there = m_present.constFind(key); there != m_present.cend()) {
        m_takenBy.insert(key, who);
        slot.outcome = Outcome::InTable;
        slot.frame = *there;
        return slot;
    }
    if (m_rows >= m_capacity) {
        slot.outcome = Outcome::Full;
        return slot;
    }
    m_takenBy.insert(key, who);
    ++m_rows;
    // New frames go after the largest position seen, not after the row count; for example,
    // existing positions 1, 2 and 7 make the next new frame 8.
    slot.frame = TableFrame { ++m_lastPosition, id, extended, dimension };
    return slot;
}

RegisterSlots::RegisterSlots(int startIndex, const QSet<int> &usedIndexes, const QList<TableRegister> &existing)
    : m_next(startIndex)
    , m_used(usedIndexes)
{
    for (const TableRegister &r : existing) {
        carry(r.framePosition, r.hiPart, r.index);
        carry(r.framePosition, r.loPart, r.index);
    }
}

int RegisterSlots::takeIndex()
{
    return takeRun(1);
}

int RegisterSlots::takeRun(int count)
{
    for (int first = m_next; first + count - 1 <= MaxIndex;) {
        int free = 0;
        while (free < count && !m_used.contains(first + free))
            ++free;
        if (free == count) {
            m_next = first + count;
            return first;
        }
        // A used index at first+free rules out every start up to it, so the search jumps past it;
        // for example, count 3 from 10 with 12 used resumes at 13.
        first += free + 1;
    }
    return -1;
}

QString RegisterSlots::carriedBy(int position, int byte) const
{
    return m_carried.value(byteKey(position, byte));
}

void RegisterSlots::carry(int position, int byte, const QString &index)
{
    // A byte of 0 or less records nothing, and the first index recorded for a byte wins.
    if (byte > 0 && !m_carried.contains(byteKey(position, byte)))
        m_carried.insert(byteKey(position, byte), index);
}

} // namespace mw
