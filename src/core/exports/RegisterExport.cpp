#include "exports/RegisterExport.h"

#include "config/ConfigurationFiles.h"
#include "io/FileIO.h"
#include "live/ModbusEndpoint.h"
#include "live/RequestPlan.h"
#include "report/RegisterMap.h"
#include "settings/ParGen.h"
#include "text/TextUtil.h"
#include "workspace/DeviceKind.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace mw {

namespace {

// "bytes 1-2", "bytes 2-1", "bytes 1,3", "byte 3", "no byte": the frame
// bytes a register takes, high byte first.
QString registerExportBytes(int hi, int lo)
{
    if (hi != 0 && lo != 0) {
        const QChar joiner = (lo == hi + 1 || hi == lo + 1) ? u'-' : u',';
        return QStringLiteral("bytes %1%2%3").arg(hi).arg(joiner).arg(lo);
    }
    if (hi != 0 || lo != 0)
        return QStringLiteral("byte %1").arg(hi != 0 ? hi : lo);
    return QStringLiteral("no byte");
}

// What a name starts with: the frame's mnemonic, its identifier when it has
// none, its position when it does not exist.
QString registerExportFrameLabel(const MapRegister &reg)
{
    if (!reg.frameExists)
        return QStringLiteral("frame %1 (missing)").arg(reg.framePosition);
    const QString mnemonic = reg.frame.mnemonic.trimmed();
    return mnemonic.isEmpty() ? cobIdShown(reg.frame) : mnemonic;
}

struct RegisterExportJoinShape {
    ByteOrder byteOrder;
    WordOrder wordOrder;
    int firstByte;
};

// Whether the registers at address A (hiA, loA) and A + 1 (hiB, loB) hold four
// consecutive bytes of a frame of `dimension` bytes as one 32-bit value: each
// register's two bytes adjacent in the value's byte order, and the two
// registers side by side in it.
std::optional<RegisterExportJoinShape> registerExportJoinShape(int hiA, int loA, int hiB, int loB, int dimension)
{
    for (const int part : { hiA, loA, hiB, loB }) {
        if (part < 1 || part > dimension)
            return std::nullopt;
    }
    if (loA == hiA + 1 && loB == hiB + 1) { // big-endian: the high byte comes first in the frame
        if (hiB == loA + 1)
            return RegisterExportJoinShape { ByteOrder::BigEndian, WordOrder::HighWordFirst, hiA };
        if (hiA == loB + 1)
            return RegisterExportJoinShape { ByteOrder::BigEndian, WordOrder::LowWordFirst, hiB };
    }
    if (hiA == loA + 1 && hiB == loB + 1) { // little-endian: the low byte comes first
        if (loB == hiA + 1)
            return RegisterExportJoinShape { ByteOrder::LittleEndian, WordOrder::LowWordFirst, loA };
        if (loA == hiB + 1)
            return RegisterExportJoinShape { ByteOrder::LittleEndian, WordOrder::HighWordFirst, loB };
    }
    return std::nullopt;
}

HostPort registerExportDeviceAddress(const ParGenSettings &settings)
{
    // The bytes the image gives the device: the low byte of each number.
    const ParGenSettings defaults;
    QStringList bytes;
    for (std::size_t i = 0; i < 4; ++i)
        bytes.append(QString::number(
            std::uint8_t(intOrDefault(settings.Ethernet_IP[i], intOrDefault(defaults.Ethernet_IP[i], 0)))));
    return HostPort { bytes.join(u'.'), ModbusEndpoint::DefaultTcpPort };
}

} // namespace

std::optional<int> ExportRegister::number() const
{
    if (!address)
        return std::nullopt;
    const bool input = readFunction == 4;
    if (*address <= 9998)
        return (input ? 30001 : 40001) + int(*address);
    return (input ? 300001 : 400001) + int(*address);
}

QLatin1StringView byteOrderName(ByteOrder order)
{
    return order == ByteOrder::BigEndian ? QLatin1StringView("big-endian") : QLatin1StringView("little-endian");
}

QLatin1StringView wordOrderName(WordOrder order)
{
    return order == WordOrder::HighWordFirst ? QLatin1StringView("high word first")
                                             : QLatin1StringView("low word first");
}

