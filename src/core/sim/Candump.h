#pragma once

#include "sim/ConverterModel.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace mw {

// One line of a candump log: "(1700000000.123456) can0 181#0102".
struct CandumpEntry {
    std::int64_t timeUs = 0; // the line's time stamp in microseconds
    QString interface;
    CanFrame frame;
    int line = 0; // 1-based line in the file
};

struct CandumpLog {
    std::vector<CandumpEntry> entries;
    // One sentence per line that is not a frame, naming the file and the line;
    // such lines are skipped.
    QStringList problems;
};

// The format of can-utils' "candump -l": classic CAN data and remote frames,
// 3 hexadecimal digits for an 11-bit identifier, 8 for a 29-bit one. Empty
// lines are skipped silently.
CandumpLog parseCandump(const QByteArray &text, const QString &fileName);
// One line of that format, ended by "\n".
QByteArray candumpLine(std::int64_t timeUs, const QString &interface, const CanFrame &frame);

} // namespace mw
