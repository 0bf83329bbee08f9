/*
 * Builds and sends the sign-in, registration and account reset requests. Bodies are assembled as
 * text because QJsonObject sorts its keys and would lose the intended member order. Each value
 * becomes JSON text first, the members are joined in list order, and the result is posted through
 * the API client. Sign-in and registration wait for the device context before they build a body.
 */
#include "account/sign_in/account_requests.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "account/device_context.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The members of a body in their fixed order, each value already JSON text.
using JsonMembers = QList<std::pair<QString, QByteArray>>;

// QJsonDocument holds only an array or an object, so the value is wrapped in an array and the
// brackets are cut off. The text en gives ["en"], 6 bytes, of which the middle 4 are kept, quotes
// included. Escaping is left to Qt.
QByteArray jsonValueText(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Keys are escaped here, but values are inserted as they are, so each must already be valid JSON.
// No members give {}.
QByteArray jsonObjectText(const JsonMembers &members)
{
    QByteArray out = "{";
    for (const auto &[key, value] : members) {
        // Only the opening brace is there before the first member, so a size above 1 means a comma
        // is due.
        if (out.size() > 1)
            out += ',';
        out += jsonValueText(key) + ':' + value;
    }
    return out + '}';
}

// The device context in the order it is described in, then anything else it carries.
QByteArray deviceContextText(const QJsonObject &context)
{
    static const QStringList order{u"installation_id"_s, u"platform"_s, u"device_type"_s, u"app_version"_s,
                                   u"app_build"_s,       u"os_name"_s,  u"os_version"_s,  u"device_model"_s};
    JsonMembers members;
    // A member the context lacks is left out, not sent as null.
    for (const QString &key : order) {
        if (context.contains(key))
            members.append({key, jsonValueText(context.value(key))});
    }
    // The rest follow in the sorted key order of QJsonObject. Skipping the names listed above
    // keeps a key from appearing twice.
    for (auto it = context.begin(); it != context.end(); ++it) {
        if (!order.contains(it.key()))
            members.append({it.key(), jsonValueText(it.value())});
    }
    return jsonObjectText(members);
}

ApiRequest postWithoutToken(const QString &path, const JsonMembers &members)
{
    return ApiRequest{.method = "POST", .path = path, .jsonText = jsonObjectText(members)};
}
} // namespace

// The strings are taken by value so that they live in the coroutine across its waits. The client
// is only a reference and must outlive the task.
QCoro::Task<QJsonObject> requestSignIn(const ApiClient &api, QString email, QString password, QString locale)
{
    const QJsonObject context = co_await buildDeviceContext();
    ApiRequest request = postWithoutToken(u"/login"_s, {
        {u"email"_s, jsonValueText(email)},
        {u"password"_s, jsonValueText(password)},
        {u"locale"_s, jsonValueText(locale)},
        {u"device_context"_s, deviceContextText(context)},
    });
    co_return co_await api.fetchObject(std::move(request));
}

// The argument order differs from the body order: name and timezone come last here. All five are
// strings, so a swapped pair would still compile.
QCoro::Task<QJsonObject> requestRegistration(const ApiClient &api, QString email, QString password, QString locale, QString name,
                                                        QString timezone)
{
    const QJsonObject context = co_await buildDeviceContext();
    ApiRequest request = postWithoutToken(u"/register"_s, {
        {u"email"_s, jsonValueText(email)},
        {u"name"_s, jsonValueText(name)},
        {u"password"_s, jsonValueText(password)},
        {u"timezone"_s, jsonValueText(timezone)},
        {u"locale"_s, jsonValueText(locale)},
        {u"device_context"_s, deviceContextText(context)},
    });
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> requestResetCode(const ApiClient &api, QString email)
{
    ApiRequest request = postWithoutToken(u"/request-account-reset"_s, {{u"email"_s, jsonValueText(email)}});
    co_return co_await api.fetchObject(std::move(request));
}

QCoro::Task<QJsonObject> resetAccountAccess(const ApiClient &api, QString email, QString code, QString newPassword)
{
    ApiRequest request = postWithoutToken(u"/reset-account-access"_s, {
        {u"email"_s, jsonValueText(email)},
        {u"code"_s, jsonValueText(code)},
        {u"new_password"_s, jsonValueText(newPassword)},
    });
    co_return co_await api.fetchObject(std::move(request));
}

} // namespace vantorel
