/*
 * Copies the five options the dialog edits between the workspace's program settings and a
 * SoftOptionsValues, one field each way; commitSoftOptions writes all five back at once, without
 * looking at which of them changed.
 */
#include "options/SoftOptions.h"

#include "workspace/Workspace.h"

namespace mw {

SoftOptionsValues readSoftOptions(const Workspace &workspace)
{
    const ProgramSettings &settings = workspace.settings();
    return { settings.CurrentLanguage, settings.EnableInternet, settings.EnableUpdate, settings.EnableJumpFieldTables,
        settings.DoubleClickAutoSize };
}

void commitSoftOptions(const SoftOptionsValues &values, Workspace &workspace)
{
    ProgramSettings &settings = workspace.settings();
    settings.CurrentLanguage = values.language;
    settings.EnableInternet = values.enableInternet;
    settings.EnableUpdate = values.enableUpdate;
    settings.EnableJumpFieldTables = values.enableJumpFieldTables;
    settings.DoubleClickAutoSize = values.doubleClickAutoSize;
}

} // namespace mw
