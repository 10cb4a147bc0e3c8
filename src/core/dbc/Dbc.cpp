/*
 * Looks up signals by exact name and messages by identifier and format, each returning the first
 * match or null, and formats identifiers for display.
 */
#include "dbc/Dbc.h"

namespace mw {

const DbcSignal *DbcMessage::signal(const QString &signalName) const
{
    for (const DbcSignal &s : signalList) {
        if (s.name == signalName)
            return &s;
    }
    return nullptr;
}

QString DbcMessage::idText() const
{
    // Standard 0x7FF gives "0x7FF"; extended 0x100 gives "0x00000100"; an identifier out of range
    // falls back to fileId, with bit 31 set for extended frames.
    if (!extended && id <= 0x7FFu)
        return QStringLiteral("0x") + QString::number(id, 16).toUpper();
    if (extended && id <= 0x1FFFFFFFu)
        return QStringLiteral("0x") + QStringLiteral("%1").arg(id, 8, 16, QChar(u'0')).toUpper();
    return QStringLiteral("0x") + QString::number(fileId(), 16).toUpper();
}

const DbcMessage *DbcFile::message(std::uint32_t id, bool extended) const
{
    for (const DbcMessage &m : messages) {
        if (m.id == id && m.extended == extended)
            return &m;
    }
    return nullptr;
}

} // namespace mw
