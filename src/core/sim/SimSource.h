#pragma once

#include "image/ImageModel.h"
#include "settings/SerialLine.h"
#include "sim/DeviceSwitches.h"
#include "sim/ImageReader.h"

#include <QString>

namespace mw {

// What the simulator runs: the records of a K60 image, the bank's parameter
// block and the two serial values only the settings file holds.
struct SimSource {
    ImageModel records;
    BankParameters bank;
    DeviceSwitches switches;
    int stopBits = 1;
    QString origin; // the image file, or the configuration folder built in memory

    // `path` is a configuration folder (built in memory, nothing written) or
    // a bin folder with bank_K60.bin (and bank1.bin beside it; the settings
    // file is looked for in the folder above). AppError names the file and
    // where it is damaged, or says what the folder lacks.
    static SimSource load(const QString &path);

    // The Modbus RTU line the image sets up: its baud rate, parity and slave
    // address, with the stop bits of the settings.
    SerialLine serialLine() const;
};

} // namespace mw
