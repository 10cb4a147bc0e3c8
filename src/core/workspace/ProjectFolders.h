#pragma once

#include "Text.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace mw {

// The configuration folders below PROJECTS: creating a new one, listing the
// existing ones and finding one by name.
class ProjectFolders {
public:
    // The outcome of creating a configuration folder; each refusal has its own
    // message (see messageEntry).
    enum class CreateResult {
        Created,
        Empty, // no name typed
        Exists, // a folder of that name is already there
        Failed, // the name leaves PROJECTS, the settings file cannot hold it, or the folder cannot be made
    };

    // Creates projectsDir/name (one level) and its `bin` sub-folder. The name is
    // taken as typed, untrimmed. A name that would not be one folder directly
    // inside projectsDir, or that the settings file could not remember (a
    // control character, see canRemember), is refused as Failed before
    // anything is touched. A
    // failure to make `bin` is not reported: writing the images fails later
    // and names the folder then.
    static CreateResult create(const QString &projectsDir, const QString &name);

    // True when `name` denotes one folder directly inside projectsDir: no path
    // separator, not "." or "..", and nothing that resolves elsewhere.
    static bool staysInside(const QString &projectsDir, const QString &name);

    // True when the settings file can hold `name` as the remembered
    // configuration: no control character (U+0000 to U+001F, U+007F) and
    // nothing else an XML file cannot hold.
    static bool canRemember(const QString &name);

    // The text that tells the user about a refusal; none for Created.
    static std::optional<Text> messageEntry(CreateResult result);

    // The names of the folders inside projectsDir (files are ignored), in the
    // order Windows Explorer shows them: by name, ignoring letter case. A
    // missing or unreadable projectsDir gives an empty list.
    static QStringList list(const QString &projectsDir);

    // Index of the entry equal to `name`; where none is, the first one equal
    // ignoring letter case (a name remembered in other letters on Windows);
    // else -1. On a case-sensitive file system "Alpha" and "alpha" are two
    // configurations, and the exact one must win.
    static int search(const QStringList &names, const QString &name);
};

} // namespace mw
