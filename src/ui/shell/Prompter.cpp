/*
 * Runs an action and, if an AppError ends it, shows that error as a box in the current language
 * instead of letting it propagate.
 */
#include "shell/Prompter.h"

#include "AppError.h"
#include "localization/StringTable.h"

namespace mw {

bool showingErrors(Prompter &prompter, const StringTable &strings, const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &error) {
        prompter.error(strings.say(error.sentence()));
        return false;
    }
    return true;
}

} // namespace mw
