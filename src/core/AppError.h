#pragma once

#include <QString>
#include <stdexcept>

namespace mw {

// An error that ends the current action and is shown to the user as it is.
// The message is complete: it says what went wrong and where (file, row).
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace mw
