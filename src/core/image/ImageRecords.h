#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

namespace mw {

// The records the firmware reads, serialised little-endian field after field
// with no padding. Fields without a name in the firmware's layout are kept as
// offsets in the serialiser; they hold constants or zero.

// General configuration, 336 bytes.
struct TParGen_Rec {
    static constexpr int Size = 336;

    std::uint32_t Can_Bitrate = 0;
    std::uint32_t Ser_Bitrate = 0;
    std::uint16_t Ser_DataBits = 0;
    std::uint16_t Ser_Parity = 0;
    std::uint32_t Dev_Address = 0;
    std::array<std::uint8_t, 4> Ip_Address {};
    std::array<std::uint8_t, 4> Ip_Mask {};
    std::array<std::uint8_t, 4> Ip_Gateway {};
    std::uint16_t Half_52 = 0; // unnamed half-word at offset 52, 10000 after reset
    std::uint32_t Ser2_Bitrate = 0;
    std::uint16_t Ser2_DataBits = 0;
    std::uint16_t Ser2_Parity = 0;
    std::uint8_t Ser_Flags = 0;
    std::uint32_t Word_196 = 0; // unnamed word at offset 196, 0x00060000 after reset
    std::uint32_t RCob_Count = 0;
    std::uint32_t TCob_Count = 0;
    std::uint32_t RInfo_Count = 0;
    std::uint32_t TInfo_Count = 0;
    std::uint32_t RCob_Address = 0;
    std::uint32_t TCob_Address = 0;
    std::uint32_t RInfo_Address = 0;
    std::uint32_t TInfo_Address = 0;
    std::uint32_t RDefault_Address = 0;
    std::uint32_t TDefault_Address = 0;

    // The values a load pass starts from.
    void reset();
    // Writes the 336 bytes at `offset` of `buf`.
    void serialize(QByteArray &buf, qsizetype offset) const;

    bool operator==(const TParGen_Rec &) const = default;
};

// One CAN frame, 16 bytes.
struct TCob_Rec {
    static constexpr int Size = 16;
    // Bit 31 of Cob_ID marks a 29-bit identifier.
    static constexpr std::uint32_t ExtendedFlag = 0x80000000u;
    // Flags of a receive frame.
    static constexpr std::uint8_t PollWithRemoteRequest = 0x08;
    // Flags of a transmit frame.
    static constexpr std::uint8_t RemoteRequest = 0x01;
    static constexpr std::uint8_t SendOnChange = 0x02;
    static constexpr std::uint8_t SendOnTimer = 0x04;

    std::uint32_t Cob_ID = 0;
    std::uint32_t Time_Out = 0;
    std::uint32_t Time_Cycle = 0;
    std::uint8_t Dimension = 0;
    std::uint8_t Flags = 0;
    std::uint16_t Reserved = 0;

    void serialize(QByteArray &buf, qsizetype offset) const;

    bool operator==(const TCob_Rec &) const = default;
};

// One frame byte to Modbus register mapping, 8 bytes.
struct TInfoCob_Rec {
    static constexpr int Size = 8;
    // Bit 15 of Frame_Index: a Modbus write to the register sends the frame.
    static constexpr std::uint16_t SendOnWrite = 0x8000;

    std::uint16_t Mod_Index = 0;
    std::uint16_t Frame_Index = 0;
    std::uint16_t Hi_Pos = 0;
    std::uint16_t Lo_Pos = 0;

    void serialize(QByteArray &buf, qsizetype offset) const;

    bool operator==(const TInfoCob_Rec &) const = default;
};

} // namespace mw
