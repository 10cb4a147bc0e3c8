/*
 * Converts the program settings between their XML form and ProgramSettings. fromXml parses with
 * xml::loadBuffer and reads each value by its own parent and leaf path, so a missing or malformed
 * value only falls back to its own default. The live connections and bus monitors are read entry
 * by entry into maps keyed by configuration name. toXml writes the same layout under
 * Conf_Settings, drops any text that xml::canStore rejects, and omits the two list branches when
 * their maps are empty.
 */
#include "workspace/ProgramSettings.h"

#include "xml/Xml.h"

#include <algorithm>

namespace mw {

namespace {

// A missing parent element, a missing leaf or a leaf with mixed content all give nullopt.
std::optional<QString> settingText(pugi::xml_node root, const char *parent, const char *leaf)
{
    const pugi::xml_node branch = xml::childElement(root, parent);
    if (!branch)
        return std::nullopt;
    return xml::childText(branch, leaf);
}

bool settingFlag(pugi::xml_node root, const char *leaf)
{
    // Only the exact text "1" is true; "true", " 1" or an empty leaf read as false.
    return settingText(root, "lastinternet", leaf).value_or(QString()) == QLatin1String("1");
}

// A leaf holding `text`, or no leaf at all when the file cannot hold the text:
// the reader then gives that value's default.
void appendSetting(pugi::xml_node branch, const char *leaf, const QString &text)
{
    if (xml::canStore(text))
        xml::appendTextElement(branch, leaf, text);
}

const char *kindName(LiveConnectionSetting::Kind kind)
{
    // Any kind other than Rtu is written as "tcp", and the reader turns anything but "rtu" back
    // into Tcp.
    return kind == LiveConnectionSetting::Kind::Rtu ? "rtu" : "tcp";
}

// Each entry stands on its own like the values above: a leaf that is missing
// or unusable gives that leaf's default; an entry without a name is no entry.
QMap<QString, LiveConnectionSetting> readLiveConnections(pugi::xml_node root)
{
    QMap<QString, LiveConnectionSetting> connections;
    const pugi::xml_node branch = xml::childElement(root, "liveconnections");
    for (pugi::xml_node entry = branch.child("connection"); entry; entry = entry.next_sibling("connection")) {
        const QString name = xml::childText(entry, "projectname").value_or(QString());
        // With two entries for the same configuration, the first one in the file wins and later
        // ones are skipped.
        if (name.isEmpty() || connections.contains(name))
            continue;
        LiveConnectionSetting c;
        if (xml::childText(entry, "kind").value_or(QString())
            == QLatin1String(kindName(LiveConnectionSetting::Kind::Rtu)))
            c.kind = LiveConnectionSetting::Kind::Rtu;
        // An empty host element yields an empty host, not the default. Only a missing host
        // element, or one with mixed content, keeps 127.0.0.1.
        c.host = xml::childText(entry, "host").value_or(c.host);
        // Digits only, as written: a sign or a blank is no port.
        const QString portText = xml::childText(entry, "port").value_or(QString());
        // At most five digits and nothing else. For example, "+80" and " 80" fail here and keep
        // port 1502, while "65536" passes this check but fails the range test below.
        bool ok = portText.size() <= 5
            && std::all_of(portText.begin(), portText.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
        // The length check keeps toInt far from overflow. An empty text gives ok false from toInt
        // and keeps the default.
        const int port = ok ? portText.toInt(&ok) : 0;
        if (ok && port >= 1 && port <= 65535)
            c.port = port;
        // No default applies here: a missing or mixed serialdevice leaves the device empty.
        c.serialDevice = xml::childText(entry, "serialdevice").value_or(QString());
        connections.insert(name, c);
    }
    return connections;
}

// Like the live connections: an entry without a name is none, an empty or
// missing leaf gives its default.
QMap<QString, BusMonitorSetting> readBusMonitors(pugi::xml_node root)
{
    QMap<QString, BusMonitorSetting> monitors;
    const pugi::xml_node branch = xml::childElement(root, "busmonitors");
    for (pugi::xml_node entry = branch.child("monitor"); entry; entry = entry.next_sibling("monitor")) {
        const QString name = xml::childText(entry, "projectname").value_or(QString());
        if (name.isEmpty() || monitors.contains(name))
            continue;
        BusMonitorSetting m;
        const QString plugin = xml::childText(entry, "plugin").value_or(QString());
        const QString interface = xml::childText(entry, "interface").value_or(QString());
        // Unlike host, an empty plugin or interface text falls back to its default.
        if (!plugin.isEmpty())
            m.plugin = plugin;
        if (!interface.isEmpty())
            m.interface = interface;
        monitors.insert(name, m);
    }
    return monitors;
}

} // namespace

ProgramSettings ProgramSettings::fromXml(const QByteArray &data, const QString &fileName)
{
    pugi::xml_document doc;
    xml::loadBuffer(doc, data, fileName);
    // The root is the first node, whatever it is; a comment or declaration in
    // front of Conf_Settings makes every lookup fail.
    const pugi::xml_node root = xml::firstNode(doc);
    ProgramSettings s;
    // A missing or mixed projectname means no configuration is remembered.
    s.ProjectName = settingText(root, "lastproj", "projectname").value_or(QString());
    s.LastIpAddress = settingText(root, "lastipadd", "ipaddress").value_or(QString::fromLatin1(DefaultIpAddress));
    s.CurrentLanguage = settingText(root, "lastlang", "language").value_or(QString::fromLatin1(DefaultLanguage));
    s.EnableInternet = settingFlag(root, "enable_internet");
    s.EnableUpdate = settingFlag(root, "enable_update");
    s.EnableJumpFieldTables = settingFlag(root, "enable_jump_field_tables");
    s.DoubleClickAutoSize = settingFlag(root, "Double_Click_Auto_Size");
    s.LiveConnections = readLiveConnections(root);
    s.BusMonitors = readBusMonitors(root);
    return s;
}

QByteArray ProgramSettings::toXml() const
{
    pugi::xml_document doc;
    // The names and nesting here must match the paths that fromXml reads back.
    pugi::xml_node root = doc.append_child("Conf_Settings");
    appendSetting(root.append_child("lastproj"), "projectname", ProjectName);
    appendSetting(root.append_child("lastipadd"), "ipaddress", LastIpAddress);
    appendSetting(root.append_child("lastlang"), "language", CurrentLanguage);
    pugi::xml_node flags = root.append_child("lastinternet");
    // Flags are always written, as "1" or "0", matching settingFlag's reading.
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    xml::appendTextElement(flags, "enable_internet", flag(EnableInternet));
    xml::appendTextElement(flags, "enable_update", flag(EnableUpdate));
    xml::appendTextElement(flags, "enable_jump_field_tables", flag(EnableJumpFieldTables));
    xml::appendTextElement(flags, "Double_Click_Auto_Size", flag(DoubleClickAutoSize));
    if (!LiveConnections.isEmpty()) {
        pugi::xml_node branch = root.append_child("liveconnections");
        for (auto it = LiveConnections.cbegin(); it != LiveConnections.cend(); ++it) {
            // The key is the entry's projectname. An empty key or one the file cannot hold is
            // skipped whole, because the reader would drop it anyway.
            if (it.key().isEmpty() || !xml::canStore(it.key()))
                continue;
            pugi::xml_node entry = branch.append_child("connection");
            xml::appendTextElement(entry, "projectname", it.key());
            xml::appendTextElement(entry, "kind", QString::fromLatin1(kindName(it->kind)));
            appendSetting(entry, "host", it->host);
            // The port is written unchecked. A value outside 1 to 65535, such as 0, reads back as
            // 1502.
            xml::appendTextElement(entry, "port", QString::number(it->port));
            appendSetting(entry, "serialdevice", it->serialDevice);
        }
    }
    if (!BusMonitors.isEmpty()) {
        pugi::xml_node branch = root.append_child("busmonitors");
        for (auto it = BusMonitors.cbegin(); it != BusMonitors.cend(); ++it) {
            if (it.key().isEmpty() || !xml::canStore(it.key()))
                continue;
            pugi::xml_node entry = branch.append_child("monitor");
            xml::appendTextElement(entry, "projectname", it.key());
            appendSetting(entry, "plugin", it->plugin);
            appendSetting(entry, "interface", it->interface);
        }
    }
    // Written raw, without indentation and without an XML declaration (see xml::serialize).
    return xml::serialize(doc);
}

} // namespace mw
