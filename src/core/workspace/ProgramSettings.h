#pragma once

#include "workspace/LiveConnectionSetting.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace mw {

// The user's program settings as Meldwerk.xml holds them: the remembered
// configuration, the last device address, the language, the four option
// flags and, per configuration, where the live view last connected. The workspace carries the values in use; the
// options dialog edits a copy and commits it on OK.
struct ProgramSettings {
    static constexpr const char *DefaultIpAddress = "192.168.2.205";
    static constexpr const char *DefaultLanguage = "English";

    // The open or remembered configuration's name; empty means none.
    QString ProjectName;
    QString LastIpAddress = QString::fromLatin1(DefaultIpAddress);
    QString CurrentLanguage = QString::fromLatin1(DefaultLanguage);
    bool EnableInternet = false;
    bool EnableUpdate = false;
    bool EnableJumpFieldTables = false;
    bool DoubleClickAutoSize = false;
    // By configuration name. Written after the flags, and only when there is
    // one, so a user who never connects keeps the file as it always was.
    QMap<QString, LiveConnectionSetting> LiveConnections;

    // By configuration name, where the bus monitor last listened; written
    // after the live connections, and only when there is one.
    QMap<QString, BusMonitorSetting> BusMonitors;

    // The remembered connection of configuration `name`, or the default.
    LiveConnectionSetting liveConnectionOf(const QString &name) const { return LiveConnections.value(name); }
    BusMonitorSetting busMonitorOf(const QString &name) const { return BusMonitors.value(name); }

    // Reads the settings file's bytes. Each value is read on its own path
    // below the first node and falls back to its own default; texts are taken
    // unchanged, blanks included. Throws AppError naming `fileName` (with line
    // and column) when the bytes are not a well-formed document.
    static ProgramSettings fromXml(const QByteArray &data, const QString &fileName);

    // The settings file as it is written. A text the file cannot hold (a
    // control character, see xml::canStore) is left out and so reads back as
    // its default: one such value never costs the others.
    QByteArray toXml() const;

    bool operator==(const ProgramSettings &) const = default;
};

} // namespace mw
