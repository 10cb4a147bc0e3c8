#pragma once

#include "mapping/MappingModel.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <pugixml.hpp>
#include <vector>

namespace mw {

// One row of RInfoCob.xml / TInfoCob.xml that names an existing frame.
struct MappingRow {
    int rowNumber = 0; // 1-based position among the root's child nodes, for messages
    int frameIndex = 0; // NrPdo - 1, checked against the frame count
    QString index; // the Index attribute as written
    int posComp = 0; // PosComp, integer-or-default 0
    int hiPart = 0; // (PosComp >> 4) & 15
    int loPart = 0; // PosComp & 15
    // Send_on_Write converted with default 0 (also when absent); only the
    // transmit file has it, and the reader does not judge its value.
    std::int32_t sendOnWrite = 0;
};

// "RInfoCob" or "TInfoCob".
const char *mappingRootName(Direction side);

// The rows of a parsed mapping document whose NrPdo names one of `frameCount`
// frames, in file order. The document's first node must be the root element;
// every child node of it is a row. NrPdo must be present on every row, Index
// and PosComp on every row that is kept. Throws AppError naming `fileName` and
// the row. The Index text is not judged here: the editor keeps it as text,
// the image builder wants an integer.
std::vector<MappingRow> readMappingRows(
    const pugi::xml_document &doc, const QString &fileName, std::int64_t frameCount);

// Same, from a file (which must exist).
std::vector<MappingRow> readMappingFile(const QString &path, std::int64_t frameCount);

// Puts the rows onto their frames (appending to each frame's list). The send
// flag becomes 1 only for the value 1, the one value the device acts on.
void attachMappingRows(std::vector<TCAN_Frame> &frames, const std::vector<MappingRow> &rows, Direction side);

// The document of the mapping: the root, one row per register frame by frame,
// attributes Index, NrPdo, PosComp (and Send_on_Write on the transmit side),
// then the version comment; raw UTF-8 without a declaration.
QByteArray mappingFileData(const std::vector<TCAN_Frame> &frames, Direction side);

// Replaces the file atomically; AppError names it on failure.
void saveMappingFile(const QString &path, const std::vector<TCAN_Frame> &frames, Direction side);

} // namespace mw
