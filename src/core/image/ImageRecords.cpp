/*
 * Gives the firmware records their start values and writes them as little-endian bytes at fixed
 * offsets. Every store goes through the le helpers, which throw logic_error when a field would
 * fall outside the buffer. TParGen_Rec first zeroes all its 336 bytes, so the gaps between its
 * fields read as zero. The frame and mapping records write every one of their 16 and 8 bytes
 * themselves.
 */
#include "image/ImageRecords.h"

#include "image/LittleEndian.h"

#include <algorithm>

namespace mw {

void TParGen_Rec::reset()
{
    *this = TParGen_Rec();
    Can_Bitrate = 250000;
    Ser_Bitrate = 9600;
    Ser_DataBits = 8;
    Ser_Parity = 0;
    Dev_Address = 0;
    Ip_Address = { 192, 168, 0, 10 };
    Ip_Mask = { 255, 255, 255, 0 };
    Ip_Gateway = { 255, 255, 255, 255 };
    Half_52 = 10000;
    Ser2_Bitrate = 9600;
    Ser2_DataBits = 8;
    Ser2_Parity = 0;
    Ser_Flags = 0;
    Word_196 = 0x00060000;
}

void TParGen_Rec::serialize(QByteArray &buf, qsizetype offset) const
{
    // The whole record is checked once, so the fill below cannot run past the buffer.
    le::checkRange(buf, offset, Size);
    std::fill(buf.begin() + offset, buf.begin() + offset + Size, char(0));
    const qsizetype o = offset;
    le::putU32(buf, o + 0, Can_Bitrate);
    le::putU32(buf, o + 12, Ser_Bitrate);
    le::putU16(buf, o + 16, Ser_DataBits);
    le::putU16(buf, o + 18, Ser_Parity);
    le::putU32(buf, o + 24, Dev_Address);
    for (int i = 0; i < 4; ++i) {
        le::putU8(buf, o + 40 + i, Ip_Address[i]);
        le::putU8(buf, o + 44 + i, Ip_Mask[i]);
        le::putU8(buf, o + 48 + i, Ip_Gateway[i]);
    }
    le::putU16(buf, o + 52, Half_52);
    le::putU32(buf, o + 60, Ser2_Bitrate);
    le::putU16(buf, o + 64, Ser2_DataBits);
    le::putU16(buf, o + 66, Ser2_Parity);
    // Ser_Flags is a single byte at offset 97; the bytes around it stay zero from the fill.
    le::putU8(buf, o + 97, Ser_Flags);
    le::putU32(buf, o + 196, Word_196);
    le::putU32(buf, o + 280, RCob_Count);
    le::putU32(buf, o + 284, TCob_Count);
    le::putU32(buf, o + 288, RInfo_Count);
    le::putU32(buf, o + 292, TInfo_Count);
    le::putU32(buf, o + 296, RCob_Address);
    le::putU32(buf, o + 300, TCob_Address);
    le::putU32(buf, o + 304, RInfo_Address);
    le::putU32(buf, o + 308, TInfo_Address);
    le::putU32(buf, o + 328, RDefault_Address);
    le::putU32(buf, o + 332, TDefault_Address);
}

void TCob_Rec::serialize(QByteArray &buf, qsizetype offset) const
{
    le::putU32(buf, offset + 0, Cob_ID);
    le::putU32(buf, offset + 4, Time_Out);
    le::putU32(buf, offset + 8, Time_Cycle);
    le::putU8(buf, offset + 12, Dimension);
    le::putU8(buf, offset + 13, Flags);
    le::putU16(buf, offset + 14, Reserved);
}

void TInfoCob_Rec::serialize(QByteArray &buf, qsizetype offset) const
{
    le::putU16(buf, offset + 0, Mod_Index);
    le::putU16(buf, offset + 2, Frame_Index);
    le::putU16(buf, offset + 4, Hi_Pos);
    le::putU16(buf, offset + 6, Lo_Pos);
}

} // namespace mw
