// The failure of an export, carrying the message shown to the user.
#pragma once

#include <QString>

#include <stdexcept>

namespace pw {

class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString& message)
        : std::runtime_error(message.toStdString()), _message(message) {}
    // Already localised.
    const QString& message() const { return _message; }

private:
    QString _message;
};

} // namespace pw
