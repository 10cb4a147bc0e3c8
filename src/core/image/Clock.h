#pragma once

#include <QDateTime>

namespace mw {

// Source of the build stamp. The builder asks it once per build, so the date
// and the time of one build always belong together.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

// The PC's local time.
class SystemClock : public Clock {
public:
    QDateTime now() const override;
};

// A fixed moment, for reproducible builds and tests. The stamp is packed from
// the date and time fields of the moment as given (a UTC moment packs as UTC).
class FixedClock : public Clock {
public:
    explicit FixedClock(const QDateTime &moment)
        : m_moment(moment)
    {
    }
    // Seconds since 1970-01-01 00:00:00, taken as UTC (the SOURCE_DATE_EPOCH convention).
    static FixedClock fromEpochSeconds(qint64 seconds);
    QDateTime now() const override { return m_moment; }

private:
    QDateTime m_moment;
};

} // namespace mw
