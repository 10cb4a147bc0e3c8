/*
 * Turns a RegisterMap into three outputs: a printable HTML page, a CSV list of registers and a
 * JSON document, each returned as UTF-8 bytes. The HTML path builds one QString. registerMapHtml
 * writes the head and the communication settings and works out every register's colour once.
 * registerTable and frameGrid then append the receive and transmit sections, using the Html helper
 * so that literal markup goes in unchanged while values are escaped. The CSV writes one line per
 * register in map order. The JSON goes through JsonWriter, and writeRegister, writeFrame and
 * writeFindings each write their object's keys in name order.
 */
#include "report/RegisterMapReport.h"

#include "text/JsonWriter.h"

#include <QFileInfo>

namespace mw {

namespace {

QString esc(const QString &text)
{
    // Used for the few values that reach the page through QString::arg, where the Html streaming
    // helper is not in play.
    return text.toHtmlEscaped();
}

// `text` escaped as QString::toHtmlEscaped does, straight into `out`: the
// tables hold thousands of cells.
void appendEscaped(QString &out, QStringView text)
{
    // runStart marks the first character not yet copied, so ordinary characters are copied in runs
    // rather than one at a time; for "a<b", "a" is copied, then "&lt;", then the tail "b" after
    // the loop.
    qsizetype runStart = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        QLatin1StringView entity;
        switch (text[i].unicode()) {
        case u'<':
            entity = QLatin1StringView("&lt;");
            break;
        case u'>':
            entity = QLatin1StringView("&gt;");
            break;
        case u'&':
            entity = QLatin1StringView("&amp;");
            break;
        case u'"':
            entity = QLatin1StringView("&quot;");
            break;
        default:
            // Ordinary characters only extend the current run; nothing is appended for them here.
            continue;
        }
        out.append(text.mid(runStart, i - runStart));
        out += entity;
        runStart = i + 1;
    }
    // Copies what follows the last special character, or the whole text when there is none.
    out.append(text.mid(runStart));
}

// Appends the pieces in turn: literal markup as it is, values escaped.
struct Html {
    QString &out;
    // The overload decides the escaping: a QLatin1String argument is taken as markup and a QString
    // as a value, so a value passed as QLatin1String would go out unescaped.
    Html &operator<<(QLatin1String markup)
    {
        out += markup;
        return *this;
    }
    Html &operator<<(const QString &value)
    {
        appendEscaped(out, value);
        return *this;
    }
};

// No findings give an empty text, which leaves the findings cell blank.
QString findingsText(const Findings &findings)
{
    QStringList texts;
    for (const Finding &f : findings)
        texts.append(f.text());
    return texts.join(QStringLiteral("; "));
}

QString frameCell(const MapRegister &reg)
{
    // A register whose frame position names no frame still shows the position, marked as missing,
    // for example "3 (missing)".
    return reg.frameExists ? QString::number(reg.framePosition) : QStringLiteral("%1 (missing)").arg(reg.framePosition);
}

// The print rules repeat the table header on every page, keep rows whole and force background
// colours to print, so conflict cells, warning cells and swatches survive printing.
const char *const Style = R"(
body { font-family: "DejaVu Sans", Verdana, Arial, sans-serif; font-size: 10pt; color: #222; margin: 16px; }
h1 { font-size: 16pt; margin: 0 0 4px; }
h2 { font-size: 12pt; margin: 18px 0 4px; }
p.sub { color: #666; margin: 0 0 12px; }
table { border-collapse: collapse; margin: 4px 0 10px; }
th, td { border: 1px solid #aaa; padding: 2px 5px; text-align: left; vertical-align: top; }
th { background: #eee; }
td.n { text-align: right; }
td.none { background: #f4f4f4; color: #999; }
td.conflict, tr.warn td.f { background: #f2a0a0; }
td.f { color: #900; }
.swatch { display: inline-block; width: 0.8em; height: 0.8em; border: 1px solid #888; margin-right: 3px; }
@media print {
  @page { size: A4; margin: 12mm; }
  body { margin: 0; font-size: 7.5pt; }
  thead { display: table-header-group; }
  tr { page-break-inside: avoid; }
  h2 { page-break-after: avoid; }
  td.conflict, tr.warn td.f, th, td.none, .swatch { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

void registerTable(QString &out, const RegisterMap &map, const QStringList &colours, Direction direction)
{
    // Transmit tables carry an extra "Send on write" column, and the header and each row must add
    // it together or the columns shift.
    const bool transmit = direction == Direction::Transmit;
    out += transmit ? QStringLiteral("<h2>Transmit registers: Modbus registers sent in CAN frames</h2>\n")
                    : QStringLiteral("<h2>Receive registers: Modbus registers filled from CAN frames</h2>\n");
    // Rows are indexes into map.registers, and they also index colours, which runs parallel to
    // map.registers.
    const QList<int> rows = map.registersOf(direction);
    // A direction with no registers gets its heading and "None." instead of an empty table.
    if (rows.isEmpty()) {
        out += QStringLiteral("<p>None.</p>\n");
        return;
    }
    out += QStringLiteral("<table><thead><tr><th>Index</th><th>Frame</th><th>Cob-ID</th><th>Type</th>"
                          "<th>Mnemonic</th><th>High byte</th><th>Low byte</th>");
    if (transmit)
        out += QStringLiteral("<th>Send on write</th>");
    out += QStringLiteral("<th>Findings</th></tr></thead><tbody>\n");
    Html html { out };
    for (int i : rows) {
        const MapRegister &reg = map.registers.at(i);
        // A row with any finding gets the warn class, which the style uses to colour its findings
        // cell.
        html << QLatin1String(reg.findings.isEmpty() ? "<tr>" : "<tr class=\"warn\">")
             << QLatin1String("<td class=\"n\"><span class=\"swatch\" style=\"background:");
        // The colour is appended without escaping, since registerColour always yields "#rrggbb".
        out += colours.at(i);
        html << QLatin1String("\"></span>") << reg.indexShown() << QLatin1String("</td><td class=\"n\">")
             << frameCell(reg) << QLatin1String("</td><td>") << cobIdShown(reg.frame) << QLatin1String("</td><td>")
             << reg.frame.type << QLatin1String("</td><td>") << reg.frame.mnemonic << QLatin1String("</td><td>");
        // byteName texts are appended directly rather than through the Html helper, so they are
        // not escaped.
        out += byteName(reg.hiPart);
        out += QLatin1String("</td><td>");
        out += byteName(reg.loPart);
        out += QLatin1String("</td>");
        if (transmit)
            out += reg.sendOnWrite == 1 ? QLatin1String("<td>Yes</td>") : QLatin1String("<td>No</td>");
        html << QLatin1String("<td class=\"f\">") << findingsText(reg.findings) << QLatin1String("</td></tr>\n");
    }
    out += QStringLiteral("</tbody></table>\n");
}

void frameGrid(QString &out, const RegisterMap &map, const QStringList &colours, Direction direction)
{
    // The grid always has eight byte columns whatever a frame's dimension; byteCell decides what
    // each of them shows.
    out += direction == Direction::Transmit ? QStringLiteral("<h2>Transmit frames, byte by byte</h2>\n")
                                            : QStringLiteral("<h2>Receive frames, byte by byte</h2>\n");
    bool any = false;
    // Only decides between the "None." paragraph and the table; frames of both directions sit in
    // one list.
    for (const MapFrame &frame : map.frames)
        any = any || frame.direction == direction;
    if (!any) {
        out += QStringLiteral("<p>None.</p>\n");
        return;
    }
    out += QStringLiteral("<table><thead><tr><th>Frame</th><th>Cob-ID</th><th>Type</th><th>Mnemonic</th>");
    for (int b = 1; b <= 8; ++b)
        out += QStringLiteral("<th>Byte %1</th>").arg(b);
    out += QStringLiteral("</tr></thead><tbody>\n");
    for (const MapFrame &frame : map.frames) {
        if (frame.direction != direction)
            continue;
        Html html { out };
        // The frame position is a number and is appended directly, needing no escaping.
        html << QLatin1String("<tr><td class=\"n\">");
        out += QString::number(frame.frame.position);
        html << QLatin1String("</td><td>") << cobIdShown(frame.frame) << QLatin1String("</td><td>") << frame.frame.type
             << QLatin1String("</td><td>") << frame.frame.mnemonic << QLatin1String("</td>");
        for (int b = 1; b <= 8; ++b) {
            const ByteCell cell = byteCell(map, frame, b);
            switch (cell.kind) {
            case ByteCell::Kind::Absent:
                // An absent byte is drawn as a grey dash.
                out += QLatin1String("<td class=\"none\">&ndash;</td>");
                break;
            case ByteCell::Kind::Free:
                out += QLatin1String("<td></td>");
                break;
            case ByteCell::Kind::Register:
                out += QLatin1String("<td style=\"background:");
                // The cell takes its register's colour from colours, which is indexed like
                // map.registers.
                out += colours.at(cell.reg());
                html << QLatin1String("\">") << cell.parts.first() << QLatin1String("</td>");
                break;
            case ByteCell::Kind::Conflict:
                out += QLatin1String("<td class=\"conflict\" title=\"mapped more than once\">");
                // Every part of a conflicting byte is listed, one per line, in the red conflict
                // cell.
                for (qsizetype p = 0; p < cell.parts.size(); ++p)
                    html << QLatin1String(p == 0 ? "" : "<br>") << cell.parts.at(p);
                out += QLatin1String("</td>");
                break;
            }
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</tbody></table>\n");
}

// A CSV field: quoted where it holds the separator, a quote or a line end.
void appendCsvField(QString &out, const QString &text)
{
    // A field without ';', '"', CR or LF is written as it is; any other field is quoted with its
    // inner quotes doubled, so a"b becomes "a""b".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) {
        out += text;
        return;
    }
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    out += u'"';
    out += quoted;
    out += u'"';
}

// Every object's members in the order of their names (see JsonWriter).
void writeFindings(JsonWriter &json, const Findings &findings)
{
    // Each finding keeps only the file name of its location, without the folder, and its severity
    // is either "error" or "warning".
    json.beginArray();
    for (const Finding &f : findings) {
        json.beginObject();
        json.key(u"field");
        json.value(f.location.field);
        json.key(u"file");
        json.value(QFileInfo(f.location.file).fileName());
        json.key(u"message");
        json.value(f.text());
        json.key(u"row");
        json.value(f.location.row);
        json.key(u"severity");
        json.value(f.isError() ? QLatin1StringView("error") : QLatin1StringView("warning"));
        json.endObject();
    }
    json.endArray();
}

// The frame nested under a register, with its identifier in the same form as cobIdShown gives it
// everywhere else.
void writeFrameObject(JsonWriter &json, const ConfigFrame &frame)
{
    json.beginObject();
    json.key(u"cobId");
    json.value(cobIdShown(frame));
    json.key(u"dimension");
    json.value(frame.dimension);
    json.key(u"mnemonic");
    json.value(frame.mnemonic);
    json.key(u"position");
    json.value(frame.position);
    json.key(u"type");
    json.value(frame.type);
    json.endObject();
}

void writeRegister(JsonWriter &json, const MapRegister &reg)
{
    json.beginObject();
    json.key(u"direction");
    json.value(directionName(reg.direction));
    json.key(u"findings");
    writeFindings(json, reg.findings);
    json.key(u"frame");
    // The frame is null when the register's frame does not exist, since reg.frame then holds only
    // a default frame.
    if (reg.frameExists)
        writeFrameObject(json, reg.frame);
    else
        json.null();
    json.key(u"framePosition");
    json.value(reg.framePosition);
    json.key(u"high");
    json.value(reg.hiPart);
    json.key(u"index");
    // "index" is the shown form, "indexText" the text as written, and "indexValue" the number or
    // null when the index is not one.
    json.value(reg.indexShown());
    json.key(u"indexText");
    json.value(reg.index);
    json.key(u"indexValue");
    if (reg.indexValue >= 0)
        json.value(reg.indexValue);
    else
        json.null();
    json.key(u"low");
    json.value(reg.loPart);
    // Only transmit registers carry "sendOnWrite", which is true only for a value of 1.
    if (reg.direction == Direction::Transmit) {
        json.key(u"sendOnWrite");
        json.value(reg.sendOnWrite == 1);
    }
    json.endObject();
}

// A frame of the map: the frame's own members and the map's about it.
void writeFrame(JsonWriter &json, const RegisterMap &map, const MapFrame &frame)
{
    // "bytes" holds one array for each data byte up to the frame's dimension, each naming the
    // register halves that use it; more than one entry means a conflict. It comes first to keep
    // the keys in name order.
    json.beginObject();
    json.key(u"bytes");
    json.beginArray();
    for (const QList<ByteUse> &uses : frame.bytes) {
        json.beginArray();
        for (const ByteUse &use : uses) {
            json.beginObject();
            json.key(u"half");
            json.value(use.high ? QLatin1StringView("high") : QLatin1StringView("low"));
            json.key(u"index");
            json.value(map.registers.at(use.reg).indexShown());
            json.endObject();
        }
        json.endArray();
    }
    json.endArray();
    json.key(u"cobId");
    json.value(cobIdShown(frame.frame));
    json.key(u"dimension");
    json.value(frame.frame.dimension);
    json.key(u"direction");
    json.value(directionName(frame.direction));
    json.key(u"findings");
    writeFindings(json, frame.findings);
    json.key(u"mnemonic");
    json.value(frame.frame.mnemonic);
    json.key(u"position");
    json.value(frame.frame.position);
    json.key(u"type");
    json.value(frame.frame.type);
    json.endObject();
}

} // namespace

// The whole page is built in one QString and converted to UTF-8 at the end.
QByteArray registerMapHtml(const RegisterMap &map)
{
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
    // The map name goes in through arg, so it is escaped with esc rather than through Html.
    out += QStringLiteral("<title>Register map: %1</title>\n<style>%2</style>\n</head>\n<body>\n")
               .arg(esc(map.name), QLatin1String(Style));
    out += QStringLiteral("<h1>Register map: %1</h1>\n").arg(esc(map.name));
    out += QStringLiteral("<p class=\"sub\">DE41830 CAN / Modbus RTU Slave - Converter. In the frame grids, "
                          "&ldquo;100 H&rdquo; is the high byte of register 100 and &ldquo;100 L&rdquo; its low "
                          "byte; red cells are bytes mapped more than once.</p>\n");
    out += QStringLiteral("<h2>Communication settings</h2>\n");
    // With no saved settings the page says that the defaults apply rather than showing an empty
    // table.
    if (map.communication.isEmpty()) {
        out += QStringLiteral("<p>No communication settings saved: the defaults apply.</p>\n");
    } else {
        out += QStringLiteral("<table><tbody>\n");
        for (const auto &[caption, value] : map.communication)
            out += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n")
                       .arg(esc(caption.english()), esc(value.english()));
        out += QStringLiteral("</tbody></table>\n");
    }
    // Each register's colour once: the tables and the grids show it again.
    QStringList colours;
    colours.reserve(map.registers.size());
    for (const MapRegister &reg : map.registers)
        colours.append(registerColour(reg));
    // Sections come in a fixed order: receive table, transmit table, receive grid, transmit grid.
    registerTable(out, map, colours, Direction::Receive);
    registerTable(out, map, colours, Direction::Transmit);
    frameGrid(out, map, colours, Direction::Receive);
    frameGrid(out, map, colours, Direction::Transmit);
    out += QStringLiteral("</body>\n</html>\n");
    return out.toUtf8();
}

QByteArray registerMapCsv(const RegisterMap &map)
{
    QString out;
    // Ten column names matching the ten fields below; "Send on write" stays empty for receive
    // registers.
    out += QStringLiteral("Direction;Index;Frame;Cob-ID;Type;Mnemonic;High byte;Low byte;Send on write;Findings\r\n");
    for (const MapRegister &reg : map.registers) {
        const QString fields[] {
            directionName(reg.direction),
            reg.indexShown(),
            frameCell(reg),
            cobIdShown(reg.frame),
            reg.frame.type,
            reg.frame.mnemonic,
            byteName(reg.hiPart),
            byteName(reg.loPart),
            reg.direction == Direction::Transmit ? (reg.sendOnWrite == 1 ? QStringLiteral("Yes") : QStringLiteral("No"))
                                                 : QString(),
            findingsText(reg.findings),
        };
        for (const QString &field : fields) {
            // Compares the field's address with the start of the array, so the separator goes
            // before every field except the first.
            if (&field != fields)
                out += u';';
            appendCsvField(out, field);
        }
        out += QLatin1StringView("\r\n");
    }
    // The UTF-8 byte-order mark goes in front of the text, as the header promises, so a
    // spreadsheet reads the file as UTF-8.
    return "\xEF\xBB\xBF" + out.toUtf8();
}

QByteArray registerMapJson(const RegisterMap &map)
{
    // Written directly rather than through QJsonDocument (same bytes): the
    // largest configuration's document took more than twice its build.
    JsonWriter json;
    // Top-level keys in name order: communication, configuration, frames, registers; each
    // communication setting becomes an object with its English name and value.
    json.beginObject();
    json.key(u"communication");
    json.beginArray();
    for (const auto &[caption, value] : map.communication) {
        json.beginObject();
        json.key(u"name");
        json.value(caption.english());
        json.key(u"value");
        json.value(value.english());
        json.endObject();
    }
    json.endArray();
    json.key(u"configuration");
    json.value(map.name);
    json.key(u"frames");
    json.beginArray();
    for (const MapFrame &frame : map.frames)
        writeFrame(json, map, frame);
    json.endArray();
    json.key(u"registers");
    json.beginArray();
    for (const MapRegister &reg : map.registers)
        writeRegister(json, reg);
    json.endArray();
    json.endObject();
    return json.finish();
}

} // namespace mw
