#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>

namespace mw {

// What every import of frames from another tool's file (DBC, EDS) decides the
// same way: where a new frame may go in a table, and which register indexes
// and frame bytes are still free. The imports phrase the outcomes themselves.

// A frame already in a table, by its 1-based position.
struct TableFrame {
    int position = 0;
    std::uint32_t id = 0;
    bool extended = false;
    int dimension = 0;
};

// A register already on a frame of the table (from the mapping file or
// added earlier and not yet saved).
struct TableRegister {
    int framePosition = 0;
    QString index;
    int hiPart = 0; // 0 = "None", n = "Byte n"
    int loPart = 0;
};

// Which identifiers a table takes, from its variant and the configuration's
// CAN type. A frame keeps the type its message has.
enum class FrameTypeRule {
    Both, // an extended table (a Type per row) in a configuration set to 29-bit identifiers
    Only11Bit, // either table in a configuration set to 11-bit identifiers (the build refuses 29-bit ones)
    Only29Bit, // a basic table in a configuration set to 29-bit identifiers: every frame is 29-bit
};

// The rows a table gains from one import, frame by frame in the import's
// order.
class FrameSlots {
public:
    FrameSlots(const QList<TableFrame> &table, int capacity, FrameTypeRule rule);

    enum class Outcome {
        Appended, // a new row at `frame.position`
        InTable, // the table has the identifier already: `frame` is that row
        TakenEarlier, // an earlier frame of this import has it: `earlier` names it
        Full, // the table holds `capacity` frames
        ExtendedIn11Bit, // a 29-bit identifier where only 11-bit ones build
        StandardIn29Bit, // an 11-bit identifier where every frame is 29-bit
    };
    struct Slot {
        Outcome outcome = Outcome::Appended;
        TableFrame frame;
        qsizetype earlier = -1;
    };
    // Where the frame of the import's item `who` goes; an appended frame and
    // one found in the table take the identifier for the items after it.
    Slot place(std::uint32_t id, bool extended, int dimension, qsizetype who);
    int capacity() const { return m_capacity; }

private:
    QHash<quint64, TableFrame> m_present;
    QHash<quint64, qsizetype> m_takenBy;
    int m_rows = 0;
    int m_lastPosition = 0;
    int m_capacity = 0;
    FrameTypeRule m_rule;
};

// Register indexes counted up from a start, stepping over those in use, and
// the frame bytes that already carry a register.
class RegisterSlots {
public:
    static constexpr int MaxIndex = 65535;

    RegisterSlots(int startIndex, const QSet<int> &usedIndexes, const QList<TableRegister> &existing);

    // The next free index, -1 when none is left up to MaxIndex.
    int takeIndex();
    // The first of `count` consecutive free indexes, -1 when no such run is
    // left; the indexes stepped over to find it stay unused.
    int takeRun(int count);
    // The register on byte `byte` of the frame at `position`, empty when none.
    QString carriedBy(int position, int byte) const;
    // Marks a byte (0 = "None", ignored) as carrying register `index`; a byte
    // keeps the first register it was given.
    void carry(int position, int byte, const QString &index);

private:
    static quint64 byteKey(int position, int byte) { return (quint64(position) << 8) | quint64(byte); }

    int m_next = 0;
    QSet<int> m_used;
    QHash<quint64, QString> m_carried;
};

} // namespace mw
