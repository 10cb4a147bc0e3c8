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
    return QStringLiteral("0x") + QString::number(v, 16).toUpper();
}

void checkFrameCount(const ConfigView &file, int rowNumber)
{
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
        const int at = offset + (rowNumber - 1) * 4;
        le::putU16(bank, at, std::uint16_t(file.strictInt(row, rowNumber, "Index")));
        le::putU8(bank, at + 2, std::uint8_t(file.strictInt(row, rowNumber, "NrPdo")));
        le::putU8(bank, at + 3, std::uint8_t(file.strictInt(row, rowNumber, "PosComp")));
    }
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
    std::fill(bank1.begin(), bank1.begin() + LookupTableSize, char(0xFF));

    const ConfigView parGen = config.view(ConfigKind::ParGen, ConfigReader::Banks);
    const std::int32_t canType = parGen.exists() ? parGen.requiredInt("CANType") : 0;
    const bool standardIds = canType == 0;

    int receiveCount = 0;
    const ConfigView receive = config.view(ConfigKind::RCobDef, ConfigReader::Banks);
    if (receive.exists()) {
        const auto rows = frameFileRows(receive.file().document(), receive.file().path());
        receiveCount = int(rows.size());
        for (int n = 0; n < receiveCount; ++n) {
            const int rowNumber = n + 1;
            checkFrameCount(receive, rowNumber);
            const std::uint32_t id = std::uint32_t(receive.strictInt(rows[n], rowNumber, "CobID"));
            const std::uint8_t d = std::uint8_t(receive.strictInt(rows[n], rowNumber, "Dimensin"));
            if (standardIds) {
                if (id > MaxIdentifier11) {
                    throw receive.rowError(
                        rowNumber, Phrase::of(Txt::ImageIdentifierNot11Bits, hex(id), hex(MaxIdentifier11)));
                }
                le::putU16(bank1, id * 2, std::uint16_t(n));
                bank1[BitmapOffset + id / 8] = char(std::uint8_t(bank1[BitmapOffset + id / 8]) | (1u << (id % 8)));
                le::putU16(bank2, n * 3, std::uint16_t(id));
                le::putU8(bank2, n * 3 + 2, d);
            } else {
                le::putU32(bank1, n * 6, id);
                le::putU8(bank1, n * 6 + 4, d);
                le::putU8(bank1, n * 6 + 5, std::uint8_t(n));
            }
        }
    }

    int transmitCount = 0;
    const ConfigView transmit = config.view(ConfigKind::TCobDef, ConfigReader::Banks);
    if (transmit.exists()) {
        const auto rows = frameFileRows(transmit.file().document(), transmit.file().path());
        transmitCount = int(rows.size());
        for (int n = 0; n < transmitCount; ++n) {
            const int rowNumber = n + 1;
            checkFrameCount(transmit, rowNumber);
            const std::uint32_t id = std::uint32_t(transmit.strictInt(rows[n], rowNumber, "CobID"));
            const std::uint8_t d = std::uint8_t(transmit.strictInt(rows[n], rowNumber, "Dimensin"));
            const std::optional<std::string_view> rtr = ConfigView::attribute(rows[n], "RTR");
            std::uint8_t length = d & 0x0F;
            if (rtr && upperEquals(*rtr, QLatin1String("Y")))
                length += 0x10;
            if (standardIds) {
                le::putU16(bank2, TransmitFrameOffset11 + n * 3, std::uint16_t(id));
                le::putU8(bank2, TransmitFrameOffset11 + n * 3 + 2, length);
            } else {
                le::putU32(bank2, n * 5, id);
                le::putU8(bank2, n * 5 + 4, length);
            }
        }
    }

    int receiveMappingCount = 0;
    const ConfigView receiveMapping = config.view(ConfigKind::RInfoCob, ConfigReader::Banks);
    if (receiveMapping.exists()) {
        receiveMappingCount = int(receiveMapping.rows().size());
        writeMappingList(receiveMapping, bank1, ReceiveMappingOffset, MaxReceiveMappings);
    }

    int transmitMappingCount = 0;
    const ConfigView transmitMapping = config.view(ConfigKind::TInfoCob, ConfigReader::Banks);
    if (transmitMapping.exists()) {
        transmitMappingCount = int(transmitMapping.rows().size());
        writeMappingList(transmitMapping, bank2, TransmitMappingOffset, MaxTransmitMappings);
    }

    const int p = ParameterOffset;
    if (parGen.exists()) {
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
        le::putU16(bank1, p + 12, std::uint16_t(receiveCount));
        le::putU16(bank1, p + 14, std::uint16_t(transmitCount));
        le::putU16(bank1, p + 16, std::uint16_t(receiveMappingCount));
        le::putU16(bank1, p + 18, std::uint16_t(transmitMappingCount));
    }
    le::putU16(bank1, p + 20, Pack_Date(stamp.date()));
    le::putU16(bank1, p + 22, Pack_Time(stamp.time()));
    le::putU8(bank1, p + 24, std::uint8_t(parGen.intOr("Cancel_Data", 0)));
    le::putU8(bank1, p + 25, std::uint8_t(parGen.intOr("Can_Data_Inp_Reg", 0)));

    m_banks = std::move(banks);
}

std::uint16_t BankBuilder::Pack_Date(const QDate &date)
{
    const int year = ((date.year() % 100) + 100) % 100;
    return std::uint16_t(year + date.month() * 128 + date.day() * 2048);
}

std::uint16_t BankBuilder::Pack_Time(const QTime &time)
{
    return std::uint16_t(time.hour() + time.minute() * 32 + (time.second() / 2) * 2048);
}

} // namespace mw
