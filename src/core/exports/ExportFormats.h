#pragma once

#include "exports/RegisterExport.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace mw {

// The register list in the formats Modbus masters import. Each is
// deterministic: the same configuration and choices give the same bytes.
enum class ExportFormat { Csv, NodeRed, Json };

// "csv", "nodered", "json", as the command line and file names know them.
QLatin1StringView exportFormatName(ExportFormat format);
std::optional<ExportFormat> exportFormatNamed(QStringView name);
// The file a format is saved in by default: "<configuration>-registers.csv".
QString exportFileName(const RegisterExport &data, ExportFormat format);

// One row per register, in the register map's order (the rows of the
// register map report), for spreadsheets and SCADA tag imports: RFC 4180
// (commas, CR LF, a field in quotes where it holds a comma, a quote or a line
// end), UTF-8 without a byte-order mark, a header line.
QByteArray exportCsv(const RegisterExport &data);

// The export itself, for scripts; the README documents the fields.
QByteArray exportJson(const RegisterExport &data);

// A Node-RED flow for the node-red-contrib-modbus palette: one tab with one
// client node, one read node per block, one function node that names the
// values (the 32-bit ones joined), and one write node per transmit register
// or joined transmit pair (the pair behind a function node that splits the
// value into its two words).
QByteArray exportNodeRed(const RegisterExport &data);

QByteArray exportBytes(const RegisterExport &data, ExportFormat format);

} // namespace mw
