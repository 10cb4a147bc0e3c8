/*
 * Writes the registers of a Modbus configuration in one of three forms: a CSV table, a JSON
 * document or a Node-RED flow. `exportBytes` picks the writer for a format, and
 * `exportFormatNamed` / `exportFormatName` convert between formats and their names. A register
 * points to its joined 32-bit value by position in `values32` (`joined`, -1 for none), and each
 * joined value points back to its two registers by position (`first`, `second`). Blocks are
 * counted from 0 in the data, with -1 for none, and all three outputs count blocks and joined
 * values from 1.
 */
#include "exports/ExportFormats.h"

#include "text/JsonWriter.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mw {

namespace {

// Quotes a field only when it holds a comma, a quote, CR or LF, doubling each quote inside: a"b
// becomes "a""b".
QString exportCsvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Zero and below become an empty cell. This covers function codes, where 0 is none, and `block +
// 1`, where a register outside any block gives 0.
QString exportNumberOrEmpty(int value)
{
    return value > 0 ? QString::number(value) : QString();
}

// Each of the two registers of a joined pair is labelled uint32; the word column tells which half
// it holds.
QLatin1StringView exportTypeName(const ExportRegister &r)
{
    return r.joined >= 0 ? QLatin1StringView("uint32") : QLatin1StringView("uint16");
}

QLatin1StringView exportWordName(const ExportRegister &r)
{
    if (r.joined < 0)
        return {};
    return r.upperWord ? QLatin1StringView("high") : QLatin1StringView("low");
}

// The first register number of a block, as the register tables count.
int exportBlockNumber(const ExportBlock &block)
{
    ExportRegister first;
    first.address = block.start;
    first.readFunction = block.function;
    return first.number().value_or(0);
}

// Absent values become JSON null rather than 0, since 0 is a valid address or number.
void exportJsonOptionalInt(JsonWriter &json, int value, bool present)
{
    if (present)
        json.value(value);
    else
        json.null();
}

} // namespace

QLatin1StringView exportFormatName(ExportFormat format)
{
    // Json is also what falls through the switch, so any value not listed gives "json".
    switch (format) {
    case ExportFormat::Csv:
        return QLatin1StringView("csv");
    case ExportFormat::NodeRed:
        return QLatin1StringView("nodered");
    case ExportFormat::Json:
        break;
    }
    return QLatin1StringView("json");
}

// The names match in any case: "CSV", "NodeRed" and "json" all work.
std::optional<ExportFormat> exportFormatNamed(QStringView name)
{
    for (const ExportFormat format : { ExportFormat::Csv, ExportFormat::NodeRed, ExportFormat::Json }) {
        if (name.compare(exportFormatName(format), Qt::CaseInsensitive) == 0)
            return format;
    }
    return std::nullopt;
}

// The configuration name plus a suffix: "plant" gives "plant-registers.csv", "plant-flow.json" or
// "plant-registers.json".
QString exportFileName(const RegisterExport &data, ExportFormat format)
{
    switch (format) {
    case ExportFormat::Csv:
        return data.configuration + QStringLiteral("-registers.csv");
    case ExportFormat::NodeRed:
        return data.configuration + QStringLiteral("-flow.json");
    case ExportFormat::Json:
        break;
    }
    return data.configuration + QStringLiteral("-registers.json");
}

