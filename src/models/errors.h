#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace jel {

// A failure that carries one complete sentence for the user. Only these sentences are ever
// shown; the what() of any other exception is not.
class UserFacingError : public std::exception {
public:
    explicit UserFacingError(QString message)
        : m_message(std::move(message))
        , m_utf8(m_message.toUtf8()) {}
    [[nodiscard]] const QString &message() const noexcept { return m_message; }
    [[nodiscard]] const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A bad address, playlist, guide, stored record or image.
class FormatError : public UserFacingError {
public:
    using UserFacingError::UserFacingError;
};

// A failed network or provider operation.
class ProviderException : public UserFacingError {
public:
    using UserFacingError::UserFacingError;
};

} // namespace jel