RegisterExport buildRegisterExport(
    const RegisterMap &map, const ParGenSettings &settings, bool ethernetDevice, const ExportOptions &options)
{
    RegisterExport out;
    out.configuration = map.name;
    out.inputFunctions = settings.Read_With_Input_Functions;
    out.connection.line = serialLineOf(settings);
    if (options.tcp) {
        out.connection.tcp = *options.tcp;
    } else if (options.rtuDevice) {
        out.connection.kind = ExportConnection::Kind::Rtu;
        out.connection.serialDevice = *options.rtuDevice;
    } else if (ethernetDevice) {
        out.connection.tcp = registerExportDeviceAddress(settings);
    } else {
        out.connection.kind = ExportConnection::Kind::Rtu;
    }

    // The addresses the converter serves: a register whose frame does not
    // exist is not built into the device, so it answers nothing there.
    QSet<int> receiveServed;
    for (const MapRegister &reg : map.registers) {
        if (reg.direction == Direction::Receive && reg.frameExists && reg.address())
            receiveServed.insert(*reg.address());
    }
    const PlanOptions plan { settings.Read_With_Input_Functions, 0 };
    for (const MapRegister &reg : map.registers) {
        ExportRegister r;
        r.direction = reg.direction;
        r.index = reg.indexShown();
        r.address = reg.address();
        r.framePosition = reg.framePosition;
        r.frameExists = reg.frameExists;
        if (reg.frameExists) {
            r.mnemonic = reg.frame.mnemonic;
            r.cobId = cobIdShown(reg.frame);
        }
        r.hiPart = reg.hiPart;
        r.loPart = reg.loPart;
        r.name = registerExportFrameLabel(reg) + u' ' + registerExportBytes(reg.hiPart, reg.loPart);
        if (r.address && reg.frameExists) {
            if (reg.direction == Direction::Receive) {
                r.readFunction = plan.inputFunctions ? 4 : 3;
            } else {
                // Function 3 at an address with a receive register reads that one.
                r.readFunction = receiveServed.contains(*r.address) ? 0 : 3;
                r.writeFunction = 6;
            }
        }
        out.registers.append(r);
    }

    if (options.join32) {
        // Per direction, the register at each address; an address given twice
        // is left alone, since either register could be meant.
        for (const Direction direction : { Direction::Receive, Direction::Transmit }) {
            QHash<int, int> at;
            QSet<int> twice;
            for (int i = 0; i < out.registers.size(); ++i) {
                const ExportRegister &r = out.registers.at(i);
                if (r.direction != direction || !r.address || !r.frameExists)
                    continue;
                if (at.contains(*r.address))
                    twice.insert(*r.address);
                at.insert(*r.address, i);
            }
            QList<int> addresses = at.keys();
            std::sort(addresses.begin(), addresses.end());
            for (const int a : std::as_const(addresses)) {
                const int i = at.value(a);
                const auto next = at.constFind(a + 1);
                if (twice.contains(a) || twice.contains(a + 1) || next == at.cend() || out.registers.at(i).joined >= 0)
                    continue;
                ExportRegister &first = out.registers[i];
                ExportRegister &second = out.registers[*next];
                if (first.framePosition != second.framePosition || first.readFunction != second.readFunction)
                    continue;
                const MapRegister &mapped = map.registers.at(i);
                const std::optional<RegisterExportJoinShape> shape = registerExportJoinShape(
                    first.hiPart, first.loPart, second.hiPart, second.loPart, std::min(mapped.frame.dimension, 8));
                if (!shape)
                    continue;
                ExportValue32 value;
                value.direction = direction;
                value.first = i;
                value.second = *next;
                value.byteOrder = shape->byteOrder;
                value.wordOrder = shape->wordOrder;
                value.firstByte = shape->firstByte;
                const bool ascending = shape->byteOrder == ByteOrder::BigEndian;
                value.name = registerExportFrameLabel(mapped)
                    + QStringLiteral(" bytes %1-%2")
                          .arg(ascending ? value.firstByte : value.firstByte + 3)
                          .arg(ascending ? value.firstByte + 3 : value.firstByte);
                first.joined = second.joined = int(out.values32.size());
                first.upperWord = shape->wordOrder == WordOrder::HighWordFirst;
                second.upperWord = !first.upperWord;
                if (direction == Direction::Transmit)
                    first.writeFunction = second.writeFunction = 16;
                out.values32.append(value);
            }
        }
    }

    // Names are keys in the flow's values: one that occurs twice is told
    // apart by its register.
    QHash<QString, int> uses;
    for (const ExportRegister &r : std::as_const(out.registers))
        ++uses[r.name];
    for (const ExportValue32 &v : std::as_const(out.values32))
        ++uses[v.name];
    for (int i = 0; i < out.registers.size(); ++i) {
        ExportRegister &r = out.registers[i];
        if (uses.value(r.name) > 1)
            r.name += QStringLiteral(" (%1 %2)").arg(directionName(r.direction), r.index);
    }
    for (ExportValue32 &v : out.values32) {
        if (uses.value(v.name) > 1)
            v.name += QStringLiteral(" (%1 %2)").arg(directionName(v.direction), out.registers.at(v.first).index);
    }

    // The reads, planned as the live view plans them, but without reading
    // through unmapped addresses: the converter refuses those, and a master
    // importing the list cannot learn that as the live view does.
    QList<LiveRegister> readable;
    for (const ExportRegister &r : std::as_const(out.registers)) {
        const LiveRegister live { r.direction, r.address.value_or(0) };
        if (r.readFunction != 0 && !readable.contains(live))
            readable.append(live);
    }
    for (const ReadRequest &request : RequestPlan(readable, plan).requests())
        out.blocks.append(ExportBlock { request.function, request.start, request.count });
    for (ExportRegister &r : out.registers) {
        for (int b = 0; r.readFunction != 0 && b < out.blocks.size(); ++b) {
            const ExportBlock &block = out.blocks.at(b);
            if (block.function == r.readFunction && *r.address >= block.start && *r.address < block.start + block.count)
                r.block = b;
        }
    }
    return out;
}

RegisterExport readRegisterExport(const QString &folder, const ExportOptions &options)
{
    const QString parGenFile = joinPath(folder, ConfigurationFiles::ParGen);
    const ParGenSettings settings = loadParGen(parGenFile);
    const bool ethernet = isEthernetDevice(parGenFile);
    return buildRegisterExport(readRegisterMap(folder, MapFindings::Without), settings, ethernet, options);
}

} // namespace mw
