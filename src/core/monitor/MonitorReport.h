#pragma once

#include "monitor/BusMonitor.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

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

// The table and the findings as meldwerk-cli prints them, in English.
QString monitorTableText(const BusMonitor &monitor, std::uint64_t nowMs);
// The same as JSON: the rows, the findings and the frames never seen.
QByteArray monitorJson(const BusMonitor &monitor, std::uint64_t nowMs);

} // namespace mw
