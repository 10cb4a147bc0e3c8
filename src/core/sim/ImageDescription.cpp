/*
 * Renders an ImageModel either as a readable report or as indented JSON, both built by the same
 * walk over the records. The walk covers the configuration record's communication values, then
 * receive and transmit frames up to their counts, then receive and transmit register mappings. The
 * anonymous helpers feed both outputs the same values. communication() yields each setting once
 * with a JSON value and a display text. defaults() cuts a frame's default bytes to its Dimension.
 * part() turns an absolute byte position into a byte number within its frame for byteName().
 */
#include "sim/ImageDescription.h"

#include "config/ConfigurationTerms.h"
#include "report/RegisterMap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace mw {

namespace {

// Dotted-decimal text of a four-byte address, with the bytes in stored order.
QString address(const std::array<std::uint8_t, 4> &bytes)
{
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

// Only codes 0 to 2 have names; any other code prints as its bare number, so an unexpected value
// still shows up in the output.
QString parityText(std::uint16_t parity)
{
    switch (parity) {
    case 0:
        return QStringLiteral("NONE");
    case 1:
        return QStringLiteral("ODD");
    case 2:
        return QStringLiteral("EVEN");
    default:
        return QString::number(parity);
    }
}

// The frame type travels as a flag bit inside Cob_ID; the bit being set means a 29-bit identifier.
bool extended(const TCob_Rec &frame)
{
    return frame.Cob_ID & TCob_Rec::ExtendedFlag;
}

// The bytes the device starts from: the frame's Default Values, as many as its Dimension.
QList<int> defaults(const ImageModel &model, bool transmit, int n)
{
    const auto &table = transmit ? model.TDefault_Table : model.RDefault_Table;
    const auto &frames = transmit ? model.TCob_Table : model.RCob_Table;
    QList<int> out;
    // A Dimension above DefaultSize is cut to DefaultSize, and Dimension 0 gives an empty list. A
    // frame index at or past DefaultCapacity has no stored row, so its bytes read as 0.
    const int length = std::min<int>(frames[n].Dimension, ImageModel::DefaultSize);
    for (int i = 0; i < length; ++i)
        out.append(n < ImageModel::DefaultCapacity ? table[n][i] : 0);
    return out;
}

// The byte number of a position within its frame; 0 for "None".
int part(std::uint16_t pos, int frameIndex)
{
    // Positions count from 1 across all frames, eight per frame, so frame index k starts at k*8+1;
    // for example, position 19 in frame index 2 gives 19 - 16 = 3.
    return pos == 0 ? 0 : pos - frameIndex * 8;
}

// One setting as both outputs need it: the label, the JSON value (null when the setting is off)
// and the text the report prints.
struct Communication {
    QString name;
    QJsonValue value;
    QString text;
};

QList<Communication> communication(const TParGen_Rec &p)
{
    // An all-255 gateway address counts as no gateway: JSON gets null and the report prints off.
    const bool gatewayOff = p.Ip_Gateway == std::array<std::uint8_t, 4> { 255, 255, 255, 255 };
    // The serial line is chosen by bit 0 of Ser_Flags: set gives RS232, clear gives RS485.
    return {
        { QStringLiteral("CAN bit rate"), qint64(p.Can_Bitrate), QStringLiteral("%1 bit/s").arg(p.Can_Bitrate) },
        { QStringLiteral("Modbus address"), qint64(p.Dev_Address), QString::number(p.Dev_Address) },
        { QStringLiteral("Serial line"), (p.Ser_Flags & 1) ? QStringLiteral("RS232") : QStringLiteral("RS485"),
            (p.Ser_Flags & 1) ? QStringLiteral("RS232") : QStringLiteral("RS485") },
        { QStringLiteral("Baud rate"), qint64(p.Ser_Bitrate), QStringLiteral("%1 bit/s").arg(p.Ser_Bitrate) },
        { QStringLiteral("Parity"), parityText(p.Ser_Parity), parityText(p.Ser_Parity) },
        { QStringLiteral("IP address"), address(p.Ip_Address), address(p.Ip_Address) },
        { QStringLiteral("Subnet mask"), address(p.Ip_Mask), address(p.Ip_Mask) },
        { QStringLiteral("Gateway"), gatewayOff ? QJsonValue() : QJsonValue(address(p.Ip_Gateway)),
            gatewayOff ? QStringLiteral("off") : address(p.Ip_Gateway) },
    };
}

// Comma-joined without spaces, so an empty list yields an empty string.
QString numbers(const QList<int> &values)
{
    QStringList out;
    for (int v : values)
        out.append(QString::number(v));
    return out.join(u',');
}

} // namespace

// The extended flag is masked off, so both frame types print only the identifier, in upper-case
// hex.
QString frameIdText(const TCob_Rec &frame)
{
    return QStringLiteral("0x") + QString::number(frame.Cob_ID & ~TCob_Rec::ExtendedFlag, 16).toUpper();
}

QString frameTypeText(const TCob_Rec &frame)
{
    return extended(frame) ? QString(FrameType29) : QString(FrameType11);
}

// Only records below each count are listed, numbered from 1; each register line names its frame by
// position and identifier.
QString describeImage(const ImageModel &model, const QString &source)
{
    const TParGen_Rec &p = model.ParGen;
    QString out = QStringLiteral("Image: %1\n\nCommunication\n").arg(source);
    for (const Communication &c : communication(p))
        out += QStringLiteral("  %1: %2\n").arg(c.name, c.text);

    // Receive frames come first, then transmit frames. Receive frames show their time-out and
    // polling period; transmit frames show their send triggers.
    for (const bool transmit : { false, true }) {
        const auto &frames = transmit ? model.TCob_Table : model.RCob_Table;
        const std::uint32_t count = transmit ? p.TCob_Count : p.RCob_Count;
        out += QStringLiteral("\n%1 frames: %2\n").arg(transmit ? u"Transmit" : u"Receive").arg(count);
        for (std::uint32_t n = 0; n < count; ++n) {
            const TCob_Rec &f = frames[n];
            QStringList words { QString::number(n + 1), frameIdText(f), frameTypeText(f),
                QStringLiteral("Dimension %1").arg(f.Dimension) };
            if (!transmit) {
                // A zero time-out is left out of the report, while the JSON output always carries
                // it.
                if (f.Time_Out)
                    words << QStringLiteral("TimeOut %1 ms").arg(f.Time_Out);
                // Time_Cycle prints only next to the flag that uses it: it is the polling period
                // for receive frames and the timer period for transmit frames.
                if (f.Flags & TCob_Rec::PollWithRemoteRequest)
                    words << QStringLiteral("RTR every %1 ms").arg(f.Time_Cycle);
            } else {
                if (f.Flags & TCob_Rec::RemoteRequest)
                    words << QStringLiteral("RTR");
                if (f.Flags & TCob_Rec::SendOnChange)
                    words << QStringLiteral("On Change");
                if (f.Flags & TCob_Rec::SendOnTimer)
                    words << QStringLiteral("On Timer %1 ms").arg(f.Time_Cycle);
            }
            words << QStringLiteral("Default Values %1").arg(numbers(defaults(model, transmit, int(n))));
            out += QStringLiteral("  ") + words.join(QStringLiteral("  ")) + u'\n';
        }
    }

    for (const bool transmit : { false, true }) {
        const auto &mappings = transmit ? model.TInfo_Table : model.RInfo_Table;
        const auto &frames = transmit ? model.TCob_Table : model.RCob_Table;
        const std::uint32_t count = transmit ? p.TInfo_Count : p.RInfo_Count;
        out += QStringLiteral("\n%1 registers: %2\n").arg(transmit ? u"Transmit" : u"Receive").arg(count);
        for (std::uint32_t n = 0; n < count; ++n) {
            const TInfoCob_Rec &m = mappings[n];
            // Frame_Index carries the Send on Write flag among its bits; masking it off leaves the
            // zero-based frame index, which prints plus one.
            const int k = m.Frame_Index & ~TInfoCob_Rec::SendOnWrite;
            // Each byte position is first turned into its place within frame k; a position of 0
            // stays 0 for byteName.
            out += QStringLiteral("  %1  frame %2 (%3)  High Byte: %4  Low Byte: %5%6\n")
                       .arg(m.Mod_Index)
                       .arg(k + 1)
                       .arg(frameIdText(frames[k]), byteName(part(m.Hi_Pos, k)), byteName(part(m.Lo_Pos, k)),
                           (m.Frame_Index & TInfoCob_Rec::SendOnWrite) ? QStringLiteral("  Send on Write") : QString());
        }
    }
    return out;
}

// Holds the same content as describeImage, but absent options become null instead of being
// omitted, and registers of both directions share one array told apart by direction.
QByteArray describeImageJson(const ImageModel &model, const QString &source)
{
    const TParGen_Rec &p = model.ParGen;
    QJsonObject root;
    root.insert(QStringLiteral("image"), source);
    QJsonArray comm;
    for (const Communication &c : communication(p))
        comm.append(QJsonObject { { QStringLiteral("name"), c.name }, { QStringLiteral("value"), c.value } });
    root.insert(QStringLiteral("communication"), comm);

    for (const bool transmit : { false, true }) {
        const auto &frames = transmit ? model.TCob_Table : model.RCob_Table;
        const std::uint32_t count = transmit ? p.TCob_Count : p.RCob_Count;
        QJsonArray list;
        for (std::uint32_t n = 0; n < count; ++n) {
            const TCob_Rec &f = frames[n];
            QJsonObject o { { QStringLiteral("position"), int(n + 1) }, { QStringLiteral("cobId"), frameIdText(f) },
                { QStringLiteral("type"), frameTypeText(f) }, { QStringLiteral("dimension"), f.Dimension } };
            if (!transmit) {
                // timeOut is always present, 0 included, whereas rtrPeriod is null without the
                // polling flag.
                o.insert(QStringLiteral("timeOut"), qint64(f.Time_Out));
                o.insert(QStringLiteral("rtrPeriod"),
                    (f.Flags & TCob_Rec::PollWithRemoteRequest) ? QJsonValue(qint64(f.Time_Cycle)) : QJsonValue());
            } else {
                o.insert(QStringLiteral("rtr"), bool(f.Flags & TCob_Rec::RemoteRequest));
                o.insert(QStringLiteral("onChange"), bool(f.Flags & TCob_Rec::SendOnChange));
                o.insert(QStringLiteral("onTimer"),
                    (f.Flags & TCob_Rec::SendOnTimer) ? QJsonValue(qint64(f.Time_Cycle)) : QJsonValue());
            }
            QJsonArray values;
            for (int v : defaults(model, transmit, int(n)))
                values.append(v);
            o.insert(QStringLiteral("defaultValues"), values);
            list.append(o);
        }
        root.insert(transmit ? QStringLiteral("transmitFrames") : QStringLiteral("receiveFrames"), list);
    }

    QJsonArray registers;
    for (const bool transmit : { false, true }) {
        const auto &mappings = transmit ? model.TInfo_Table : model.RInfo_Table;
        const std::uint32_t count = transmit ? p.TInfo_Count : p.RInfo_Count;
        for (std::uint32_t n = 0; n < count; ++n) {
            const TInfoCob_Rec &m = mappings[n];
            const int k = m.Frame_Index & ~TInfoCob_Rec::SendOnWrite;
            QJsonObject o { { QStringLiteral("direction"),
                                directionName(transmit ? Direction::Transmit : Direction::Receive) },
                { QStringLiteral("index"), m.Mod_Index }, { QStringLiteral("framePosition"), k + 1 },
                { QStringLiteral("high"), byteName(part(m.Hi_Pos, k)) },
                { QStringLiteral("low"), byteName(part(m.Lo_Pos, k)) } };
            // sendOnWrite is written only for transmit registers, since receive mappings never
            // carry the flag.
            if (transmit)
                o.insert(QStringLiteral("sendOnWrite"), bool(m.Frame_Index & TInfoCob_Rec::SendOnWrite));
            registers.append(o);
        }
    }
    root.insert(QStringLiteral("registers"), registers);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace mw