QByteArray exportCsv(const RegisterExport &data)
{
    // 18 column headings, which must stay in the same order as the 18 fields below. Rows end in
    // CRLF, and the whole table is UTF-8.
    QString out = QStringLiteral("Name,Direction,Index,Address,Number,Read function,Write function,Block,Type,Word,"
                                 "32-bit value,Word order,Byte order,Frame,Cob-ID,Mnemonic,High byte,Low byte\r\n");
    for (const ExportRegister &r : data.registers) {
        const ExportValue32 *joined = r.joined >= 0 ? &data.values32.at(r.joined) : nullptr;
        const QStringList fields {
            r.name,
            directionName(r.direction),
            r.index,
            r.address ? QString::number(*r.address) : QString(),
            r.number() ? QString::number(*r.number()) : QString(),
            exportNumberOrEmpty(r.readFunction),
            exportNumberOrEmpty(r.writeFunction),
            exportNumberOrEmpty(r.block + 1),
            exportTypeName(r),
            exportWordName(r),
            joined ? joined->name : QString(),
            joined ? QString(wordOrderName(joined->wordOrder)) : QString(),
            joined ? QString(byteOrderName(joined->byteOrder)) : QString(),
            QString::number(r.framePosition),
            r.cobId,
            r.mnemonic,
            QString::number(r.hiPart),
            QString::number(r.loPart),
        };
        QStringList cells;
        for (const QString &field : fields)
            cells.append(exportCsvField(field));
        out += cells.join(u',') + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

QByteArray exportJson(const RegisterExport &data)
{
    // Every object's members in the order of their names (see JsonWriter).
    JsonWriter json;
    // The keys below are written in alphabetical order at each level, so a new key goes in at its
    // alphabetical place.
    json.beginObject();
    json.key(u"blocks");
    json.beginArray();
    for (const ExportBlock &block : data.blocks) {
        json.beginObject();
        json.key(u"count");
        json.value(block.count);
        json.key(u"function");
        json.value(int(block.function));
        json.key(u"number");
        json.value(exportBlockNumber(block));
        json.key(u"start");
        json.value(int(block.start));
        json.endObject();
    }
    json.endArray();
    json.key(u"configuration");
    json.value(data.configuration);
    json.key(u"connection");
    {
        const ExportConnection &c = data.connection;
        const bool tcp = c.kind == ExportConnection::Kind::Tcp;
        // `baudRate`, `parity`, `stopBits` and `unitId` are written for both kinds, `device` only
        // for serial, and `host` and `port` only for TCP. Any kind other than TCP is written as
        // "rtu".
        json.beginObject();
        json.key(u"baudRate");
        json.value(c.line.baudRate);
        if (!tcp) {
            json.key(u"device");
            json.value(c.serialDevice);
        }
        if (tcp) {
            json.key(u"host");
            json.value(c.tcp.host);
        }
        json.key(u"kind");
        json.value(tcp ? QLatin1StringView("tcp") : QLatin1StringView("rtu"));
        json.key(u"parity");
        // Any parity other than None or Odd is written as "even".
        json.value(c.line.parity == SerialLine::Parity::None
                ? QLatin1StringView("none")
                : (c.line.parity == SerialLine::Parity::Odd ? QLatin1StringView("odd") : QLatin1StringView("even")));
        if (tcp) {
            json.key(u"port");
            json.value(int(c.tcp.port));
        }
        json.key(u"stopBits");
        json.value(c.line.stopBits);
        json.key(u"unitId");
        json.value(c.line.slaveAddress);
        json.endObject();
    }
    json.key(u"readWithInputFunctions");
    json.value(data.inputFunctions);
    json.key(u"registers");
    json.beginArray();
    for (const ExportRegister &r : data.registers) {
        json.beginObject();
        json.key(u"address");
        exportJsonOptionalInt(json, r.address.value_or(0), r.address.has_value());
        json.key(u"block");
        exportJsonOptionalInt(json, r.block + 1, r.block >= 0);
        json.key(u"direction");
        json.value(directionName(r.direction));
        // `frame` is an object only when the register has a frame, and null otherwise.
        // `framePosition` is written at this level either way.
        json.key(u"frame");
        if (r.frameExists) {
            json.beginObject();
            json.key(u"cobId");
            json.value(r.cobId);
            json.key(u"mnemonic");
            json.value(r.mnemonic);
            json.key(u"position");
            json.value(r.framePosition);
            json.endObject();
        } else {
            json.null();
        }
        json.key(u"framePosition");
        json.value(r.framePosition);
        json.key(u"high");
        json.value(r.hiPart);
        json.key(u"index");
        json.value(r.index);
        json.key(u"low");
        json.value(r.loPart);
        json.key(u"name");
        json.value(r.name);
        json.key(u"number");
        exportJsonOptionalInt(json, r.number().value_or(0), r.number().has_value());
        json.key(u"readFunction");
        exportJsonOptionalInt(json, r.readFunction, r.readFunction != 0);
        json.key(u"type");
        json.value(exportTypeName(r));
        json.key(u"value32");
        // A 1-based position in the `values32` array below, or null for an unjoined register.
        exportJsonOptionalInt(json, r.joined + 1, r.joined >= 0);
        json.key(u"word");
        if (r.joined >= 0)
            json.value(exportWordName(r));
        else
            json.null();
        json.key(u"writeFunction");
        exportJsonOptionalInt(json, r.writeFunction, r.writeFunction != 0);
        json.endObject();
    }
    json.endArray();
    json.key(u"values32");
    json.beginArray();
    // For each joined value: the names (`index`) of the registers holding its high and low words,
    // and its four byte positions. With `firstByte` 2, big endian gives [2, 3, 4, 5] and any other
    // byte order gives [5, 4, 3, 2]. `framePosition` comes from the first register.
    for (const ExportValue32 &v : data.values32) {
        const ExportRegister &first = data.registers.at(v.first);
        const ExportRegister &second = data.registers.at(v.second);
        json.beginObject();
        json.key(u"byteOrder");
        json.value(byteOrderName(v.byteOrder));
        json.key(u"bytes");
        json.beginArray();
        for (int i = 0; i < 4; ++i)
            json.value(v.byteOrder == ByteOrder::BigEndian ? v.firstByte + i : v.firstByte + 3 - i);
        json.endArray();
        json.key(u"direction");
        json.value(directionName(v.direction));
        json.key(u"framePosition");
        json.value(first.framePosition);
        json.key(u"highWord");
        json.value(first.upperWord ? first.index : second.index);
        json.key(u"lowWord");
        json.value(first.upperWord ? second.index : first.index);
        json.key(u"name");
        json.value(v.name);
        json.key(u"wordOrder");
        json.value(wordOrderName(v.wordOrder));
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.finish();
}

namespace {

// Node ids from the configuration and the node's role: the same export gives
// the same ids, so importing it again replaces the nodes instead of adding
// copies.
QString nodeRedId(const RegisterExport &data, const QString &role)
{
    // The first 16 hex digits of the SHA-1 of the configuration, a newline and the role. Each
    // node's role must be unique within the flow: "tab", "client", "read 3:100", "write 100",
    // "split 100" and so on.
    const QByteArray digest
        = QCryptographicHash::hash((data.configuration + u'\n' + role).toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(digest.toHex().left(16));
}

QString nodeRedJsString(const QString &text)
{
    // The text, escaped as a JSON string and put in quotes; this is also a valid JavaScript string
    // literal.
    return u'"' + QString::fromUtf8(jsonEscaped(text)) + u'"';
}

QString nodeRedWordKey(quint8 function, quint16 address)
{
    // "function:address", such as "3:100". This is the same form as a read node's topic, so the
    // naming code can rebuild each word's key as start + i.
    return QStringLiteral("%1:%2").arg(function).arg(address);
}

// The function node's code: it keeps the last word read at each address and
// sends every value known so far under its name.
QString nodeRedNamingCode(const RegisterExport &data)
{
    // Lists only the registers in a block, because only those are read; their address is
    // dereferenced here.
    QStringList names;
    for (const ExportRegister &r : data.registers) {
        if (r.block >= 0)
            names.append(
                QStringLiteral("    [%1, %2],")
                    .arg(nodeRedJsString(nodeRedWordKey(r.readFunction, *r.address)), nodeRedJsString(r.name)));
    }
    QStringList joined;
    for (const ExportValue32 &v : data.values32) {
        const ExportRegister &first = data.registers.at(v.first);
        const ExportRegister &second = data.registers.at(v.second);
        // A joined value is named only when both of its words are read. The code then combines
        // them as high × 65536 + low, so words 1 and 2 give 65538.
        if (first.block < 0 || second.block < 0)
            continue;
        const ExportRegister &high = first.upperWord ? first : second;
        const ExportRegister &low = first.upperWord ? second : first;
        joined.append(
            QStringLiteral("    [%1, %2, %3],")
                .arg(nodeRedJsString(nodeRedWordKey(high.readFunction, *high.address)),
                    nodeRedJsString(nodeRedWordKey(low.readFunction, *low.address)), nodeRedJsString(v.name)));
    }
    QString code;
    code += QStringLiteral("// Names the words the read nodes bring (topic \"function:start\"). Each value is an\n"
                           "// unsigned 16-bit register, or two of them joined into an unsigned 32-bit value.\n");
    code += QStringLiteral("const names = [\n") + names.join(u'\n') + QStringLiteral("\n];\n");
    code += QStringLiteral("// [high word, low word, name]\nconst joined = [\n") + joined.join(u'\n')
        + QStringLiteral("\n];\n");
    // The words are kept in the node's context between messages. A value whose two words come from
    // different blocks therefore appears once both blocks have been read.
    code += QStringLiteral("const words = context.get(\"words\") || {};\n"
                           "const [fc, start] = String(msg.topic).split(\":\").map(Number);\n"
                           "if (!Array.isArray(msg.payload))\n"
                           "    return null;\n"
                           "msg.payload.forEach((word, i) => { words[fc + \":\" + (start + i)] = word; });\n"
                           "context.set(\"words\", words);\n"
                           "const values = {};\n"
                           "for (const [key, name] of names)\n"
                           "    if (key in words)\n"
                           "        values[name] = words[key];\n"
                           "for (const [high, low, name] of joined)\n"
                           "    if (high in words && low in words)\n"
                           "        values[name] = words[high] * 65536 + words[low];\n"
                           "return { topic: ");
    code += nodeRedJsString(data.configuration) + QStringLiteral(", payload: values };\n");
    return code;
}

// Splits a joined value into the two words in address order.
QString nodeRedSplitCode(const ExportValue32 &v)
{
    // The incoming value must be a whole number from 0 to 0xFFFFFFFF. 65538 splits into high 1 and
    // low 2, and is sent as [1, 2] for HighWordFirst and as [2, 1] for any other word order. The
    // byte order shows only in the code's comment line.
    const QString order
        = v.wordOrder == WordOrder::HighWordFirst ? QStringLiteral("[high, low]") : QStringLiteral("[low, high]");
    return QStringLiteral("// %1 (%2): an unsigned 32-bit value into the two registers, %3.\n"
                          "const value = Number(msg.payload);\n"
                          "if (!Number.isInteger(value) || value < 0 || value > 0xFFFFFFFF) {\n"
                          "    node.error(\"not an unsigned 32-bit value: \" + msg.payload, msg);\n"
                          "    return null;\n"
                          "}\n"
                          "const high = Math.floor(value / 65536);\n"
                          "const low = value % 65536;\n"
                          "msg.payload = %4;\n"
                          "return msg;\n")
        .arg(v.name, byteOrderName(v.byteOrder), wordOrderName(v.wordOrder), order);
}

// A node's one output wired to `target`: [[target]]. (A braced QJsonArray
// holding one QJsonArray would be a copy of it, not an array around it.)
QJsonArray nodeRedWires(const QString &target)
{
    QJsonArray wires;
    wires.append(QJsonArray { target });
    return wires;
}

QJsonObject nodeRedFunction(const QString &id, const QString &tab, const QString &name, const QString &code, int x,
    int y, const QJsonArray &wires)
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("type"), QStringLiteral("function") },
        { QStringLiteral("z"), tab }, { QStringLiteral("name"), name }, { QStringLiteral("func"), code },
        { QStringLiteral("outputs"), 1 }, { QStringLiteral("noerr"), 0 }, { QStringLiteral("initialize"), QString() },
        { QStringLiteral("finalize"), QString() }, { QStringLiteral("libs"), QJsonArray() }, { QStringLiteral("x"), x },
        { QStringLiteral("y"), y }, { QStringLiteral("wires"), wires } };
}

// Writes `quantity` holding registers from `address`: one uses HoldingRegister, more use
// MHoldingRegisters. Numbers go in as strings, and both outputs are left unwired.
QJsonObject nodeRedWrite(const RegisterExport &data, const QString &id, const QString &tab, const QString &client,
    const QString &name, quint16 address, int quantity, int y)
{
    return QJsonObject { { QStringLiteral("id"), id }, { QStringLiteral("type"), QStringLiteral("modbus-write") },
        { QStringLiteral("z"), tab }, { QStringLiteral("name"), name },
        { QStringLiteral("showStatusActivities"), false }, { QStringLiteral("showErrors"), true },
        { QStringLiteral("unitid"), QString::number(data.connection.line.slaveAddress) },
        { QStringLiteral("dataType"),
            quantity == 1 ? QStringLiteral("HoldingRegister") : QStringLiteral("MHoldingRegisters") },
        { QStringLiteral("adr"), QString::number(address) }, { QStringLiteral("quantity"), QString::number(quantity) },
        { QStringLiteral("server"), client }, { QStringLiteral("emptyMsgOnFail"), false },
        { QStringLiteral("keepMsgProperties"), false }, { QStringLiteral("x"), 720 }, { QStringLiteral("y"), y },
        { QStringLiteral("wires"), QJsonArray { QJsonArray(), QJsonArray() } } };
}

} // namespace

QByteArray exportNodeRed(const RegisterExport &data)
{
    // The flow is, in order: the tab, the client, one read node per block, the naming function,
    // the debug node, and then the write nodes. Each read node polls once a second and sends to
    // the naming function, which sends to the debug node.
    const QString tab = nodeRedId(data, QStringLiteral("tab"));
    const QString client = nodeRedId(data, QStringLiteral("client"));
    const QString naming = nodeRedId(data, QStringLiteral("names"));
    const QString debug = nodeRedId(data, QStringLiteral("debug"));
    const ExportConnection &c = data.connection;
    const bool tcp = c.kind == ExportConnection::Kind::Tcp;
    QJsonArray flow;
    flow.append(QJsonObject { { QStringLiteral("id"), tab }, { QStringLiteral("type"), QStringLiteral("tab") },
        { QStringLiteral("label"), QStringLiteral("Meldwerk: ") + data.configuration },
        { QStringLiteral("disabled"), false },
        { QStringLiteral("info"),
            QStringLiteral("The Modbus registers of the converter configuration \"%1\", written by Meldwerk.")
                .arg(data.configuration) } });
    const QString parity = c.line.parity == SerialLine::Parity::None
        ? QStringLiteral("none")
        : (c.line.parity == SerialLine::Parity::Odd ? QStringLiteral("odd") : QStringLiteral("even"));
    flow.append(QJsonObject { { QStringLiteral("id"), client },
        { QStringLiteral("type"), QStringLiteral("modbus-client") }, { QStringLiteral("name"), data.configuration },
        { QStringLiteral("clienttype"), tcp ? QStringLiteral("tcp") : QStringLiteral("simpleser") },
        { QStringLiteral("bufferCommands"), true }, { QStringLiteral("stateLogEnabled"), false },
        { QStringLiteral("queueLogEnabled"), false }, { QStringLiteral("failureLogEnabled"), true },
        { QStringLiteral("tcpHost"), tcp ? c.tcp.host : QStringLiteral("127.0.0.1") },
        { QStringLiteral("tcpPort"), QString::number(tcp ? c.tcp.port : 502) },
        { QStringLiteral("tcpType"), QStringLiteral("DEFAULT") },
        { QStringLiteral("serialPort"), tcp ? QString() : c.serialDevice },
        { QStringLiteral("serialType"), QStringLiteral("RTU-BUFFERD") },
        { QStringLiteral("serialBaudrate"), QString::number(c.line.baudRate) },
        { QStringLiteral("serialDatabits"), QStringLiteral("8") },
        { QStringLiteral("serialStopbits"), QString::number(c.line.stopBits) },
        { QStringLiteral("serialParity"), parity }, { QStringLiteral("serialConnectionDelay"), QStringLiteral("100") },
        { QStringLiteral("serialAsciiResponseStartDelimiter"), QStringLiteral("0x3A") },
        { QStringLiteral("unit_id"), QString::number(c.line.slaveAddress) },
        { QStringLiteral("commandDelay"), QStringLiteral("1") },
        { QStringLiteral("clientTimeout"), QStringLiteral("1000") }, { QStringLiteral("reconnectOnTimeout"), true },
        { QStringLiteral("reconnectTimeout"), QStringLiteral("2000") },
        { QStringLiteral("parallelUnitIdsAllowed"), true } });

    int y = 60;
    for (const ExportBlock &block : data.blocks) {
        const QString key = nodeRedWordKey(block.function, block.start);
        flow.append(QJsonObject { { QStringLiteral("id"), nodeRedId(data, QStringLiteral("read ") + key) },
            { QStringLiteral("type"), QStringLiteral("modbus-read") }, { QStringLiteral("z"), tab },
            { QStringLiteral("name"),
                QStringLiteral("FC %1: %2 register(s) from %3").arg(block.function).arg(block.count).arg(block.start) },
            { QStringLiteral("topic"), key }, { QStringLiteral("showStatusActivities"), false },
            { QStringLiteral("logIOActivities"), false }, { QStringLiteral("showErrors"), true },
            { QStringLiteral("unitid"), QString::number(c.line.slaveAddress) },
            { QStringLiteral("dataType"),
                block.function == 4 ? QStringLiteral("InputRegister") : QStringLiteral("HoldingRegister") },
            { QStringLiteral("adr"), QString::number(block.start) },
            { QStringLiteral("quantity"), QString::number(block.count) },
            { QStringLiteral("rate"), QStringLiteral("1") }, { QStringLiteral("rateUnit"), QStringLiteral("s") },
            { QStringLiteral("delayOnStart"), false }, { QStringLiteral("startDelayTime"), QString() },
            { QStringLiteral("server"), client }, { QStringLiteral("useIOFile"), false },
            { QStringLiteral("ioFile"), QString() }, { QStringLiteral("useIOForPayload"), false },
            { QStringLiteral("emptyMsgOnFail"), false }, { QStringLiteral("x"), 180 }, { QStringLiteral("y"), y },
            { QStringLiteral("wires"), QJsonArray { QJsonArray { naming }, QJsonArray() } } });
        y += 60;
    }
    flow.append(nodeRedFunction(
        naming, tab, QStringLiteral("name the values"), nodeRedNamingCode(data), 460, 60, nodeRedWires(debug)));
    flow.append(QJsonObject { { QStringLiteral("id"), debug }, { QStringLiteral("type"), QStringLiteral("debug") },
        { QStringLiteral("z"), tab }, { QStringLiteral("name"), data.configuration },
        { QStringLiteral("active"), false }, { QStringLiteral("tosidebar"), true },
        { QStringLiteral("console"), false }, { QStringLiteral("tostatus"), false },
        { QStringLiteral("complete"), QStringLiteral("payload") },
        { QStringLiteral("targetType"), QStringLiteral("msg") }, { QStringLiteral("statusVal"), QString() },
        { QStringLiteral("statusType"), QStringLiteral("auto") }, { QStringLiteral("x"), 720 },
        { QStringLiteral("y"), 60 }, { QStringLiteral("wires"), QJsonArray() } });

    // The writes below the reads: a value on a write node's input goes to its
    // register (a joined pair takes the 32-bit value).
    y = std::max(y, 120) + 40;
    for (int i = 0; i < data.registers.size(); ++i) {
        const ExportRegister &r = data.registers.at(i);
        if (r.writeFunction == 0)
            continue;
        // An unjoined writable register gets one single-register write node.
        if (r.joined < 0) {
            flow.append(nodeRedWrite(data, nodeRedId(data, QStringLiteral("write %1").arg(*r.address)), tab, client,
                r.name, *r.address, 1, y));
            y += 60;
            continue;
        }
        const ExportValue32 &v = data.values32.at(r.joined);
        // A joined pair is written once, from its first register. A split function at x = 460
        // feeds a two-register write that starts at that register's address; the pair's second
        // register is skipped.
        if (v.first != i)
            continue;
        const QString writer = nodeRedId(data, QStringLiteral("write %1").arg(*r.address));
        flow.append(nodeRedFunction(nodeRedId(data, QStringLiteral("split %1").arg(*r.address)), tab,
            QStringLiteral("split ") + v.name, nodeRedSplitCode(v), 460, y, nodeRedWires(writer)));
        flow.append(nodeRedWrite(data, writer, tab, client, v.name, *r.address, 2, y));
        y += 60;
    }
    // The flow is an indented JSON array of nodes.
    return QJsonDocument(flow).toJson(QJsonDocument::Indented);
}

QByteArray exportBytes(const RegisterExport &data, ExportFormat format)
{
    switch (format) {
    case ExportFormat::Csv:
        return exportCsv(data);
    case ExportFormat::NodeRed:
        return exportNodeRed(data);
    case ExportFormat::Json:
        break;
    }
    // Json is also the fallback for any format not listed in the switch.
    return exportJson(data);
}

} // namespace mw
