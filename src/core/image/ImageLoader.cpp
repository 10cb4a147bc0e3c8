/*
 * Fills the ImageModel that the target images are built from, reading ParGen.xml, the receive and
 * transmit frame files and both mapping files through the tables' readers. loadPass resets the
 * model, then loads the settings, the frames and the mappings in that order. The mappings must
 * come last: they take the frame counts the frame pass leaves in model.ParGen and skip rows that
 * name frames which do not exist. Each table is filled by index at its running count, and a row
 * that would pass a table's capacity throws AppError with its row number.
 */
#include "image/ImageLoader.h"

#include "AppError.h"
#include "FeatureText.h"
#include "config/ConfigurationSnapshot.h"
#include "config/ConfigurationTerms.h"
#include "frames/FrameFile.h"
#include "settings/ParGen.h"
#include "text/TextUtil.h"

#include <QList>
#include <algorithm>

namespace mw {

namespace {

// Case-insensitive "Y"; a missing attribute counts as not set.
bool flag(std::optional<std::string_view> text)
{
    return text && upperEquals(*text, QLatin1String("Y"));
}

// The 29-bit frame type in capitals, as upperEquals compares.
const QByteArray &frameType29Upper()
{
    // Built once and reused for every row's CobType comparison.
    static const QByteArray upper = QByteArray(FrameType29.data(), FrameType29.size()).toUpper();
    return upper;
}

std::optional<std::string_view> attribute(pugi::xml_node row, const char *name)
{
    return ConfigView::attribute(row, name);
}

std::uint32_t canBitrate(std::int32_t code)
{
    // Maps ParGen's CAN rate code to bits per second; codes outside 1 to 10 give 1000000.
    switch (code) {
    case 1:
        return 20000;
    case 2:
        return 50000;
    case 3:
        return 100000;
    case 4:
        return 125000;
    case 5:
        return 250000;
    case 6:
        return 500000;
    case 7:
        return 800000;
    case 8:
        return 1000000;
    case 9:
        return 20000;
    case 10:
        return 75000;
    default:
        return 1000000;
    }
}

std::uint32_t serialBitrate(std::int32_t code)
{
    // Maps the serial rate code to bits per second; codes outside 0 to 7 give 9600.
    switch (code) {
    case 0:
        return 1200;
    case 1:
        return 2400;
    case 2:
        return 4800;
    case 3:
        return 9600;
    case 4:
        return 19200;
    case 5:
        return 38400;
    case 6:
        return 57600;
    case 7:
        return 115200;
    default:
        return 9600;
    }
}

} // namespace

void ImageLoader::loadPass(ImageModel &model) const
{
    model.Reset_Records();
    Load_ParGen(model);
    Load_Frames(model);
    Load_Mapping(model);
}

void ImageLoader::Load_ParGen(ImageModel &model) const
{
    const ConfigView parGen = m_config.view(ConfigKind::ParGen, ConfigReader::Tables);
    if (!parGen.exists())
        return;
    // The values the settings dialog edits are read by its reader; Serial and
    // Ethernet_EN_GAT are read here by their own rules (see ImageLoader.h).
    const ParGenSettings settings = readParGen(parGenRoot(parGen.file().document(), parGen.file().path()));
    TParGen_Rec &rec = model.ParGen;

    rec.Can_Bitrate = canBitrate(settings.BaudRateCAN);
    // Only the exact text "0" selects RS232; any other text, or a missing element, leaves the flag
    // clear.
    if (parGen.text("Serial") == std::string_view("0"))
        rec.Ser_Flags |= 0x01; // RS232
    rec.Ser_Bitrate = serialBitrate(settings.Baud_Ser);
    // The second serial port gets the same rate and parity as the first.
    rec.Ser2_Bitrate = rec.Ser_Bitrate;
    rec.Ser_Parity = std::uint16_t(settings.Par_Ser);
    rec.Ser2_Parity = rec.Ser_Parity;
    // The edits keep their text; a text that is no integer gives the value the
    // dialog shows for a missing element.
    const ParGenSettings defaults;
    // Two fallbacks in turn: the edited text, then the dialog's default text, then 0. An IDDev_Ser
    // of "abc" gives the dialog's default address.
    rec.Dev_Address = std::uint32_t(intOrDefault(settings.IDDev_Ser, intOrDefault(defaults.IDDev_Ser, 0)));
    for (std::size_t i = 0; i < 4; ++i) {
        rec.Ip_Address[i]
            = std::uint8_t(intOrDefault(settings.Ethernet_IP[i], intOrDefault(defaults.Ethernet_IP[i], 0)));
        rec.Ip_Mask[i] = std::uint8_t(intOrDefault(settings.Ethernet_SM[i], intOrDefault(defaults.Ethernet_SM[i], 0)));
        rec.Ip_Gateway[i]
            = std::uint8_t(intOrDefault(settings.Ethernet_GAT[i], intOrDefault(defaults.Ethernet_GAT[i], 0)));
    }
    const std::optional<std::string_view> gatewayEnabled = parGen.text("Ethernet_EN_GAT");
    if (!gatewayEnabled || *gatewayEnabled == "0")
        rec.Ip_Gateway = { 255, 255, 255, 255 };
}

void ImageLoader::Load_Frames(ImageModel &model) const
{
    std::int32_t canType = 0;
    std::int32_t generalTimeOut = 0;
    {
        const ConfigView parGen = m_config.view(ConfigKind::ParGen, ConfigReader::Tables);
        if (parGen.exists()) {
            canType = readParGen(parGenRoot(parGen.file().document(), parGen.file().path())).CANType;
            generalTimeOut = parGen.intOr("CANTimeOut", 0); // no element of the settings dialog
        }
    }
    const ConfigView receive = m_config.view(ConfigKind::RCobDef, ConfigReader::Tables);
    if (receive.exists())
        loadFrameRows(receive, false, canType, generalTimeOut, model);
    const ConfigView transmit = m_config.view(ConfigKind::TCobDef, ConfigReader::Tables);
    if (transmit.exists())
        loadFrameRows(transmit, true, canType, generalTimeOut, model);
}

void ImageLoader::loadFrameRows(
    const ConfigView &file, bool transmit, std::int32_t canType, std::int32_t generalTimeOut, ImageModel &model) const
{
    // Both directions share this code. The references choose the frame table, the default table
    // and the ParGen count, and the count doubles as the next free slot.
    std::vector<TCob_Rec> &table = transmit ? model.TCob_Table : model.RCob_Table;
    std::vector<ImageModel::DefaultRec> &defaults = transmit ? model.TDefault_Table : model.RDefault_Table;
    std::uint32_t &count = transmit ? model.ParGen.TCob_Count : model.ParGen.RCob_Count;

    int rowNumber = 0;
    for (const pugi::xml_node row : frameFileRows(file.file().document(), file.file().path())) {
        ++rowNumber;
        // Checked before the row is read, so the row past CobCapacity throws with its own number.
        if (count >= std::uint32_t(ImageModel::CobCapacity)) {
            throw file.rowError(rowNumber, Phrase::of(Txt::ImageTooManyFrames, ImageModel::CobCapacity));
        }
        TCob_Rec rec;
        rec.Cob_ID = std::uint32_t(file.strictInt(row, rowNumber, "CobID"));
        const std::optional<std::string_view> cobType = attribute(row, "CobType");
        // A CobType attribute decides on its own, marking the frame extended only when it names
        // the 29-bit type in any case. Without the attribute, CANType 1 makes every frame
        // extended.
        if (cobType ? upperEquals(*cobType, QLatin1String(frameType29Upper())) : canType == 1)
            rec.Cob_ID |= TCob_Rec::ExtendedFlag;
        rec.Dimension = std::uint8_t(file.strictInt(row, rowNumber, "Dimensin"));

        if (!transmit) {
            const std::optional<std::string_view> timeOutTime = attribute(row, "TimeOut_Time");
            // An integer TimeOut_Time wins. Otherwise TimeOut "Y" takes CANTimeOut from
            // ParGen.xml, and anything else means no timeout.
            const std::optional<std::int32_t> timeOut = timeOutTime ? parseInt32(*timeOutTime) : std::nullopt;
            if (timeOut)
                rec.Time_Out = std::uint32_t(*timeOut);
            else
                rec.Time_Out = flag(attribute(row, "TimeOut")) ? std::uint32_t(generalTimeOut) : 0;

            const std::optional<std::string_view> rtr = attribute(row, "RTR");
            const std::optional<std::string_view> timeRtr = attribute(row, "TimeRTR");
            // Polling needs RTR "Y", blanks allowed, and a TimeRTR attribute. A period of 0 is
            // stored as 0 and sets no poll flag.
            if (rtr && flag(trimBlanks(*rtr)) && timeRtr) {
                // A period that is not a number stores 0xFFFFFFFF and still polls.
                rec.Time_Cycle = std::uint32_t(intOrDefault(trimBlanks(*timeRtr), -1));
                if (rec.Time_Cycle != 0)
                    rec.Flags |= TCob_Rec::PollWithRemoteRequest;
            }
        } else {
            if (flag(attribute(row, "RTR")))
                rec.Flags |= TCob_Rec::RemoteRequest;
            if (flag(attribute(row, "OnChange")))
                rec.Flags |= TCob_Rec::SendOnChange;
            if (flag(attribute(row, "OnTimer"))) {
                rec.Flags |= TCob_Rec::SendOnTimer;
                const std::optional<std::string_view> timer = attribute(row, "Timer");
                const std::optional<std::int32_t> period = timer ? parseInt32(*timer) : std::nullopt;
                // A Timer that is missing or not an integer leaves the period at 0 while
                // SendOnTimer stays set.
                rec.Time_Cycle = period ? std::uint32_t(*period) : 0;
            }
        }

        const std::optional<std::string_view> defaultValues = attribute(row, "DefaultValues");
        if (defaultValues) {
            const std::string_view trimmed = trimBlanks(*defaultValues);
            if (!trimmed.empty()) {
                const std::vector<std::uint8_t> values = Parse_Default_Values(trimmed);
                // Only a list with at least one usable byte takes a default record: "x, 300"
                // parses empty and writes nothing.
                if (!values.empty()) {
                    if (count >= std::uint32_t(ImageModel::DefaultCapacity)) {
                        throw file.rowError(
                            rowNumber, Phrase::of(Txt::ImageTooManyDefaults, ImageModel::DefaultCapacity));
                    }
                    // The default record shares the frame's slot index, and bytes past DefaultSize
                    // are dropped.
                    const size_t n = std::min<size_t>(values.size(), ImageModel::DefaultSize);
                    std::copy_n(values.begin(), n, defaults[count].begin());
                }
            }
        }

        // Stored only after every check on the row has passed, so a throw never leaves a
        // half-written record counted.
        table[count] = rec;
        ++count;
    }
}

void ImageLoader::Load_Mapping(ImageModel &model) const
{
    // A direction without frames reads no mapping file, since every row would be skipped.
    if (model.ParGen.RCob_Count > 0) {
        const ConfigView receive = m_config.view(ConfigKind::RInfoCob, ConfigReader::Tables);
        if (receive.exists())
            loadMappingRows(receive, false, model);
    }
    if (model.ParGen.TCob_Count > 0) {
        const ConfigView transmit = m_config.view(ConfigKind::TInfoCob, ConfigReader::Tables);
        if (transmit.exists())
            loadMappingRows(transmit, true, model);
    }
}

void ImageLoader::loadMappingRows(const ConfigView &file, bool transmit, ImageModel &model) const
{
    std::vector<TInfoCob_Rec> &table = transmit ? model.TInfo_Table : model.RInfo_Table;
    std::uint32_t &count = transmit ? model.ParGen.TInfo_Count : model.ParGen.RInfo_Count;
    const std::int64_t frames = transmit ? model.ParGen.TCob_Count : model.ParGen.RCob_Count;

    int rowNumber = 0;
    for (const pugi::xml_node row : file.rows()) {
        ++rowNumber;
        // NrPdo is 1-based. A missing attribute throws, but a non-integer becomes -1, giving k =
        // -2, and is skipped like an out-of-range frame. Widening to 64 bits before subtracting 1
        // keeps the lowest int32 from overflowing.
        const std::int64_t k = std::int64_t(intOrDefault(file.requiredAttribute(row, rowNumber, "NrPdo"), -1)) - 1;
        if (k < 0 || k >= frames)
            continue; // a row of no existing frame takes no record
        if (count >= std::uint32_t(ImageModel::InfoCapacity)) {
            throw file.rowError(rowNumber, Phrase::of(Txt::ImageTooManyMappings, ImageModel::InfoCapacity));
        }
        TInfoCob_Rec rec;
        rec.Frame_Index = std::uint16_t(k);
        rec.Mod_Index = std::uint16_t(file.strictInt(row, rowNumber, "Index"));
        const std::int32_t p = intOrDefault(file.requiredAttribute(row, rowNumber, "PosComp"), 0);
        // PosComp packs two 1-based byte numbers, the high half in bits 4-7 and the low half in
        // bits 0-3, with 0 meaning none. They become positions across the whole table: PosComp
        // 0x21 on frame k = 1 gives Hi_Pos 10 and Lo_Pos 9.
        const int hi = (p >> 4) & 15;
        const int lo = p & 15;
        rec.Hi_Pos = hi != 0 ? std::uint16_t(k * 8 + hi) : 0;
        rec.Lo_Pos = lo != 0 ? std::uint16_t(k * 8 + lo) : 0;
        if (transmit) {
            const std::optional<std::string_view> sendOnWrite = attribute(row, "Send_on_Write");
            // Only the integer 1 sets the flag, which shares the Frame_Index field.
            if (sendOnWrite && intOrDefault(*sendOnWrite, 0) == 1)
                rec.Frame_Index |= TInfoCob_Rec::SendOnWrite;
        }
        table[count] = rec;
        ++count;
    }
}

namespace {

// Comma-separated pieces of either kind of text, each read by integer-or-default.
template <typename Text> std::vector<std::uint8_t> defaultValues(Text text)
{
    std::vector<std::uint8_t> values;
    for (;;) {
        // Each comma ends a piece. Pieces that are not integers, or that fall outside 0 to 255,
        // are dropped: "1, x, 300,7" gives {1, 7}.
        const auto comma = text.find(',');
        const std::int32_t v = intOrDefault(trimBlanks(text.substr(0, comma)), -1);
        if (v >= 0 && v <= 255)
            values.push_back(std::uint8_t(v));
        if (comma == decltype(text)::npos)
            return values;
        // The piece after the last comma is read on the next turn, which then returns.
        text = text.substr(comma + 1);
    }
}

} // namespace

std::vector<std::uint8_t> ImageLoader::Parse_Default_Values(QStringView text)
{
    // Views the same UTF-16 data without copying, so both overloads share one parser.
    return defaultValues(std::u16string_view(text.utf16(), std::size_t(text.size())));
}

std::vector<std::uint8_t> ImageLoader::Parse_Default_Values(std::string_view utf8)
{
    return defaultValues(utf8);
}

} // namespace mw
