/*
 * Loads what the simulator runs from a folder in one of two forms. A bin folder has its
 * bank_K60.bin image read from disk, along with bank1.bin when it is present. A configuration
 * folder has its image built in memory by ImageBuilder and then read back. In both cases the
 * ParGen settings supply the stop bits and the Read_With_Input_Functions flag, which together with
 * the bank block give the DeviceSwitches. serialLine then combines the image's ParGen record with
 * those stored stop bits.
 */
#include "sim/SimSource.h"

#include "AppError.h"
#include "config/ConfigurationSnapshot.h"
#include "config/ProjectFiles.h"
#include "image/Clock.h"
#include "image/ImageBuilder.h"
#include "io/FileIO.h"
#include "settings/ParGen.h"

#include <QDir>
#include <QFileInfo>

namespace mw {

SimSource SimSource::load(const QString &path)
{
    const QString dir = QDir::cleanPath(path);
    if (!QFileInfo(dir).isDir())
        throw AppError(QStringLiteral("\"%1\" is not a folder").arg(QDir::toNativeSeparators(dir)));
    SimSource source;
    QString settingsFile;
    const QString image = joinPath(dir, QStringLiteral("bank_K60.bin"));
    const ProjectFiles files = ProjectFiles::inFolder(dir);
    // When a folder holds both an image and configuration files, the image wins.
    if (QFileInfo::exists(image)) {
        source.records = ImageReader::readK60File(image);
        const QString bank1 = joinPath(dir, QStringLiteral("bank1.bin"));
        // Without bank1.bin the bank block keeps its default-constructed value.
        if (QFileInfo::exists(bank1))
            source.bank = BankParameters::readBank1(readWholeFile(bank1, BankParameters::Bank1Size + 1), bank1);
        source.origin = QDir::toNativeSeparators(image);
        // For a bin folder, the settings file is looked for in the parent folder.
        settingsFile = ProjectFiles::inFolder(QFileInfo(dir).dir().path()).ParGenFile;
    } else if (QFileInfo::exists(files.ParGenFile) || QFileInfo::exists(files.RCobDefFile)
        || QFileInfo::exists(files.TCobDefFile)) {
        // The same bytes a build would write, read back: the simulator runs
        // what would be flashed.
        const SystemClock clock;
        ImageBuilder builder(dir, clock);
        builder.Create_Bin();
        // The bytes come from memory; the bank_K60.bin path is passed with them, although no file
        // is written there.
        source.records = ImageReader::readK60(builder.Image_K60(), image);
        source.bank = BankParameters::readBank1(builder.bank(1), joinPath(dir, QStringLiteral("bank1.bin")));
        source.origin = QDir::toNativeSeparators(dir);
        settingsFile = files.ParGenFile;
    } else {
        throw AppError(QStringLiteral("\"%1\" is neither a configuration folder (ParGen.xml, RCobDef.xml, "
                                      "TCobDef.xml) nor a bin folder with bank_K60.bin")
                           .arg(QDir::toNativeSeparators(dir)));
    }
    const ParGenSettings settings = loadParGen(settingsFile);
    // A StopBits_Ser code of 1 means two stop bits, and every other code means one (0 gives 1).
    source.stopBits = settings.StopBits_Ser == 1 ? 2 : 1;
    // Runs after both branches, so the switches come from whichever bank block was read or built.
    source.switches = DeviceSwitches::from(source.bank, settings.Read_With_Input_Functions);
    return source;
}

SerialLine SimSource::serialLine() const
{
    const TParGen_Rec &p = records.ParGen;
    SerialLine line;
    line.baudRate = int(p.Ser_Bitrate);
    line.parity = parityOfCode(p.Ser_Parity);
    line.stopBits = stopBits;
    line.slaveAddress = int(p.Dev_Address);
    return line;
}

} // namespace mw
