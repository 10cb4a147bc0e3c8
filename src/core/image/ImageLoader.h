#pragma once

#include "image/ImageModel.h"

#include <QStringView>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mw {

class ConfigurationSnapshot;
class ConfigView;

// Fills an ImageModel from the configuration files as the tables read them
// (first node as root). A missing file leaves its part of the model at the reset values; a file that
// is not well-formed, a required value that is missing or not an integer, and
// input that does not fit the tables stop the load with AppError.
class ImageLoader {
public:
    // The loader keeps a reference: the snapshot must outlive it.
    explicit ImageLoader(const ConfigurationSnapshot &config)
        : m_config(config)
    {
    }
    explicit ImageLoader(const ConfigurationSnapshot &&) = delete;

    // One load pass: Reset_Records, Load_ParGen, Load_Frames, Load_Mapping.
    void loadPass(ImageModel &model) const;

    void Load_ParGen(ImageModel &model) const;
    void Load_Frames(ImageModel &model) const;
    void Load_Mapping(ImageModel &model) const;

    // Comma-separated byte values; pieces that are not integers from 0 to 255
    // are dropped without leaving a gap.
    static std::vector<std::uint8_t> Parse_Default_Values(QStringView text);
    // The same on UTF-8 bytes.
    static std::vector<std::uint8_t> Parse_Default_Values(std::string_view utf8);

private:
    void loadFrameRows(const ConfigView &file, bool transmit, std::int32_t canType, std::int32_t generalTimeOut,
        ImageModel &model) const;
    void loadMappingRows(const ConfigView &file, bool transmit, ImageModel &model) const;

    const ConfigurationSnapshot &m_config;
};

} // namespace mw
