/*
 * Reads the five configuration files once and keeps, for each file, either the parsed ConfigFile
 * or the AppError its reading threw. The error is rethrown by each later file() or view() of that
 * kind, while parsed() answers null instead.
 */
#include "config/ConfigurationSnapshot.h"

#include "config/ConfigurationFiles.h"
#include "xml/Xml.h"

namespace mw {

ConfigurationSnapshot ConfigurationSnapshot::read(const ProjectFiles &files)
{
    const std::array<const QString *, 5> paths = files.all();
    ConfigurationSnapshot snapshot;
    // Entries follow the order of ProjectFiles::all, which matches ConfigKind, so index i is that
    // kind.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        try {
            auto file = std::make_unique<ConfigFile>(*paths[i]);
            // The communication settings are refused unless their root is
            // Par_Gen, as the settings dialog and the device question do.
            if (ConfigKind(i) == ConfigKind::ParGen && file->exists())
                xml::requireLeadingRoot(file->document(), file->path(), ConfigurationFiles::ParGenRoot);
            snapshot.m_entries[i].file = std::move(file);
        } catch (const AppError &error) {
            snapshot.m_entries[i].error = error;
        }
    }
    return snapshot;
}

const ConfigFile &ConfigurationSnapshot::file(ConfigKind kind) const
{
    const Entry &entry = m_entries[std::size_t(kind)];
    // Throws a copy of the stored error on every call, not only the first.
    if (entry.error)
        throw *entry.error;
    return *entry.file;
}

const ConfigFile *ConfigurationSnapshot::parsed(ConfigKind kind) const
{
    const Entry &entry = m_entries[std::size_t(kind)];
    return entry.error ? nullptr : entry.file.get();
}

ConfigView ConfigurationSnapshot::view(ConfigKind kind, ConfigReader reader) const
{
    return ConfigView(file(kind), reader);
}

} // namespace mw
