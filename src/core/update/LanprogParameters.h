#pragma once

#include <QByteArray>
#include <QString>

namespace mw {

// What the Ethernet update transfers, as chosen on the dialog's second page.
struct LanprogOptions {
    QString ipAddress; // the four fields joined with ".", as typed
    bool firmware = true; // CB_Firmware
    bool readFirmware = true; // CB_Read_Firm
    bool configuration = true; // CB_Conf
    bool readConfiguration = true; // CB_Read_Conf
};

// The parameter file of the Ethernet update tool: every element with text
// content only, operations for the K60 and then the ESP32, paths with the
// platform's separator. Raw UTF-8 without a declaration.
QByteArray Compile_XML_Parameter(const LanprogOptions &options, const QString &exeDir, const QString &projectDir);

// Writes Lanprog.xml beside the executable atomically; AppError names the file.
void writeLanprogXml(const LanprogOptions &options, const QString &exeDir, const QString &projectDir);

} // namespace mw
