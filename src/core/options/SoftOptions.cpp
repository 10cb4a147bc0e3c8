#include "options/SoftOptions.h"

#include "workspace/Workspace.h"

namespace mw {

SoftOptionsValues readSoftOptions(const Workspace &workspace)
{
    return { workspace.CurrentLanguage, workspace.EnableInternet, workspace.EnableUpdate,
        workspace.EnableJumpFieldTables, workspace.DoubleClickAutoSize };
}

void commitSoftOptions(const SoftOptionsValues &values, Workspace &workspace)
{
    workspace.CurrentLanguage = values.language;
    workspace.EnableInternet = values.enableInternet;
    workspace.EnableUpdate = values.enableUpdate;
    workspace.EnableJumpFieldTables = values.enableJumpFieldTables;
    workspace.DoubleClickAutoSize = values.doubleClickAutoSize;
}

} // namespace mw
