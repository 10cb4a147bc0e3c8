/*
 * Turns a BusMonitor's rows and findings into three outputs: cells in a caller's language for the
 * window, a column-aligned English text table, and JSON. monitorCells formats one row and is
 * shared by the window and the text table. monitorView also files each problem finding under its
 * row's code and applies the filter, while monitorJson writes raw numbers rather than formatted
 * cells.
 */
#include "monitor/MonitorReport.h"

#include "FeatureText.h"
#include "text/JsonWriter.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace mw {

namespace {

QString monRepHex(std::uint8_t byte)
{
    // Two uppercase hex digits, zero-padded: 10 gives "0A".
    return QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

// Only the first row.length bytes are shown, so a 3-byte frame gives something like "01 A2 FF" and
// length 0 gives an empty string.
QString monRepData(const BusMonitor::Row &row)
{
    QStringList bytes;
    for (int b = 0; b < row.length; ++b)
        bytes.append(monRepHex(row.data[std::size_t(b)]));
    return bytes.join(u' ');
}

const char *monRepRoleName(BusMonitor::Role role)
{
    switch (role) {
    case BusMonitor::Role::Receive:
        return "receive";
    case BusMonitor::Role::Transmit:
        return "transmit";
    case BusMonitor::Role::Heartbeat:
        return "heartbeat";
    case BusMonitor::Role::Unknown:
        // Unknown falls through to the "none" below, which also covers any value outside the enum.
        break;
    }
    return "none";
}

const char *monRepKindName(BusMonitor::Finding::Kind kind)
{
    using Kind = BusMonitor::Finding::Kind;
    switch (kind) {
    case Kind::NeverSeen:
        return "never_seen";
    case Kind::Silent:
        return "silent";
    case Kind::Unknown:
        // Kind::Unknown means an identifier in no table, so it is written as "in_no_table", not
        // "unknown".
        return "in_no_table";
    case Kind::Short:
        return "short";
    case Kind::OtherType:
        return "other_type";
    case Kind::OtherSender:
        return "other_sender";
    case Kind::NodeState:
        return "node_state";
    case Kind::PreOperational:
        return "pre_operational";
    case Kind::BusError:
        return "bus_error";
    case Kind::BusState:
        return "bus_state";
    }
    return "";
}

QString monRepCodeText(std::uint32_t code)
{
    // Splits a record-style code back into identifier and type bit, the reverse of
    // BusMonitor::codeOf.
    return monitorIdText(code & ~TCob_Rec::ExtendedFlag, code & TCob_Rec::ExtendedFlag);
}

} // namespace

QList<Txt> monitorColumns()
{
    return { Txt::MonitorColumnIdentifier, Txt::MonitorColumnType, Txt::MonitorColumnTable, Txt::MonitorColumnCount,
        Txt::MonitorColumnDlc, Txt::MonitorColumnData, Txt::MonitorColumnPeriod, Txt::MonitorColumnRegisters };
}

MonitorCells monitorCells(const BusMonitor::Row &row, const std::function<QString(const Phrase &)> &say)
{
    MonitorCells c;
    c.identifier = monitorIdText(row.id, row.extended);
    c.type = say(Phrase(row.extended ? Txt::MonitorBits29 : Txt::MonitorBits11));
    switch (row.role) {
    case BusMonitor::Role::Receive:
        c.table = say(Phrase::of(Txt::MonitorRoleReceive, row.tableRow));
        break;
    case BusMonitor::Role::Transmit:
        c.table = say(Phrase::of(Txt::MonitorRoleTransmit, row.tableRow));
        break;
    case BusMonitor::Role::Heartbeat:
        c.table = say(Phrase(Txt::MonitorRoleHeartbeat));
        break;
    case BusMonitor::Role::Unknown:
        c.table = say(Phrase(Txt::MonitorRoleNone));
        break;
    }
    c.count = QString::number(row.count);
    // A row counts as remote-only when it has frames and all of them were remote: count 5 with
    // remoteCount 5 shows the remote text and no DLC.
    const bool onlyRemote = row.count != 0 && row.count == row.remoteCount;
    // The DLC is also blank for a row with no frames at all (count 0), while its data still comes
    // from the bytes.
    c.dlc = row.count == row.remoteCount ? QString() : QString::number(row.length);
    c.data = onlyRemote ? say(Phrase(Txt::MonitorRemote)) : monRepData(row);
    if (row.period) {
        // Mean with one decimal, then minimum and maximum, for example "100.0/98/102".
        c.period = QStringLiteral("%1/%2/%3")
                       .arg(QString::number(row.period->meanMs, 'f', 1))
                       .arg(row.period->minMs)
                       .arg(row.period->maxMs);
    }
    QStringList registers;
    for (const BusMonitor::Register &reg : row.registers)
        registers.append(QStringLiteral("%1=%2").arg(reg.address).arg(reg.value));
    c.registers = registers.join(u' ');
    return c;
}

MonitorView monitorView(const BusMonitor &monitor, std::uint64_t nowMs,
    const std::function<QString(const Phrase &)> &say, const QString &filter)
{
    MonitorView view;
    // Problem texts are grouped by code so each row can pick up its own; notes and findings
    // without a code are left out here and appear only in the list.
    std::unordered_map<std::uint32_t, QStringList> problems;
    for (const BusMonitor::Finding &f : monitor.findings(nowMs)) {
        const QString said = say(f.phrase);
        view.findings.append(said);
        if (f.code && f.problem)
            problems[*f.code].append(said);
    }
    for (BusMonitor::Row &row : monitor.rows()) {
        const MonitorCells c = monitorCells(row, say);
        QStringList cells { c.identifier, c.type, c.table, c.count, c.dlc, c.data, c.period, c.registers };
        // Rows are matched by codeOf, the same identifier-plus-type form that the findings carry.
        const auto found = problems.find(BusMonitor::codeOf(row.id, row.extended));
        cells.append(found == problems.end() ? QString() : found->second.join(QStringLiteral("; ")));
        // The filter is a case-insensitive substring test over every cell, the problems column
        // included; a row is kept when any cell matches.
        if (!filter.isEmpty() && std::none_of(cells.cbegin(), cells.cend(), [&filter](const QString &cell) {
                return cell.contains(filter, Qt::CaseInsensitive);
            }))
            continue;
        // rows() returns a fresh vector by value, so each row can be moved into the view.
        view.lines.push_back({ std::move(row), std::move(cells) });
    }
    return view;
}

QString monitorTableText(const BusMonitor &monitor, std::uint64_t nowMs)
{
    const auto english = [](const Phrase &p) { return p.english(); };
    QList<QStringList> lines;
    QStringList titles;
    for (const Txt t : monitorColumns())
        titles.append(Phrase(t).english());
    lines.append(titles);
    for (const BusMonitor::Row &row : monitor.rows()) {
        const MonitorCells c = monitorCells(row, english);
        lines.append({ c.identifier, c.type, c.table, c.count, c.dlc, c.data, c.period, c.registers });
    }
    // Each column's width is its widest cell, titles included.
    QList<qsizetype> widths(titles.size(), 0);
    for (const QStringList &line : lines) {
        for (qsizetype i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line[i].size());
    }
    QString out;
    for (const QStringList &line : lines) {
        QString text;
        for (qsizetype i = 0; i < line.size(); ++i)
            text += (i + 1 < line.size() ? line[i].leftJustified(widths[i] + 2) : line[i]);
        // Empty cells at the end of a line still leave the padding of earlier columns, so trailing
        // spaces are chopped.
        while (text.endsWith(u' '))
            text.chop(1);
        out += text + u'\n';
    }
    // Findings follow the table under a title, each indented by two spaces; with none, the section
    // is left out entirely.
    const std::vector<BusMonitor::Finding> findings = monitor.findings(nowMs);
    if (!findings.empty()) {
        out += Phrase(Txt::MonitorColumnFindings).english() + QStringLiteral(":\n");
        for (const BusMonitor::Finding &f : findings)
            out += QStringLiteral("  ") + f.phrase.english() + u'\n';
    }
    return out;
}

// Object keys are written in alphabetical order at every level.
QByteArray monitorJson(const BusMonitor &monitor, std::uint64_t nowMs)
{
    JsonWriter json;
    json.beginObject();
    json.key(u"findings");
    json.beginArray();
    for (const BusMonitor::Finding &f : monitor.findings(nowMs)) {
        json.beginObject();
        json.key(u"identifier");
        // Bus-wide findings carry no code and get a null identifier.
        if (f.code)
            json.value(monRepCodeText(*f.code));
        else
            json.null();
        json.key(u"kind");
        json.value(QLatin1StringView(monRepKindName(f.kind)));
        json.key(u"problem");
        json.value(f.problem);
        json.key(u"text");
        json.value(f.phrase.english());
        json.endObject();
    }
    json.endArray();
    json.key(u"frames");
    json.value(qint64(monitor.framesSeen()));
    json.key(u"neverSeen");
    json.beginArray();
    for (const std::uint32_t code : monitor.neverSeen())
        json.value(monRepCodeText(code));
    json.endArray();
    json.key(u"rows");
    json.beginArray();
    for (const BusMonitor::Row &row : monitor.rows()) {
        json.beginObject();
        json.key(u"count");
        json.value(qint64(row.count));
        json.key(u"data");
        json.value(monRepData(row));
        json.key(u"dlc");
        // Unlike the text cell, dlc is written for remote-only and unseen rows too.
        json.value(int(row.length));
        json.key(u"extended");
        json.value(row.extended);
        json.key(u"identifier");
        json.value(monitorIdText(row.id, row.extended));
        json.key(u"period");
        if (row.period) {
            json.beginObject();
            json.key(u"maxMs");
            json.value(qint64(row.period->maxMs));
            json.key(u"meanMs");
            // The mean is rounded to whole milliseconds, so 99.6 becomes 100.
            json.value(qint64(std::llround(row.period->meanMs)));
            json.key(u"minMs");
            json.value(qint64(row.period->minMs));
            json.endObject();
        } else {
            // A row without a period gets null rather than an object.
            json.null();
        }
        json.key(u"registers");
        json.beginArray();
        for (const BusMonitor::Register &reg : row.registers) {
            json.beginObject();
            json.key(u"address");
            json.value(int(reg.address));
            json.key(u"direction");
            json.value(QLatin1StringView(reg.direction == Direction::Receive ? "receive" : "transmit"));
            json.key(u"value");
            json.value(int(reg.value));
            json.endObject();
        }
        json.endArray();
        json.key(u"remoteCount");
        json.value(qint64(row.remoteCount));
        json.key(u"role");
        json.value(QLatin1StringView(monRepRoleName(row.role)));
        json.key(u"tableRow");
        json.value(row.tableRow);
        json.endObject();
    }
    json.endArray();
    json.endObject();
    return json.finish();
}

} // namespace mw
