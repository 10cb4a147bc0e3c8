#pragma once

#include <QString>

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
};

} // namespace mw
