#pragma once

#include <exception>
#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace vantorel {

// The failure of a backend call. Transport failures use "request_timeout" and "network_unavailable";
// an answer past the body limit "response_too_large".
// Not final: the browser sign-in raises its own kind (OidcError).
class ApiError : public std::exception
{
public:
    explicit ApiError(QString code, std::optional<QString> message = std::nullopt, QVariantMap params = {});

    static ApiError requestTimeout();
    static ApiError networkUnavailable();
    // Carries its own sentence, so the text shown reads plainly where no catalogue row names it.
    static ApiError responseTooLarge();

    const QString &code() const { return m_code; }
    const std::optional<QString> &message() const { return m_message; }
    const QVariantMap &params() const { return m_params; }
    // The message when there is one, else the code.
    QString text() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_code;
    std::optional<QString> m_message;
    QVariantMap m_params;
    QByteArray m_utf8;
};

// Any other failure: one message value (a text, or an HTTP status as an integer).
class GeneralFailure final : public std::exception
{
public:
    explicit GeneralFailure(QVariant value);

    const QVariant &value() const { return m_value; }
    // "Exception: " followed by the value.
    QString text() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QVariant m_value;
    QByteArray m_utf8;
};

// The text form of whatever a backend call raised, for logs and for the fallback of error texts.
QString failureText(const std::exception &error);

} // namespace vantorel
