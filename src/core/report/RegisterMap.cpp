#include "report/RegisterMap.h"

#include "FeatureText.h"
#include "check/ConfigurationCheck.h"
#include "frames/FrameLayout.h"
#include "reader/ConfigurationReader.h"
#include "text/TextUtil.h"

#include <QCryptographicHash>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace mw {

QString MapRegister::key() const
{
    return directionName(direction) + u' ' + index;
}

QString MapRegister::indexShown() const
{
    return indexValue >= 0 ? QString::number(indexValue) : index;
}

std::optional<quint16> MapRegister::address() const
{
    if (indexValue < 0 || indexValue > 0xFFFF)
        return std::nullopt;
    return quint16(indexValue);
}

QString cobIdShown(const ConfigFrame &frame)
{
    const std::optional<std::int64_t> id = parseInt64(frame.cobId);
    if (!id || *id < 0)
        return frame.cobId;
    // "0x" and upper-case hex digits, eight at least for a 29-bit identifier.
    const int digits = frame.type == FrameType29 ? 8 : 1;
    char reversed[16];
    int count = 0;
    for (quint64 rest = quint64(*id); rest != 0 || count < digits; rest >>= 4)
        reversed[count++] = "0123456789ABCDEF"[rest & 0xF];
    QString shown(2 + count, Qt::Uninitialized);
    shown[0] = u'0';
    shown[1] = u'x';
    for (int i = 0; i < count; ++i)
        shown[2 + i] = QLatin1Char(reversed[count - 1 - i]);
    return shown;
}

QList<int> RegisterMap::registersOf(Direction direction) const
{
    QList<int> result;
    for (int i = 0; i < registers.size(); ++i) {
        if (registers.at(i).direction == direction)
            result.append(i);
    }
    return result;
}

QString byteName(int part)
{
    // The reports name two bytes of every register: the usual names are made once.
    static const QStringList names = [] {
        QStringList list { QStringLiteral("None") };
        for (int b = 1; b <= 8; ++b)
            list.append(QStringLiteral("Byte %1").arg(b));
        return list;
    }();
    if (part >= 0 && part < names.size())
        return names.at(part);
    return QStringLiteral("Byte %1").arg(part);
}

QString registerColour(const MapRegister &reg)
{
    // Light, readable colours: the hue comes from the register, so the same
    // register keeps its colour from one run to the next.
    const QByteArray digest = QCryptographicHash::hash(reg.key().toUtf8(), QCryptographicHash::Sha1);
    const int hue = ((quint8(digest.at(0)) << 8) | quint8(digest.at(1))) % 360;
    const double saturation = 0.45 + (quint8(digest.at(2)) % 30) / 100.0;
    const double lightness = 0.80;
    // HSL to RGB.
    const double chroma = (1 - std::abs(2 * lightness - 1)) * saturation;
    const double h = hue / 60.0;
    const double x = chroma * (1 - std::abs(std::fmod(h, 2) - 1));
    double r = 0, g = 0, b = 0;
    switch (int(h)) {
    case 0:
        r = chroma;
        g = x;
        break;
    case 1:
        r = x;
        g = chroma;
        break;
    case 2:
        g = chroma;
        b = x;
        break;
    case 3:
        g = x;
        b = chroma;
        break;
    case 4:
        r = x;
        b = chroma;
        break;
    default:
        r = chroma;
        b = x;
        break;
    }
    const double m = lightness - chroma / 2;
    const auto channel = [m](double v) { return int(std::lround((v + m) * 255)); };
    // "#rrggbb" in lower-case hex digits.
    QString colour(7, u'#');
    qsizetype at = 1;
    for (const int value : { channel(r), channel(g), channel(b) }) {
        colour[at++] = QLatin1Char("0123456789abcdef"[(value >> 4) & 0xF]);
        colour[at++] = QLatin1Char("0123456789abcdef"[value & 0xF]);
    }
    return colour;
}

namespace {

// The build's own words for an index that is no number.
Phrase indexError(const QString &index)
{
    return Phrase::of(Txt::XmlAttributeNotInteger, QLatin1String("Index"), u'"' + index + u'"');
}

// The build's error about an index that is no number, whatever the value it
// names (the build shortens a long one).
bool isIndexError(const Finding &finding)
{
    return finding.isError() && finding.phrase.id() == Txt::XmlAttributeNotInteger && !finding.phrase.values().empty()
        && finding.phrase.values().front() == Phrase(QStringLiteral("Index"));
}

} // namespace

