/*
 * Fills the device's memory banks from the parameter, frame and mapping configuration files,
 * laying each list at fixed byte offsets of Bank1 and Bank2 in little-endian order. Build_Banks
 * creates zeroed banks and picks the 11-bit or 29-bit layout from ParGen's CANType. It then writes
 * the receive frames, the transmit frames and both mapping lists, and last the parameter block,
 * which needs the four list lengths the earlier steps return. Each writer throws AppError naming
 * the file and row at the first value that breaks a layout limit, and only a complete build
 * replaces the stored banks.
 */
#include "image/BankBuilder.h"

#include "AppError.h"
#include "FeatureText.h"
#include "config/ConfigurationSnapshot.h"
#include "frames/FrameFile.h"
#include "image/LittleEndian.h"
#include "text/TextUtil.h"

namespace mw {

namespace {

QString hex(std::uint32_t v)
{
    // Upper-case hexadecimal with a 0x prefix for messages: 2047 shows as 0x7FF.
    return QStringLiteral("0x") + QString::number(v, 16).toUpper();
}

void checkFrameCount(const ConfigView &file, int rowNumber)
{
    // Called with each 1-based row number before that row is written, so the 251st frame throws
    // before anything lands past the 250-frame layout.
    if (rowNumber > BankBuilder::MaxFrames) {
        throw file.rowError(rowNumber, Phrase::of(Txt::ImageTooManyBankFrames, BankBuilder::MaxFrames));
    }
}

void writeMappingList(const ConfigView &file, QByteArray &bank, int offset, int limit)
{
    int rowNumber = 0;
    for (const pugi::xml_node row : file.rows()) {
        ++rowNumber;
        if (rowNumber > limit) {
            throw file.rowError(rowNumber, Phrase::of(Txt::ImageTooManyBankMappings, limit));
        }
        // Four bytes per row: the u16 Index, then NrPdo and PosComp as single bytes. Row 3 at
        // offset 1500 starts at 1508.
        const int at = offset + (rowNumber - 1) * 4;
        le::putU16(bank, at, std::uint16_t(file.strictInt(row, rowNumber, "Index")));
        le::putU8(bank, at + 2, std::uint8_t(file.strictInt(row, rowNumber, "NrPdo")));
        le::putU8(bank, at + 3, std::uint8_t(file.strictInt(row, rowNumber, "PosComp")));
    }
}

// The lengths of the four lists, which the parameter block records.
struct BankListCounts {
    int receiveFrames = 0;
    int transmitFrames = 0;
    int receiveMappings = 0;
    int transmitMappings = 0;
};

// 11-bit: Bank1 holds the frame number per identifier and the identifier bitmap,
// Bank2 the frame list. 29-bit: the frame list is in Bank1. Returns the frame count.
int writeReceiveFrameList(const ConfigView &receive, bool standardIds, QByteArray &bank1, QByteArray &bank2)
{
    // A missing file leaves its area as prepared and counts as zero frames.
    if (!receive.exists())
        return 0;
    const auto rows = frameFileRows(receive.file().document(), receive.file().path());
    const int count = int(rows.size());
    for (int n = 0; n < count; ++n) {
        const int rowNumber = n + 1;
        checkFrameCount(receive, rowNumber);
        const std::uint32_t id = std::uint32_t(receive.strictInt(rows[n], rowNumber, "CobID"));
        const std::uint8_t d = std::uint8_t(receive.strictInt(rows[n], rowNumber, "Dimensin"));
        if (standardIds) {
            if (id > BankBuilder::MaxIdentifier11) {
                throw receive.rowError(
                    rowNumber, Phrase::of(Txt::ImageIdentifierNot11Bits, hex(id), hex(BankBuilder::MaxIdentifier11)));
            }
            const int bitmap = BankBuilder::BitmapOffset;
            // The lookup entry of identifier id sits at byte id * 2 and holds the frame's 0-based
            // position. Identifier 0x7FF lands at 4094, the last u16 before the bitmap.
            le::putU16(bank1, id * 2, std::uint16_t(n));
            // Sets bit id % 8 of byte id / 8 of the bitmap: identifier 0x123 (291) sets bit 3 of
            // byte 36.
            bank1[bitmap + id / 8] = char(std::uint8_t(bank1[bitmap + id / 8]) | (1u << (id % 8)));
            // Bank2 keeps the 11-bit receive list as 3-byte records, identifier then Dimensin, so
            // 250 frames end at 750, where the transmit list begins.
            le::putU16(bank2, n * 3, std::uint16_t(id));
            le::putU8(bank2, n * 3 + 2, d);
        } else {
            // 6-byte records: the u32 identifier, the Dimensin byte and the frame's position.
            le::putU32(bank1, n * 6, id);
            le::putU8(bank1, n * 6 + 4, d);
            le::putU8(bank1, n * 6 + 5, std::uint8_t(n));
        }
    }
    return count;
}

// The transmit frame list in Bank2, its length byte with the RTR flag in bit 4.
// Returns the frame count.
int writeTransmitFrameList(const ConfigView &transmit, bool standardIds, QByteArray &bank2)
{
    if (!transmit.exists())
        return 0;
    const auto rows = frameFileRows(transmit.file().document(), transmit.file().path());
    const int count = int(rows.size());
    for (int n = 0; n < count; ++n) {
        const int rowNumber = n + 1;
        checkFrameCount(transmit, rowNumber);
        const std::uint32_t id = std::uint32_t(transmit.strictInt(rows[n], rowNumber, "CobID"));
        const std::uint8_t d = std::uint8_t(transmit.strictInt(rows[n], rowNumber, "Dimensin"));
        const std::optional<std::string_view> rtr = ConfigView::attribute(rows[n], "RTR");
        // Only the low four bits of Dimensin go into the length: Dimensin 8 with RTR "Y" in any
        // case gives 0x18.
        std::uint8_t length = d & 0x0F;
        if (rtr && upperEquals(*rtr, QLatin1String("Y")))
            length += 0x10;
        if (standardIds) {
            // 11-bit transmit records are 3 bytes each from offset 750; 29-bit ones below are 5
            // bytes each from offset 0.
            le::putU16(bank2, BankBuilder::TransmitFrameOffset11 + n * 3, std::uint16_t(id));
            le::putU8(bank2, BankBuilder::TransmitFrameOffset11 + n * 3 + 2, length);
        } else {
            le::putU32(bank2, n * 5, id);
            le::putU8(bank2, n * 5 + 4, length);
        }
    }
    return count;
}

// A mapping file's list at `offset`; returns its row count (0 without the file).
int writeMappingRows(const ConfigView &mapping, QByteArray &bank, int offset, int limit)
{
    if (!mapping.exists())
        return 0;
    // The count is taken first; writeMappingList throws when the rows exceed the limit, so a
    // returned count always fits.
    const int count = int(mapping.rows().size());
    writeMappingList(mapping, bank, offset, limit);
    return count;
}

// The parameter block at the end of Bank1: the communication settings and
// list lengths when ParGen.xml is there, the build stamp always.
void writeParameterBlock(const ConfigView &parGen, std::int32_t canType, const BankListCounts &counts,
    const QDateTime &stamp, QByteArray &bank1)
{
    const int p = BankBuilder::ParameterOffset;
    if (parGen.exists()) {
        // The CAN rate code is stored one higher than in the file.
        le::putU8(bank1, p + 0, std::uint8_t(std::uint32_t(parGen.requiredInt("BaudRateCAN")) + 1));
        le::putU8(bank1, p + 1, std::uint8_t(canType));
        le::putU8(bank1, p + 2, std::uint8_t(parGen.requiredInt("Baud_Ser")));
        const std::int32_t parity = parGen.requiredInt("Par_Ser");
        le::putU8(bank1, p + 3, std::uint8_t(parity == 1 ? 3 : parity)); // the firmware codes odd parity as 3
        le::putU8(bank1, p + 4, std::uint8_t(parGen.requiredInt("IDDev_Ser")));
        le::putU16(bank1, p + 5, std::uint16_t(parGen.intOr("TimeOut_Ser", 1000)));
        le::putU8(bank1, p + 7, std::uint8_t(parGen.intOr("TimeOut_Data", 0)));
        le::putU16(bank1, p + 8, std::uint8_t(parGen.intOr("TO_ModReg", 1)));
        le::putU8(bank1, p + 99, std::uint8_t(parGen.intOr("Serial", 1)));
        // These lengths come from the earlier writers, which is why Build_Banks writes this block
        // last.
        le::putU16(bank1, p + 12, std::uint16_t(counts.receiveFrames));
        le::putU16(bank1, p + 14, std::uint16_t(counts.transmitFrames));
        le::putU16(bank1, p + 16, std::uint16_t(counts.receiveMappings));
        le::putU16(bank1, p + 18, std::uint16_t(counts.transmitMappings));
    }
    // The build stamp is written even without ParGen.xml.
    le::putU16(bank1, p + 20, BankBuilder::Pack_Date(stamp.date()));
    le::putU16(bank1, p + 22, BankBuilder::Pack_Time(stamp.time()));
    le::putU8(bank1, p + 24, std::uint8_t(parGen.intOr("Cancel_Data", 0)));
    le::putU8(bank1, p + 25, std::uint8_t(parGen.intOr("Can_Data_Inp_Reg", 0)));
}

} // namespace

void BankBuilder::Build_Banks(const ConfigurationSnapshot &config, const QDateTime &stamp)
{
    // Built from zero every time: nothing of an earlier build may reach the device.
    std::array<QByteArray, BankCount> banks;
    for (QByteArray &b : banks)
        b = QByteArray(BankSize, '\0');
    QByteArray &bank1 = banks[0];
    QByteArray &bank2 = banks[1];
    // The 4096-byte lookup area starts as 0xFF, so an 11-bit identifier without a receive frame
    // reads 0xFFFF. In the 29-bit layout the frame list overwrites its front and the rest stays
    // 0xFF.
    std::fill(bank1.begin(), bank1.begin() + LookupTableSize, char(0xFF));

    const ConfigView parGen = config.view(ConfigKind::ParGen, ConfigReader::Banks);
    const std::int32_t canType = parGen.exists() ? parGen.requiredInt("CANType") : 0;
    // CANType 0, or no ParGen.xml at all, selects the 11-bit layout; any other value selects the
    // 29-bit one.
    const bool standardIds = canType == 0;

    BankListCounts counts;
    counts.receiveFrames
        = writeReceiveFrameList(config.view(ConfigKind::RCobDef, ConfigReader::Banks), standardIds, bank1, bank2);
    counts.transmitFrames
        = writeTransmitFrameList(config.view(ConfigKind::TCobDef, ConfigReader::Banks), standardIds, bank2);
    counts.receiveMappings = writeMappingRows(
        config.view(ConfigKind::RInfoCob, ConfigReader::Banks), bank1, ReceiveMappingOffset, MaxReceiveMappings);
    counts.transmitMappings = writeMappingRows(
        config.view(ConfigKind::TInfoCob, ConfigReader::Banks), bank2, TransmitMappingOffset, MaxTransmitMappings);
    writeParameterBlock(parGen, canType, counts, stamp, bank1);

    // Only reached when no writer threw.
    m_banks = std::move(banks);
}

std::uint16_t BankBuilder::Pack_Date(const QDate &date)
{
    // The double modulo keeps the two-digit year within 0 to 99 even for a negative year.
    const int year = ((date.year() % 100) + 100) % 100;
    // Bits 0-6 hold the year, bits 7-10 the month and bits 11-15 the day.
    return std::uint16_t(year + date.month() * 128 + date.day() * 2048);
}

std::uint16_t BankBuilder::Pack_Time(const QTime &time)
{
    // Hour in bits 0-4, minute in bits 5-10, seconds halved in bits 11-15: 13:45:30 packs as 13 +
    // 45*32 + 15*2048 = 32173.
    return std::uint16_t(time.hour() + time.minute() * 32 + (time.second() / 2) * 2048);
}

} // namespace mw
