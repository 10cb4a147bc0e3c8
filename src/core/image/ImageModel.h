#pragma once

#include "image/ImageRecords.h"

#include <array>
#include <cstdint>
#include <vector>

namespace mw {

// The configuration as the firmware's tables hold it: the general record and
// one receive and one transmit table of frames, mappings and default data.
// The tables have fixed sizes; records past a count stay zero.
class ImageModel {
public:
    static constexpr int CobCapacity = 320; // frames per direction
    static constexpr int InfoCapacity = 3584; // mapping records per direction
    static constexpr int DefaultCapacity = 256; // frames per direction with default data
    static constexpr int DefaultSize = 8; // default data bytes per frame

    using DefaultRec = std::array<std::uint8_t, DefaultSize>;

    ImageModel();

    // General record to its initial values, every table to zero, the counts to 0.
    void Reset_Records();

    TParGen_Rec ParGen;
    std::vector<TCob_Rec> RCob_Table;
    std::vector<TCob_Rec> TCob_Table;
    std::vector<TInfoCob_Rec> RInfo_Table;
    std::vector<TInfoCob_Rec> TInfo_Table;
    std::vector<DefaultRec> RDefault_Table;
    std::vector<DefaultRec> TDefault_Table;

    bool operator==(const ImageModel &) const = default;
};

} // namespace mw
