#pragma once

#include "image/ImageModel.h"
#include "image/ProjectFiles.h"

#include <QStringView>
#include <cstdint>
#include <vector>

namespace mw {

class ConfigFile;

// Fills an ImageModel from the configuration files as they are on disk. A
// missing file leaves its part of the model at the reset values; a file that
// is not well-formed, a required value that is missing or not an integer, and
// input that does not fit the tables stop the load with AppError.
class ImageLoader {
public:
    explicit ImageLoader(const ProjectFiles &files)
        : m_files(files)
    {
    }

    // One load pass: Reset_Records, Load_ParGen, Load_Frames, Load_Mapping.
    void loadPass(ImageModel &model) const;

    void Load_ParGen(ImageModel &model) const;
    void Load_Frames(ImageModel &model) const;
    void Load_Mapping(ImageModel &model) const;

    // Comma-separated byte values; pieces that are not integers from 0 to 255
    // are dropped without leaving a gap.
    static std::vector<std::uint8_t> Parse_Default_Values(QStringView text);

    const ProjectFiles &files() const { return m_files; }

private:
    void loadFrameRows(const ConfigFile &file, bool transmit, std::int32_t canType, std::int32_t generalTimeOut,
        ImageModel &model) const;
    void loadMappingRows(const ConfigFile &file, bool transmit, ImageModel &model) const;

    ProjectFiles m_files;
};

} // namespace mw
