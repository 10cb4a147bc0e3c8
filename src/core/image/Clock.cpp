/*
 * Produces the current local time, or a fixed UTC moment from seconds since the epoch.
 */
#include "image/Clock.h"

#include <QTimeZone>

namespace mw {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

FixedClock FixedClock::fromEpochSeconds(qint64 seconds)
{
    return FixedClock(QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()));
}

} // namespace mw
