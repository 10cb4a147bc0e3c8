#include "shell/Prompter.h"

#include "AppError.h"

namespace mw {

bool showingErrors(Prompter &prompter, const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &error) {
        prompter.error(error.message());
        return false;
    }
    return true;
}

} // namespace mw
