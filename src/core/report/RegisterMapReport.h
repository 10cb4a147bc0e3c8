#pragma once

#include "report/ByteCell.h"
#include "report/RegisterMap.h"

#include <QByteArray>

namespace mw {

// The register map as files for people and programs. All three are
// deterministic: the same configuration gives the same bytes.

// One self-contained, printable HTML page (no scripts, no external files):
// the configuration's name, the communication settings, both register
// tables and both frame grids.
QByteArray registerMapHtml(const RegisterMap &map);

// The register list for a spreadsheet: UTF-8 with a byte-order mark, fields
// separated by ";", CR LF line ends, quotes only where a field needs them.
QByteArray registerMapCsv(const RegisterMap &map);

// Everything for other programs; the README documents the fields.
QByteArray registerMapJson(const RegisterMap &map);

} // namespace mw
