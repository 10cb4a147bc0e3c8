#pragma once

#include "AppError.h"
#include "config/ConfigFile.h"
#include "config/ProjectFiles.h"

#include <memory>
#include <optional>

namespace mw {

// The five files of a configuration that go into the images.
enum class ConfigKind { ParGen, RCobDef, TCobDef, RInfoCob, TInfoCob };

// A configuration folder's five files, each read, checked and parsed once, as
// one value that a build hands to everything that reads them.
//
// A file that cannot be read or parsed does not stop the others being read:
// its error is kept and thrown by the first view of that file. So the build
// reports the first error in the order in which it uses the files (the
// general settings' required values before a later file's syntax), as it did
// when every step read its files itself.
class ConfigurationSnapshot {
public:
    static ConfigurationSnapshot read(const ProjectFiles &files);

    // The file as `reader` sees it; throws the file's read error, if it had one.
    ConfigView view(ConfigKind kind, ConfigReader reader) const;
    // The file itself; throws like view().
    const ConfigFile &file(ConfigKind kind) const;
    // The file, or null when it could not be read or parsed.
    const ConfigFile *parsed(ConfigKind kind) const;

private:
    struct Entry {
        std::unique_ptr<ConfigFile> file;
        std::optional<AppError> error;
    };
    std::array<Entry, 5> m_entries;
};

} // namespace mw
