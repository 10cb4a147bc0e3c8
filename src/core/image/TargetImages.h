#pragma once

#include "image/ImageModel.h"

#include <QByteArray>
#include <cstdint>

namespace mw {

class ImageLoader;

// Where each processor keeps the six tables; the general record carries them.
struct DeviceAddresses {
    std::uint32_t RCob_Address;
    std::uint32_t TCob_Address;
    std::uint32_t RInfo_Address;
    std::uint32_t TInfo_Address;
    std::uint32_t RDefault_Address;
    std::uint32_t TDefault_Address;

    static DeviceAddresses k60();
    static DeviceAddresses esp32();
    void applyTo(TParGen_Rec &rec) const;
};

// The configuration images for the two processors, assembled from four sections.
class TargetImages {
public:
    static constexpr int FramesSectionSize = 2 * ImageModel::CobCapacity * TCob_Rec::Size; // 10240
    static constexpr int MappingSectionSize = 2 * ImageModel::InfoCapacity * TInfoCob_Rec::Size; // 57344
    static constexpr int ConfigSectionSize = 2048;
    static constexpr int ConfigChecksumOffset = 2044;
    static constexpr int DefaultsSectionSize = 2 * ImageModel::DefaultCapacity * ImageModel::DefaultSize; // 4096
    static constexpr int ImageBufferSize = 100000;

    // Two complete load passes, one with each processor's addresses.
    void Build_Target_Images(const ImageLoader &loader);

    // Each writes its section at `position` of `buf` and returns the position after it.
    static int Write_Frames_Section(const ImageModel &model, int position, QByteArray &buf);
    static int Write_Mapping_Section(const ImageModel &model, int position, QByteArray &buf);
    static int Write_Config_Section(const ImageModel &model, int position, QByteArray &buf);
    static int Write_Defaults_Section(const ImageModel &model, int position, QByteArray &buf);

    // Sum of the record's bytes as unsigned values, in 32 bits.
    static std::uint32_t configChecksum(const TParGen_Rec &rec);

    QByteArray Image_K60; // frames, mapping, configuration, defaults: 73728 bytes
    QByteArray Image_ESP32_1; // configuration: 2048 bytes
    QByteArray Image_ESP32_2; // frames, mapping, defaults: 71680 bytes
};

} // namespace mw
