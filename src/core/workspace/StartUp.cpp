/*
 * Runs start-up in its required order. prepare reads the settings, whose language then selects the
 * texts; only after that is the remembered configuration reopened and any settings problem
 * translated.
 */
#include "workspace/StartUp.h"

#include "localization/StringTable.h"
#include "workspace/Workspace.h"

namespace mw {

QStringList startUp(Workspace &workspace, StringTable &strings, const QString &exeDir)
{
    workspace.prepare(exeDir);
    strings.Load_Language(workspace.settings().CurrentLanguage, workspace.LanguageDir);
    workspace.reopenRememberedProject();
    QStringList problems;
    if (!workspace.settingsProblem().isEmpty())
        problems.append(strings.say(workspace.settingsProblem()));
    return problems;
}

} // namespace mw
