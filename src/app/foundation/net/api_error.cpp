/*
 * Builds the two failure types of backend calls and turns a caught exception into display text.
 * Both types render their text once, in the constructor, because what() returns a bare pointer
 * that must stay valid as long as the exception does.
 */
#include "foundation/net/api_error.h"

#include "foundation/platform/platform_channel.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// m_utf8 has to be initialised last, since text() reads m_message and m_code.
ApiError::ApiError(QString code, std::optional<QString> message, QVariantMap params)
    : m_code(std::move(code))
    , m_message(std::move(message))
    , m_params(std::move(params))
    , m_utf8(text().toUtf8())
{
}

ApiError ApiError::requestTimeout()
{
    return ApiError(u"request_timeout"_s);
}

ApiError ApiError::networkUnavailable()
{
    return ApiError(u"network_unavailable"_s);
}

ApiError ApiError::responseTooLarge()
{
    return ApiError(u"response_too_large"_s, u"The server's answer is too large to be read."_s);
}

QString ApiError::text() const
{
    return m_message.value_or(m_code);
}

GeneralFailure::GeneralFailure(QVariant value)
    : m_value(std::move(value))
    , m_utf8(text().toUtf8())
{
}

QString GeneralFailure::text() const
{
    // An integer status is turned into text here: 503 gives "Exception: 503".
    return u"Exception: "_s + m_value.toString();
}

QString failureText(const std::exception &error)
{
    // The cast also matches classes derived from ApiError.
    if (const auto *api = dynamic_cast<const ApiError *>(&error))
        return api->text();
    if (const auto *general = dynamic_cast<const GeneralFailure *>(&error))
        return general->text();
    if (const auto *platform = dynamic_cast<const PlatformException *>(&error))
        return platform->text();
    return QString::fromUtf8(error.what());
}

} // namespace vantorel
