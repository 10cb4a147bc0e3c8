#pragma once

#include "Phrase.h"

#include <QString>
#include <functional>

namespace mw::test {

// What an action that is refused said: the message of the AppError it threw
// (the command line's English) and its sentence as a phrase, which a window
// says in the user's language.
struct ErrorSaid {
    QString english;
    Phrase phrase;
};

// Runs `action`, which must be refused with an AppError. When it goes
// through, that is a test failure and nothing is said.
ErrorSaid errorSaid(const std::function<void()> &action);

// The message of the AppError `action` throws; empty when it goes through.
QString errorMessage(const std::function<void()> &action);

} // namespace mw::test
