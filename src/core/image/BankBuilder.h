#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <array>
#include <cstdint>

namespace mw {

class ConfigurationSnapshot;

// The five 16 KB banks of the serial update, from the configuration files as
// the banks read them (document element as root). Only Bank1 and Bank2 carry data.
// Which values come through the editors' readers and which are read here by
// the banks' own rules is listed in one place, in ImageLoader.h.
class BankBuilder {
public:
    static constexpr int BankSize = 16384;
    static constexpr int BankCount = 5;

    // Bank1
    static constexpr int LookupTableSize = 4096; // 11-bit: u16 per identifier; 29-bit: receive frame list
    static constexpr int BitmapOffset = 4096; // 11-bit: one bit per receive identifier
    static constexpr int BitmapSize = 256;
    static constexpr int ReceiveMappingOffset = 4352;
    static constexpr int ParameterOffset = 16000;
    static constexpr int ParameterSize = 100;
    // Bank2
    static constexpr int TransmitFrameOffset11 = 750;
    static constexpr int TransmitMappingOffset = 1500;

    // Limits of the layout: the frame lists of both arrangements are laid out
    // for 250 frames per direction, the mapping lists end at the parameter
    // block (Bank1) and at the end of the bank (Bank2).
    static constexpr int MaxFrames = 250;
    static constexpr int MaxReceiveMappings = (ParameterOffset - ReceiveMappingOffset) / 4; // 2912
    static constexpr int MaxTransmitMappings = (BankSize - TransmitMappingOffset) / 4; // 3721
    static constexpr std::uint32_t MaxIdentifier11 = 0x7FF;

    // Fills the five banks from the configuration; `stamp` is the build date and time.
    // Every byte not written by this build is zero. On an error the banks keep
    // their previous contents.
    void Build_Banks(const ConfigurationSnapshot &config, const QDateTime &stamp);

    static std::uint16_t Pack_Date(const QDate &date);
    static std::uint16_t Pack_Time(const QTime &time);

    const QByteArray &bank(int number) const { return m_banks.at(number - 1); } // 1 to 5

private:
    std::array<QByteArray, BankCount> m_banks { QByteArray(BankSize, '\0'), QByteArray(BankSize, '\0'),
        QByteArray(BankSize, '\0'), QByteArray(BankSize, '\0'), QByteArray(BankSize, '\0') };
};

} // namespace mw
