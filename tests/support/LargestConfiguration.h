#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <stdexcept>

namespace mw::test {

// The largest configuration the device takes, written into `dir`: 250 receive
// and 250 transmit frames, all with default data, and as many register
// mappings as the images hold (2912 receive rows end at the bank's parameter
// block, 3584 transmit rows fill the mapping table). The benchmark times it,
// the image tests pin its bytes; bench/configurations.py writes the same files.
inline void writeLargestConfiguration(const QString &dir)
{
    constexpr int Frames = 250;
    constexpr int ReceiveMappings = 2912;
    constexpr int TransmitMappings = 3584;
    const auto write = [&dir](const char *name, const QByteArray &data) {
        QFile file(dir + QLatin1Char('/') + QLatin1String(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            throw std::runtime_error("cannot write " + file.fileName().toStdString());
    };
    const auto number = [](int v) { return QByteArray::number(v); };

    write("ParGen.xml",
        "<Par_Gen><Select_Device>Device Without Ethernet Port</Select_Device><BaudRateCAN>8</BaudRateCAN>"
        "<CANType>0</CANType><TimeOut_Data>1000</TimeOut_Data><TO_ModReg>100</TO_ModReg><Serial>1</Serial>"
        "<Baud_Ser>7</Baud_Ser><Par_Ser>0</Par_Ser><StopBits_Ser>0</StopBits_Ser><IDDev_Ser>1</IDDev_Ser>"
        "<Read_With_Input_Functions>0</Read_With_Input_Functions><Cancel_Data>0</Cancel_Data>"
        "<Can_Data_Inp_Reg>0</Can_Data_Inp_Reg></Par_Gen><!--SW_VERSION = 2.001-->");
    QByteArray receive = "<COBID>";
    QByteArray transmit = "<COBID>";
    for (int i = 0; i < Frames; ++i) {
        receive += "<row CobID=\"" + number(0x100 + i)
            + "\" CobType=\"2.0A (11 bits)\" Dimensin=\"8\" "
              "TimeOut_Time=\"500\" TimeOut=\"Y\" RTR=\"Y\" TimeRTR=\"100\" "
              "DefaultValues=\"1,2,3,4,5,6,7,8\" Mnemonic=\"Receive "
            + number(i) + "\"/>";
        transmit += "<row CobID=\"" + number(0x400 + i)
            + "\" CobType=\"2.0A (11 bits)\" Dimensin=\"8\" RTR=\"N\" "
              "OnChange=\"Y\" OnTimer=\"Y\" Timer=\"250\" DefaultValues=\"8,7,6,5,4,3,2,1\" "
              "Mnemonic=\"Transmit "
            + number(i) + "\"/>";
    }
    write("RCobDef.xml", receive + "</COBID><!--SW_VERSION = 2.001-->");
    write("TCobDef.xml", transmit + "</COBID>");
    QByteArray receiveMapping = "<RInfoCob>";
    for (int i = 0; i < ReceiveMappings; ++i) {
        receiveMapping += "<row Index=\"" + number(i) + "\" NrPdo=\"" + number(i % Frames + 1) + "\" PosComp=\""
            + number(((i % 8) + 1) * 16 + (i + 1) % 8 + 1) + "\"/>";
    }
    write("RInfoCob.xml", receiveMapping + "</RInfoCob><!--SW_VERSION = 2.001-->");
    QByteArray transmitMapping = "<TInfoCob>";
    for (int i = 0; i < TransmitMappings; ++i) {
        transmitMapping += "<row Index=\"" + number(10000 + i) + "\" NrPdo=\"" + number(i % Frames + 1)
            + "\" PosComp=\"18\" Send_on_Write=\"" + number(i % 2) + "\"/>";
    }
    write("TInfoCob.xml", transmitMapping + "</TInfoCob><!--SW_VERSION = 2.001-->");
}

} // namespace mw::test
