#pragma once

#include "image/ImageModel.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace mw {

// Reads a K60 target image (bank_K60.bin) back into the records the image
// builder wrote: the inverse of the four section writers. Everything the
// builder guarantees is checked (size, unused bytes, the configuration
// checksum, the table addresses, counts within the tables, mappings on
// existing frames, records past the counts zero), so a damaged or foreign
// file is refused with AppError naming the file and the byte offset.
class ImageReader {
public:
    // Offsets of the sections in the K60 image.
    static constexpr int FramesOffset = 0;
    static constexpr int MappingOffset = 10240;
    static constexpr int ConfigOffset = 67584;
    static constexpr int DefaultsOffset = 69632;
    static constexpr int K60Size = 73728;

    static ImageModel readK60(const QByteArray &image, const QString &fileName);
    // Reads the file first; a missing or unreadable file is an AppError too.
    static ImageModel readK60File(const QString &path);
};

// The parameter block of bank1.bin: the values of the serial update's
// arrangement that the K60 image does not carry (time-outs and the Modbus
// switches). The fields hold the bytes as the bank stores them.
struct BankParameters {
    std::uint8_t canBitrateCode = 0; // BaudRateCAN + 1
    std::uint8_t canType = 0;
    std::uint8_t serialBaudCode = 0;
    std::uint8_t parityCode = 0; // 0 none, 2 even, 3 odd
    std::uint8_t address = 0;
    std::uint16_t timeOutSer = 0;
    std::uint8_t timeOutData = 0; // low 8 bits of TimeOut_Data
    std::uint16_t toModReg = 0; // low 8 bits of TO_ModReg
    std::uint8_t cancelData = 0;
    std::uint8_t canDataInpReg = 0;
    std::uint8_t serial = 0; // 0 RS232, 1 RS485

    static constexpr int Bank1Size = 16384;
    static constexpr int Offset = 16000;

    static BankParameters readBank1(const QByteArray &bank1, const QString &fileName);
};

} // namespace mw
