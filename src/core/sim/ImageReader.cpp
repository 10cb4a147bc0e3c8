/*
 * Parses a K60 image byte for byte into an ImageModel and refuses anything whose bytes differ from
 * what the builder writes. readK60 checks the exact size, then reads the configuration record
 * first, because its counts decide how many frame, mapping and default records are real. Every
 * slot past a count must be all zero. A Reader wraps the bytes and the file name, and its fail()
 * throws AppError carrying the offset in decimal and hex. readBank1 uses the same Reader for the
 * bank 1 parameter block.
 */
#include "sim/ImageReader.h"

#include "AppError.h"
#include "image/LittleEndian.h"
#include "image/TargetImages.h"
#include "io/FileIO.h"

namespace mw {

namespace {

// The section offsets in ImageReader.h must tile the image exactly as TargetImages sizes its
// sections; a change on either side stops the build here.
static_assert(ImageReader::MappingOffset == TargetImages::FramesSectionSize);
static_assert(ImageReader::ConfigOffset == ImageReader::MappingOffset + TargetImages::MappingSectionSize);
static_assert(ImageReader::DefaultsOffset == ImageReader::ConfigOffset + TargetImages::ConfigSectionSize);
static_assert(ImageReader::K60Size == ImageReader::DefaultsOffset + TargetImages::DefaultsSectionSize);

QString hex(std::uint32_t v)
{
    return QStringLiteral("0x") + QString::number(v, 16).toUpper();
}

// One image being read: every error names the file and the offset.
class Reader {
public:
    // The Reader keeps only a reference to the bytes, so the QByteArray must outlive it; in both
    // readK60 and readBank1 it is a parameter that does.
    Reader(const QByteArray &data, const QString &fileName)
        : m_data(data)
        , m_file(fileName)
    {
    }

    // The offset appears twice in the message, in decimal and as hex, and the location names the
    // file.
    [[noreturn]] void fail(qsizetype offset, const QString &what) const
    {
        ErrorLocation location;
        location.file = m_file;
        throw AppError(
            QStringLiteral("offset %1 (%2): %3").arg(offset).arg(hex(std::uint32_t(offset)), what), location);
    }

    // These accessors do no range check of their own; every caller runs expectSize first, so the
    // fixed offsets of the layout fall inside the data.
    std::uint8_t u8(qsizetype offset) const { return std::uint8_t(m_data[offset]); }
    std::uint16_t u16(qsizetype offset) const { return le::getU16(m_data, offset); }
    std::uint32_t u32(qsizetype offset) const { return le::getU32(m_data, offset); }

    // A wrong size is reported at the shorter of the two lengths. For example, a 70000-byte file
    // checked against 73728 fails at offset 70000 and is marked cut short, while a longer file
    // fails at 73728.
    void expectSize(qsizetype size, const char *what) const
    {
        if (m_data.size() != size) {
            fail(std::min(m_data.size(), size),
                QStringLiteral("%1 has %2 bytes, this file %3%4")
                    .arg(QLatin1String(what))
                    .arg(size)
                    .arg(m_data.size())
                    .arg(m_data.size() < size ? QStringLiteral(" (cut short)") : QString()));
        }
    }

    // Stops at the first nonzero byte in [from, to), so the error points at that exact offset.
    void expectZero(qsizetype from, qsizetype to, const QString &what) const
    {
        for (qsizetype i = from; i < to; ++i) {
            if (m_data[i] != 0)
                fail(i, what);
        }
    }

    // Frame record layout: three 32-bit words at offsets 0, 4 and 8, then Dimension at 12, Flags
    // at 13 and a reserved half-word at 14.
    TCob_Rec frame(qsizetype at) const
    {
        TCob_Rec rec;
        rec.Cob_ID = u32(at);
        rec.Time_Out = u32(at + 4);
        rec.Time_Cycle = u32(at + 8);
        rec.Dimension = u8(at + 12);
        rec.Flags = u8(at + 13);
        rec.Reserved = u16(at + 14);
        return rec;
    }

