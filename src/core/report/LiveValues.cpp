/*
 * Lists the frame bytes a register's value fills as "B<byte>=<hex>" in byte order; a part of 0 or
 * less is not carried. With hiPart 4 and loPart 3, the low byte comes first, as B3 then B4.
 */
#include "report/LiveValues.h"

#include <QStringList>
#include <algorithm>

namespace mw {

QString liveFrameBytes(quint16 value, const MapRegister &reg)
{
    struct Carried {
        int byte;
        quint8 data;
    };
    QList<Carried> carried;
    if (reg.hiPart > 0)
        carried.append({ reg.hiPart, liveHalf(value, true) });
    if (reg.loPart > 0)
        carried.append({ reg.loPart, liveHalf(value, false) });
    std::stable_sort(
        carried.begin(), carried.end(), [](const Carried &a, const Carried &b) { return a.byte < b.byte; });
    QStringList parts;
    for (const Carried &c : carried)
        parts.append(QStringLiteral("B%1=%2").arg(c.byte).arg(c.data, 2, 16, QLatin1Char('0')).toUpper());
    return parts.join(u' ');
}

} // namespace mw
