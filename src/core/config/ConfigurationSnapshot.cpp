#include "config/ConfigurationSnapshot.h"

namespace mw {

ConfigurationSnapshot ConfigurationSnapshot::read(const ProjectFiles &files)
{
    const std::array<const QString *, 5> paths
        = { &files.ParGenFile, &files.RCobDefFile, &files.TCobDefFile, &files.RInfoCobFile, &files.TInfoCobFile };
    ConfigurationSnapshot snapshot;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        try {
            snapshot.m_entries[i].file = std::make_unique<ConfigFile>(*paths[i]);
        } catch (const AppError &error) {
            snapshot.m_entries[i].error = error;
        }
    }
    return snapshot;
}

const ConfigFile &ConfigurationSnapshot::file(ConfigKind kind) const
{
    const Entry &entry = m_entries[std::size_t(kind)];
    if (entry.error)
        throw *entry.error;
    return *entry.file;
}

ConfigView ConfigurationSnapshot::view(ConfigKind kind, ConfigReader reader) const
{
    return ConfigView(file(kind), reader);
}

} // namespace mw