RegisterMap buildRegisterMap(const ConfigurationTables &tables, const Findings &findings)
{
    RegisterMap map;
    map.name = tables.name;
    map.communication = tables.communication;

    // The findings by file and row, so each register and frame finds its own
    // without a pass over all of them.
    QHash<std::pair<QString, int>, Findings> byRow;
    for (const Finding &f : findings) {
        if (f.location.row > 0)
            byRow[{ f.location.file, f.location.row }].append(f);
    }

    QList<MapRegister> registers;
    registers.reserve(tables.receive.registers.size() + tables.transmit.registers.size());
    for (const ConfigDirection *side : { &tables.receive, &tables.transmit }) {
        for (const ConfigRegister &r : side->registers) {
            MapRegister reg;
            reg.direction = side->direction;
            reg.index = r.index;
            const std::optional<std::int64_t> indexValue = parseInt64(r.index);
            reg.indexValue = indexValue && *indexValue >= 0 ? *indexValue : -1;
            reg.framePosition = r.framePosition;
            if (const ConfigFrame *frame = side->frame(r.framePosition)) {
                reg.frameExists = true;
                reg.frame = *frame;
            }
            reg.hiPart = r.hiPart;
            reg.loPart = r.loPart;
            reg.sendOnWrite = r.sendOnWrite;
            reg.fileRow = r.fileRow;
            reg.findings = byRow.value({ side->mappingFile, r.fileRow });
            // The build refuses such a row; its error names only the first
            // one, and the map shows every one of them.
            if (!indexValue && !std::any_of(reg.findings.cbegin(), reg.findings.cend(), isIndexError))
                reg.findings.append(Finding::at(Finding::Severity::Error, side->mappingFile, r.fileRow,
                    QStringLiteral("Index"), indexError(r.index)));
            registers.append(std::move(reg));
        }
    }
    // Sorted through their positions: a register is a large object to move.
    QList<qsizetype> order(registers.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&registers](qsizetype left, qsizetype right) {
        const MapRegister &a = registers.at(left);
        const MapRegister &b = registers.at(right);
        const bool aNumber = a.indexValue >= 0;
        const bool bNumber = b.indexValue >= 0;
        if (aNumber != bNumber)
            return aNumber;
        if (a.indexValue != b.indexValue)
            return a.indexValue < b.indexValue;
        return a.direction < b.direction;
    });
    map.registers.reserve(registers.size());
    for (const qsizetype i : order)
        map.registers.append(std::move(registers[i]));

    for (const ConfigDirection *side : { &tables.receive, &tables.transmit }) {
        for (const ConfigFrame &frame : side->frames) {
            MapFrame mapFrame;
            mapFrame.direction = side->direction;
            mapFrame.frame = frame;
            mapFrame.bytes.resize(std::clamp(frame.dimension, 0, 8));
            mapFrame.findings = byRow.value({ side->frameFile, frame.position });
            map.frames.append(std::move(mapFrame));
        }
    }
    // Byte uses, in map order so that a byte lists its registers by index.
    const qsizetype receiveFrames = tables.receive.frames.size();
    for (int i = 0; i < map.registers.size(); ++i) {
        const MapRegister &reg = map.registers.at(i);
        if (!reg.frameExists)
            continue;
        const qsizetype frameIndex = (reg.direction == Direction::Receive ? 0 : receiveFrames) + reg.framePosition - 1;
        MapFrame &frame = map.frames[frameIndex];
        for (const auto &[part, high] : { std::pair { reg.hiPart, true }, std::pair { reg.loPart, false } }) {
            if (part >= 1 && part <= frame.bytes.size())
                frame.bytes[part - 1].append({ i, high });
        }
    }
    return map;
}

RegisterMap readRegisterMap(const QString &folder, MapFindings findings)
{
    const ConfigurationReading reading = readConfiguration(folder);
    if (findings == MapFindings::Without)
        return buildRegisterMap(reading.tables, {});
    const ConfigurationCheck check = checkConfiguration(reading);
    return buildRegisterMap(check.tables, check.findings);
}

} // namespace mw
