#pragma once

#include "monitor/BusMonitor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace mw {

// What the monitor shows of a row, cell by cell, in the words of `say`
// (a window's language, or English on the command line).
struct MonitorCells {
    QString identifier;
    QString type;
    QString table;
    QString count;
    QString dlc;
    QString data;
    QString period;
    QString registers;
};
MonitorCells monitorCells(const BusMonitor::Row &row, const std::function<QString(const Phrase &)> &say);
// The column titles in the order of MonitorCells (without the findings).
QList<Txt> monitorColumns();

// What the window shows at `nowMs`: the rows whose cells hold `filter` (every
// row when it is empty, case ignored), each with its cells and, last, the
// problems found on it; and every finding as said, in order. A note names its
// row only in the list, so the row stays plain.
struct MonitorView {
    struct Line {
        BusMonitor::Row row;
        QStringList cells; // those of MonitorCells, then the problems
    };
    std::vector<Line> lines;
    QStringList findings;
};
MonitorView monitorView(const BusMonitor &monitor, std::uint64_t nowMs,
    const std::function<QString(const Phrase &)> &say, const QString &filter);

// The table and the findings as meldwerk-cli prints them, in English.
QString monitorTableText(const BusMonitor &monitor, std::uint64_t nowMs);
// The same as JSON: the rows, the findings and the frames never seen.
QByteArray monitorJson(const BusMonitor &monitor, std::uint64_t nowMs);

} // namespace mw
