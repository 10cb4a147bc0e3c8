#pragma once

#include "config/ProjectFiles.h"
#include "image/BankBuilder.h"
#include "image/ImageOutput.h"
#include "image/TargetImages.h"

#include <QList>
#include <QString>
#include <memory>

namespace mw {

class Clock;
class ConfigurationSnapshot;

// Compiles a configuration folder into the device's binary images and writes
// them: five bank images and their C listing for the serial update, one
// target image for the K60 and two for the ESP32.
//
// Create_Bin builds everything in memory and throws AppError (naming the file,
// the row and the limit) when the configuration cannot be built; Save_Bin then
// writes the whole set. A failed build writes nothing.
class ImageBuilder {
public:
    // `configDir`: the configuration folder. `outDir`: where Save_Bin writes;
    // empty means the configuration's bin folder.
    ImageBuilder(const QString &configDir, const Clock &clock, const QString &outDir = QString());
    ~ImageBuilder();

    void Create_Bin();
    // The same from files already read.
    void Create_Bin(const ConfigurationSnapshot &config);
    // Writes the images of the last successful Create_Bin into the output
    // folder, which must exist.
    void Save_Bin();

    bool isBuilt() const { return m_built; }
    const QString &outputDir() const { return m_outDir; }
    const ProjectFiles &files() const { return m_files; }

    // The results of the last successful Create_Bin.
    const QByteArray &bank(int number) const { return m_banks.bank(number); }
    const QByteArray &Image_K60() const { return m_images.Image_K60; }
    const QByteArray &Image_ESP32_1() const { return m_images.Image_ESP32_1; }
    const QByteArray &Image_ESP32_2() const { return m_images.Image_ESP32_2; }

    // The files Save_Bin writes, in order, with their contents.
    QList<ImageOutput::File> outputFiles() const;

private:
    // The output files in the order they are written: banks, listing, target images.
    ImageOutput output() const;

    ProjectFiles m_files;
    const Clock &m_clock;
    QString m_outDir;
    bool m_built = false;
    BankBuilder m_banks;
    TargetImages m_images;
};

} // namespace mw
