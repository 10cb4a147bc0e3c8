#pragma once

#include <QString>

namespace mw {

class Workspace;

// The program settings the options dialog edits. The dialog works on a copy
// and hands it back only on OK.
struct SoftOptionsValues {
    QString language;
    bool enableInternet = false;
    bool enableUpdate = false;
    bool enableJumpFieldTables = false;
    bool doubleClickAutoSize = false;

    bool operator==(const SoftOptionsValues &) const = default;
};

SoftOptionsValues readSoftOptions(const Workspace &workspace);
void commitSoftOptions(const SoftOptionsValues &values, Workspace &workspace);

} // namespace mw
