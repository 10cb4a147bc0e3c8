#include "image/ImageBuilder.h"

#include "AppError.h"
#include "FeatureText.h"
#include "config/ConfigurationFiles.h"
#include "config/ConfigurationSnapshot.h"
#include "image/Clock.h"
#include "image/ImageLoader.h"
#include "io/FileIO.h"

namespace mw {

ImageBuilder::ImageBuilder(const QString &configDir, const Clock &clock, const QString &outDir)
    : m_files(ProjectFiles::inFolder(configDir))
    , m_clock(clock)
    , m_outDir(outDir.isEmpty() ? joinPath(configDir, ConfigurationFiles::BinFolder) : outDir)
{
}

ImageBuilder::~ImageBuilder() = default;

void ImageBuilder::Create_Bin()
{
    // Every file is read once; the banks and both image passes use the same snapshot.
    Create_Bin(ConfigurationSnapshot::read(m_files));
}

void ImageBuilder::Create_Bin(const ConfigurationSnapshot &config)
{
    // A failed build must not leave the previous images to be saved as if they were this one's.
    m_built = false;
    const QDateTime stamp = m_clock.now();
    BankBuilder banks;
    banks.Build_Banks(config, stamp);
    TargetImages images;
    images.Build_Target_Images(ImageLoader(config));
    m_banks = std::move(banks);
    m_images = std::move(images);
    m_built = true;
}

ImageOutput ImageBuilder::output() const
{
    ImageOutput output(m_outDir);
    output.Write_Bank_Files(m_banks);
    output.Write_Bank_Listing(m_banks);
    output.Write_Target_Files(m_images.Image_K60, m_images.Image_ESP32_1, m_images.Image_ESP32_2);
    return output;
}

QList<ImageOutput::File> ImageBuilder::outputFiles() const
{
    return output().files();
}

void ImageBuilder::Save_Bin()
{
    if (!m_built)
        throw AppError(Phrase::of(Txt::ImageNothingToSave));
    output().commit();
}

} // namespace mw
