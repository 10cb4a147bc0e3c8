/*
 * Runs an action and turns the AppError it throws into what it said. errorSaid records a test
 * failure when nothing is thrown, while errorMessage then returns an empty string.
 */
#include "support/ErrorSaid.h"

#include "AppError.h"

#include <gtest/gtest.h>

namespace mw::test {

ErrorSaid errorSaid(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &error) {
        return { error.message(), error.sentence() };
    }
    ADD_FAILURE() << "nothing was refused";
    return {};
}

QString errorMessage(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &error) {
        return error.message();
    }
    return QString();
}

} // namespace mw::test
