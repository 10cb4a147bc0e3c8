#pragma once

#include <QStringList>
#include <QTextStream>

namespace mw::cli {

// meldwerk-cli firmware FIRMWARE_SX BANK_DIR OUT_SX: merges bank1.bin and
// bank2.bin of BANK_DIR into the firmware and writes OUT_SX.
int runFirmware(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace mw::cli
