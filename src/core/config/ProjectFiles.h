#pragma once

#include <QString>

#include <array>

namespace mw {

// The five files of a configuration folder that go into the images.
struct ProjectFiles {
    QString ParGenFile;
    QString RCobDefFile;
    QString TCobDefFile;
    QString RInfoCobFile;
    QString TInfoCobFile;

    // The files of the configuration folder `dir` (held without a trailing separator).
    static ProjectFiles inFolder(const QString &dir);

    // All five, in the order above.
    std::array<const QString *, 5> all() const
    {
        return { &ParGenFile, &RCobDefFile, &TCobDefFile, &RInfoCobFile, &TInfoCobFile };
    }
};

} // namespace mw