    // Mapping record: four half-words holding the register index, the frame index with its flag
    // bit, and the high and low byte positions.
    TInfoCob_Rec mapping(qsizetype at) const
    {
        TInfoCob_Rec rec;
        rec.Mod_Index = u16(at);
        rec.Frame_Index = u16(at + 2);
        rec.Hi_Pos = u16(at + 4);
        rec.Lo_Pos = u16(at + 6);
        return rec;
    }

    const QByteArray &data() const { return m_data; }

private:
    const QByteArray &m_data;
    QString m_file;
};

// After reading the named fields, checks run in this order: the record against its own
// serialization, the filler, the checksum, the K60 table addresses and the counts. The first
// mismatch throws.
void readConfig(const Reader &r, TParGen_Rec &rec)
{
    const int o = ImageReader::ConfigOffset;
    rec.Can_Bitrate = r.u32(o + 0);
    rec.Ser_Bitrate = r.u32(o + 12);
    rec.Ser_DataBits = r.u16(o + 16);
    rec.Ser_Parity = r.u16(o + 18);
    rec.Dev_Address = r.u32(o + 24);
    for (int i = 0; i < 4; ++i) {
        rec.Ip_Address[i] = r.u8(o + 40 + i);
        rec.Ip_Mask[i] = r.u8(o + 44 + i);
        rec.Ip_Gateway[i] = r.u8(o + 48 + i);
    }
    rec.Half_52 = r.u16(o + 52);
    rec.Ser2_Bitrate = r.u32(o + 60);
    rec.Ser2_DataBits = r.u16(o + 64);
    rec.Ser2_Parity = r.u16(o + 66);
    rec.Ser_Flags = r.u8(o + 97);
    rec.Word_196 = r.u32(o + 196);
    rec.RCob_Count = r.u32(o + 280);
    rec.TCob_Count = r.u32(o + 284);
    rec.RInfo_Count = r.u32(o + 288);
    rec.TInfo_Count = r.u32(o + 292);
    rec.RCob_Address = r.u32(o + 296);
    rec.TCob_Address = r.u32(o + 300);
    rec.RInfo_Address = r.u32(o + 304);
    rec.TInfo_Address = r.u32(o + 308);
    rec.RDefault_Address = r.u32(o + 328);
    rec.TDefault_Address = r.u32(o + 332);

    // The fields without a name hold zero; writing the record back shows any
    // byte that is not what the builder writes.
    QByteArray again(TParGen_Rec::Size, '\0');
    rec.serialize(again, 0);
    for (int i = 0; i < TParGen_Rec::Size; ++i) {
        if (again[i] != r.data()[o + i])
            r.fail(o + i, QStringLiteral("an unused byte of the configuration record is not 0"));
    }
    // The gap between the end of the record and the checksum word must be zero as well.
    r.expectZero(o + TParGen_Rec::Size, o + TargetImages::ConfigChecksumOffset,
        QStringLiteral("the filler after the configuration record is not 0"));
    const std::uint32_t stored = r.u32(o + TargetImages::ConfigChecksumOffset);
    // The expected sum comes from the parsed record through TargetImages::configChecksum. The
    // byte-for-byte compare above has already tied that record to the file's bytes.
    const std::uint32_t sum = TargetImages::configChecksum(rec);
    if (stored != sum) {
        r.fail(o + TargetImages::ConfigChecksumOffset,
            QStringLiteral("the configuration checksum is %1, the record's bytes add up to %2").arg(stored).arg(sum));
    }

    // All six table addresses must equal the K60's own, and any other value is refused as a
    // foreign image. Each pair carries its field offset, so the error points at that field.
    const DeviceAddresses k60 = DeviceAddresses::k60();
    const std::pair<int, std::pair<std::uint32_t, std::uint32_t>> addresses[] = {
        { 296, { rec.RCob_Address, k60.RCob_Address } },
        { 300, { rec.TCob_Address, k60.TCob_Address } },
        { 304, { rec.RInfo_Address, k60.RInfo_Address } },
        { 308, { rec.TInfo_Address, k60.TInfo_Address } },
        { 328, { rec.RDefault_Address, k60.RDefault_Address } },
        { 332, { rec.TDefault_Address, k60.TDefault_Address } },
    };
    for (const auto &[at, values] : addresses) {
        if (values.first != values.second) {
            r.fail(o + at,
                QStringLiteral("the table address %1 is not the K60's (%2): not a K60 image")
                    .arg(hex(values.first), hex(values.second)));
        }
    }
    // Counts above their table's capacity are refused here, before any table is read. readFrames,
    // readMappings and readDefaults all take these counts as the boundary between parsed slots and
    // zero slots.
    const std::pair<int, std::pair<std::uint32_t, int>> counts[] = {
        { 280, { rec.RCob_Count, ImageModel::CobCapacity } },
        { 284, { rec.TCob_Count, ImageModel::CobCapacity } },
        { 288, { rec.RInfo_Count, ImageModel::InfoCapacity } },
        { 292, { rec.TInfo_Count, ImageModel::InfoCapacity } },
    };
    for (const auto &[at, values] : counts) {
        if (values.first > std::uint32_t(values.second)) {
            r.fail(o + at,
                QStringLiteral("the count %1 is larger than its table (%2 records)")
                    .arg(values.first)
                    .arg(values.second));
        }
    }
}

// Transmit records follow the CobCapacity receive records in the frames section. Every slot is
// visited: those below the count are parsed and checked, and the rest must be zero.
void readFrames(const Reader &r, bool transmit, std::uint32_t count, std::vector<TCob_Rec> &table)
{
    const qsizetype base = ImageReader::FramesOffset + (transmit ? ImageModel::CobCapacity * TCob_Rec::Size : 0);
    for (int n = 0; n < ImageModel::CobCapacity; ++n) {
        const qsizetype at = base + qsizetype(n) * TCob_Rec::Size;
        if (std::uint32_t(n) >= count) {
            r.expectZero(at, at + TCob_Rec::Size, QStringLiteral("a frame record past the frame count is not 0"));
            continue;
        }
        const TCob_Rec rec = r.frame(at);
        // Receive frames may carry only the polling flag, while transmit frames may carry RTR, On
        // Change and On Timer; any other bit fails.
        const std::uint8_t allowed = transmit
            ? (TCob_Rec::RemoteRequest | TCob_Rec::SendOnChange | TCob_Rec::SendOnTimer)
            : TCob_Rec::PollWithRemoteRequest;
        if (rec.Flags & ~allowed)
            r.fail(at + 13, QStringLiteral("unknown frame flags %1").arg(hex(rec.Flags)));
        if (rec.Reserved != 0)
            r.fail(at + 14, QStringLiteral("the reserved half-word of a frame record is not 0"));
        if (transmit && rec.Time_Out != 0)
            r.fail(at + 4, QStringLiteral("a transmit frame has a time-out"));
        // A nonzero Time_Cycle needs the flag that uses it, On Timer for transmit and polling for
        // receive. The flag together with a zero period still passes.
        const std::uint8_t timed = transmit ? TCob_Rec::SendOnTimer : TCob_Rec::PollWithRemoteRequest;
        if (rec.Time_Cycle != 0 && !(rec.Flags & timed))
            r.fail(at + 8, QStringLiteral("a frame has a period but no flag that uses it"));
        table[n] = rec;
    }
}

// Checks mappings against the frame count of their own direction, so a transmit mapping can only
// name a transmit frame.
void readMappings(
    const Reader &r, bool transmit, std::uint32_t count, std::uint32_t frames, std::vector<TInfoCob_Rec> &table)
{
    const qsizetype base = ImageReader::MappingOffset + (transmit ? ImageModel::InfoCapacity * TInfoCob_Rec::Size : 0);
    for (int n = 0; n < ImageModel::InfoCapacity; ++n) {
        const qsizetype at = base + qsizetype(n) * TInfoCob_Rec::Size;
        if (std::uint32_t(n) >= count) {
            r.expectZero(
                at, at + TInfoCob_Rec::Size, QStringLiteral("a mapping record past the mapping count is not 0"));
            continue;
        }
        const TInfoCob_Rec rec = r.mapping(at);
        if (!transmit && (rec.Frame_Index & TInfoCob_Rec::SendOnWrite))
            r.fail(at + 2, QStringLiteral("a receive mapping is marked Send on Write"));
        // With Send on Write stripped, the zero-based frame index must be below the frame count;
        // for example, 3 frames allow indices 0 to 2.
        const std::uint32_t k = rec.Frame_Index & ~TInfoCob_Rec::SendOnWrite;
        if (k >= frames)
            r.fail(at + 2, QStringLiteral("the mapping names frame %1, there are %2 frames").arg(k + 1).arg(frames));
        // A position of 0 means unused. Any other position must lie in k*8+1 to k*8+15; for
        // example, frame index 1 accepts 9 to 23.
        for (const auto &[offset, pos] : { std::pair { 4, rec.Hi_Pos }, std::pair { 6, rec.Lo_Pos } }) {
            if (pos != 0 && (pos <= k * 8 || pos > k * 8 + 15)) {
                r.fail(
                    at + offset, QStringLiteral("the byte position %1 is not a byte of frame %2").arg(pos).arg(k + 1));
            }
        }
        table[n] = rec;
    }
}

// Default rows are gated by the frame count, not a count of their own. Each of the first `frames`
// rows is copied whole, DefaultSize bytes regardless of Dimension, and all later rows must be
// zero.
void readDefaults(const Reader &r, bool transmit, std::uint32_t frames, std::vector<ImageModel::DefaultRec> &table)
{
    const qsizetype base
        = ImageReader::DefaultsOffset + (transmit ? ImageModel::DefaultCapacity * ImageModel::DefaultSize : 0);
    for (int n = 0; n < ImageModel::DefaultCapacity; ++n) {
        const qsizetype at = base + qsizetype(n) * ImageModel::DefaultSize;
        if (std::uint32_t(n) >= frames) {
            r.expectZero(
                at, at + ImageModel::DefaultSize, QStringLiteral("default values past the frame count are not 0"));
            continue;
        }
        for (int i = 0; i < ImageModel::DefaultSize; ++i)
            table[n][i] = r.u8(at + i);
    }
}

} // namespace

// readConfig must run first because it fills and bounds the counts that every later reader uses.
// Any failure throws, so no partly read model is returned.
ImageModel ImageReader::readK60(const QByteArray &image, const QString &fileName)
{
    const Reader r(image, fileName);
    r.expectSize(K60Size, "a K60 image");
    ImageModel model;
    readConfig(r, model.ParGen);
    const TParGen_Rec &p = model.ParGen;
    readFrames(r, false, p.RCob_Count, model.RCob_Table);
    readFrames(r, true, p.TCob_Count, model.TCob_Table);
    readMappings(r, false, p.RInfo_Count, p.RCob_Count, model.RInfo_Table);
    readMappings(r, true, p.TInfo_Count, p.TCob_Count, model.TInfo_Table);
    readDefaults(r, false, p.RCob_Count, model.RDefault_Table);
    readDefaults(r, true, p.TCob_Count, model.TDefault_Table);
    return model;
}

ImageModel ImageReader::readK60File(const QString &path)
{
    return readK60(readWholeFile(path, K60Size + 1), path);
}

// Reads the parameter block at Offset within a bank of exactly Bank1Size bytes. Two 16-bit values
// sit at odd offsets and are kept as stored. Only the CAN type is range-checked, to 0 or 1.
BankParameters BankParameters::readBank1(const QByteArray &bank1, const QString &fileName)
{
    const Reader r(bank1, fileName);
    r.expectSize(Bank1Size, "bank 1");
    const int p = Offset;
    BankParameters b;
    b.canBitrateCode = r.u8(p + 0);
    b.canType = r.u8(p + 1);
    b.serialBaudCode = r.u8(p + 2);
    b.parityCode = r.u8(p + 3);
    b.address = r.u8(p + 4);
    b.timeOutSer = r.u16(p + 5);
    b.timeOutData = r.u8(p + 7);
    b.toModReg = r.u16(p + 8);
    b.cancelData = r.u8(p + 24);
    b.canDataInpReg = r.u8(p + 25);
    b.serial = r.u8(p + 99);
    if (b.canType > 1)
        r.fail(p + 1, QStringLiteral("the CAN type %1 is neither 0 (11 bits) nor 1 (29 bits)").arg(b.canType));
    return b;
}

} // namespace mw
