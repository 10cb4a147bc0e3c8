#pragma once

#include "localization/StringTable.h"
#include "mapping/MappingModel.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace mw {

// The header line of RInfoCob.csv / TInfoCob.csv.
QString mappingCsvHeader(Direction side);

// "RInfoCob.csv" or "TInfoCob.csv".
QString mappingCsvFileName(Direction side);

// Export: the header, then one line per register in file order (index, frame
// position, high byte, low byte and, on the transmit side, the send flag), each
// field followed by ";", lines ended by CR LF, Windows-1252 ("?" for a
// character the code page lacks).
QByteArray mappingCsvData(const std::vector<TCAN_Frame> &frames, Direction side);

// Writes the export atomically; AppError names the file when it cannot.
void exportMappingCsv(const QString &path, const std::vector<TCAN_Frame> &frames, Direction side);

// What an import read. Lines are counted after the header; blank lines are not
// counted. A line is skipped for the first reason that applies.
struct MappingCsvImport {
    std::vector<std::vector<TMod_Reg>> registers; // per frame, in frame order
    int linesRead = 0;
    int imported = 0;
    int frameOutOfRange = 0; // frame position not 1 to the number of frames
    int indexOutOfRange = 0; // register index not 0 to 65535
    int byteOutOfRange = 0; // a byte number not 0 to 8
    int sendFlagInvalid = 0; // a send flag not 0 or 1 (transmit)

    int skipped() const { return frameOutOfRange + indexOutOfRange + byteOutOfRange + sendFlagInvalid; }
};

// Reads the bytes of an import (Windows-1252; lines end in CR LF, LF or CR).
// The first line is skipped whatever it holds. Each further line is trimmed and
// cut into fields: the first three end at the next ";" (when the rest holds
// none, the field is empty and the rest stays whole); the low byte (and the
// send flag) take the text up to the next ";" or the whole rest. Each field is
// an integer with default 0.
MappingCsvImport parseMappingCsv(const QByteArray &data, std::size_t frameCount, Direction side);

// Reads and parses an import file; AppError names the file when it cannot be read.
MappingCsvImport readMappingCsv(const QString &path, std::size_t frameCount, Direction side);

// The one message after an import: lines read, registers imported, lines
// skipped and why, in the language of `strings`.
QString mappingCsvImportSummary(const MappingCsvImport &import, const QString &path, std::size_t frameCount,
    const StringTable &strings = StringTable::english());

// Windows-1252 encoding of a text; characters outside the code page become "?".
QByteArray encodeWindows1252(QStringView text);

} // namespace mw
