#pragma once

// What the mapping editors read when they open: the device, the frames of the
// frame file and the registers of the mapping file. It reads both kinds of
// file, so it sits with the frames, which come above the mappings.

#include "mapping/MappingModel.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace mw {

// Select_Device and CANType of ParGen.xml as the editors read them
// (readEditorParGen). A missing file gives the device without Ethernet port
// and CAN type 0; a file that does not parse throws AppError naming it.
MappingDevice readMappingDevice(const QString &parGenFile);

// What the mapping editors show of one frame of RCobDef.xml / TCobDef.xml.
struct FrameSummary {
    int position = 0; // 1-based position in the frame file: the mapping's link
    QString cobId; // CobID as stored
    QString cobType; // from the file on the device with Ethernet port, else from CANType
    std::int32_t dimension = 8; // Dimensin, integer-or-default 8
    QString mnemonic; // Mnemonic, empty when absent
};

// Reads the frames of a frame file: the first node must be the root element,
// every child node of it is a frame, in order. CobID and Dimensin are required,
// and CobType on the device with Ethernet port. Throws AppError naming the file
// and the row. The rows are those of frameFileRows; only the message for a
// file not led by its root element is the mapping editors' own.
std::vector<FrameSummary> readFrameSummaries(const QString &frameFile, const MappingDevice &device);

// The files one mapping editor reads.
struct MappingPaths {
    QString parGenFile;
    QString frameFile; // RCobDef.xml or TCobDef.xml
    QString mappingFile; // RInfoCob.xml or TInfoCob.xml
};

// Everything an editor shows when it opens: the device, the frames (when the
// frame file exists) and their registers (when there is a frame and the
// mapping file exists). Throws AppError naming the file that failed.
LoadedMapping loadMapping(Direction side, const MappingPaths &paths);

} // namespace mw
