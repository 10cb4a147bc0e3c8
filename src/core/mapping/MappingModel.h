#pragma once

#include "config/ConfigurationTerms.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace mw {

// One Modbus register fed from (receive) or feeding (transmit) a CAN frame.
struct TMod_Reg {
    // The register index as the user typed it (in decimal after an import).
    QString Ind_Mod;
    // Byte selections: 0 is "None", n (1 to 8) is data byte n of the frame.
    int HiPart = 0;
    int LoPart = 0;
    // Transmit only: 1 when a Modbus write to the register sends the frame.
    int Write = 0;

    bool operator==(const TMod_Reg &) const = default;
};

// One frame of the frame file, with the registers mapped onto it. A frame's
// identity for the mapping is its position in the frame file.
struct TCAN_Frame {
    QString Cob_ID;
    QString CobType;
    int Num_Byte = 8;
    std::vector<TMod_Reg> Lista_Mod_Reg;
};

// What the mapping editors take from the communication settings.
struct MappingDevice {
    bool ethernetPort = false; // "DEVICE WITH ETHERNET PORT"
    std::int32_t canType = 0; // CANType, integer-or-default 0
};

// Everything a mapping editor shows when it opens (see loadMapping).
struct LoadedMapping {
    MappingDevice device;
    std::vector<TCAN_Frame> frames;
};

// Largest byte selection a register can hold: a frame has at most 8 data bytes.
inline constexpr int MaxByteSelection = 8;

// The value the files store for a pair of byte selections: high in bits 4 to 7,
// low in bits 0 to 3.
inline int posComp(int hiPart, int loPart)
{
    return hiPart * 16 + loPart;
}

} // namespace mw
