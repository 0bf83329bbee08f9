#pragma once

#include <chrono>
#include <optional>
#include <utility>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "foundation/http_response.h"
#include "foundation/send_with_timeout.h"

namespace vantorel {

using ApiQuery = QList<std::pair<QString, QString>>;

// One backend request, as an operation describes it.
struct ApiRequest
{
    // A literal QByteArray: GCC 12 mishandles a char-array default inside coroutine frames.
    QByteArray method = QByteArrayLiteral("GET");
    QString path;
    ApiQuery query;
    std::optional<QString> token;     // sent as "Bearer " + token
    std::optional<QJsonObject> body;  // sent as JSON with Content-Type application/json
    // JSON text sent as it is, in place of body: for bodies whose member order is fixed
    // (QJsonObject sorts its members).
    std::optional<QByteArray> jsonText;
    std::chrono::milliseconds timeout = kDefaultRequestTimeout;
};

// Which statuses an operation takes as its answer; any other goes to decodeApiError.
enum class AcceptedStatus { Below400, Only200 };

// The backend client. It holds no state: every operation builds its address from the current
// base address, sends with a fresh HTTP client and decodes the answer by the shared rules.
class ApiClient final
{
public:
    ApiClient() = default;

    // base address + path, then "?" and the query with every key and value URI-encoded
    static QUrl buildUrl(const QString &path, const ApiQuery &query = {});

    // Sends the request and returns the answer, whatever its status.
    QCoro::Task<HttpResponse> send(ApiRequest request) const;
    // Sends, judges the status and parses the body as JSON.
    QCoro::Task<QJsonValue> fetchJson(ApiRequest request, AcceptedStatus accepted = AcceptedStatus::Below400) const;
    // As fetchJson; a body that is not a JSON object raises GeneralFailure.
    QCoro::Task<QJsonObject> fetchObject(ApiRequest request, AcceptedStatus accepted = AcceptedStatus::Below400) const;
    // As fetchJson; a body that is not a JSON list raises GeneralFailure.
    QCoro::Task<QJsonArray> fetchList(ApiRequest request, AcceptedStatus accepted = AcceptedStatus::Below400) const;
    // As send, then only the status is judged; the body is not read.
    QCoro::Task<> sendExpectingSuccess(ApiRequest request, AcceptedStatus accepted = AcceptedStatus::Below400) const;

    // Session family (api_client_session.cpp).
    // POST "/logout" within 3 s. A 401 counts as done: the server has already let the session go.
    QCoro::Task<> logout(QString token) const;
    // POST "/session/close": the window closed while the session is remembered on this device.
    QCoro::Task<> closeServerSession(QString token) const;

    // Active sessions of the account (api_client_sessions.cpp); each carries the session's token.
    // GET "/sessions", status 200 only: the list's objects; entries that are no object are dropped.
    QCoro::Task<QList<QJsonObject>> fetchSessions(QString token) const;
    // DELETE "/sessions/{id}"; any status below 400, the body is not read.
    QCoro::Task<> revokeSession(QString token, qint64 sessionId) const;
    // POST "/sessions/revoke-others" without a body; any status below 400, the body is not read.
    QCoro::Task<> revokeOtherSessions(QString token) const;

    // UI preferences and the release check (api_client_preferences.cpp, api_client_releases.cpp).
    // GET "/users/me/ui-preferences/{key}", status 200 only: the answer's "value" (undefined when
    // it has none).
    QCoro::Task<QJsonValue> fetchUiPreference(QString key, QString token) const;
    // PUT the same address with {"value": value}, status 200 only.
    QCoro::Task<> saveUiPreference(QString key, QJsonValue value, QString token) const;
    // GET "/app-releases/latest" for the platform and channel, without a token. None on a 404.
    QCoro::Task<std::optional<QJsonObject>> fetchLatestRelease(QString platform, QString channel) const;

    // Password sign-in, registration and account reset (api_client_account.cpp). None carries a
    // token; each body keeps its members in the order written here; a status of 400 or more
    // raises, any other answer must be a JSON object.
    // POST "/login" {email, password, locale, device_context}: the sign-in answer.
    QCoro::Task<QJsonObject> requestSignIn(QString email, QString password, QString locale) const;
    // POST "/register" {email, name, password, timezone, locale, device_context}.
    QCoro::Task<QJsonObject> requestRegistration(QString email, QString password, QString locale, QString name,
                                                 QString timezone) const;
    // POST "/request-account-reset" {email}.
    QCoro::Task<QJsonObject> requestResetCode(QString email) const;
    // POST "/reset-account-access" {email, code, new_password}.
    QCoro::Task<QJsonObject> resetAccountAccess(QString email, QString code, QString newPassword) const;

    // Dashboard family (api_client_dashboard.cpp).
    // GET "/users/me/agreement-status"; the answer object.
    QCoro::Task<QJsonObject> fetchAgreementStatus(QString token) const;
    // POST "/users/me/agreement/accept" without a body; the answer object.
    QCoro::Task<QJsonObject> sendAgreementAcceptance(QString token) const;

    // Authenticator second factor (api_client_totp.cpp). The two sign-in steps carry a fresh
    // device context and no token.
    // POST "/totp/setup/confirm" {code, challenge_token: the setup token, device_context}.
    QCoro::Task<QJsonObject> confirmSetupAtSignIn(QString code, QString setupToken) const;
    // POST "/profile/totp/confirm" {code} with the session's token.
    QCoro::Task<QJsonObject> confirmProfileAuthenticator(QString bearerToken, QString code) const;
    // POST "/totp/verify" {email, code, challenge_token, device_context}; the code may be a
    // recovery code.
    QCoro::Task<QJsonObject> verifyAuthenticatorCode(QString email, QString code, QString challengeToken) const;

    // Profile family (api_client_profile.cpp); each carries the session's token.
    // GET "/profile": the profile object.
    QCoro::Task<QJsonObject> fetchProfile(QString token) const;
    // PUT "/profile" {name, timezone}: the profile as stored.
    QCoro::Task<QJsonObject> updateProfile(QString token, QString name, QString timezone) const;
    // POST "/profile/totp/setup" {password}: the answer with the new otpauth_uri.
    QCoro::Task<QJsonObject> startProfileAuthenticatorSetup(QString token, QString password) const;

    // Browser sign-in (api_client_oidc.cpp).
    // GET "/auth/oidc/providers": the provider codes; anything but a list gives none.
    QCoro::Task<QStringList> fetchSignInProviders() const;
    // POST the start of the purpose ("login", "link", "reauth"; others count as "login").
    QCoro::Task<QJsonObject> browserSignInStart(QString provider, QJsonObject body, QString purpose,
                                                std::optional<QString> token) const;
    // POST "/auth/oidc/exchange" {handoff_code, code_verifier, locale, timezone, device_context}:
    // a sign-in answer.
    QCoro::Task<QJsonObject> exchangeBrowserSignIn(QString handoffCode, QString codeVerifier, QString locale,
                                                   QString timezone) const;
    // POST the object as JSON, with the token when one is given; the answer object.
    QCoro::Task<QJsonObject> postJson(QString path, QJsonObject body, std::optional<QString> token = std::nullopt) const;

    // Linked identities, re-authentication, password change and account deletion
    // (api_client_identities.cpp); each carries the session's token.
    // GET "/users/me/identities": {has_password, available_providers, identities}.
    QCoro::Task<QJsonObject> fetchIdentities(QString token) const;
    // As fetchIdentities, but none for a missing token or any failure.
    QCoro::Task<std::optional<QJsonObject>> fetchIdentitiesOrNull(std::optional<QString> token) const;
    // POST "/users/me/identities/complete" {handoff_code, code_verifier}: the identities after the link.
    QCoro::Task<QJsonObject> completeIdentityLink(QString token, QString handoffCode, QString codeVerifier) const;
    // DELETE "/users/me/identities/{id}": the identities after the removal.
    QCoro::Task<QJsonObject> deleteIdentity(QString token, qint64 identityId) const;
    // POST "/users/me/reauth/complete" {handoff_code, code_verifier}: the answer's reauth_token,
    // empty when it has none.
    QCoro::Task<QString> completeReauthentication(QString token, QString handoffCode, QString codeVerifier) const;
    // DELETE "/account" with {reauth_token} when one is given, else {password}.
    QCoro::Task<QJsonObject> deleteAccount(QString token, QString password, std::optional<QString> reauthToken) const;
    // POST "/change-password" {current_password, new_password}: the answer object.
    QCoro::Task<QJsonObject> changePassword(QString token, QString currentPassword, QString newPassword) const;

    // Telegram trend subscription (api_client_telegram.cpp); each answer must be a JSON object.
    // GET "/telegram-trend-subscription": the saved request, active services and statuses.
    QCoro::Task<QJsonObject> fetchTelegramSubscription(QString token) const;
    // POST "/telegram-trend-subscription" {telegram_id, trend_summaries, trend_status}.
    QCoro::Task<QJsonObject> requestTelegramSubscription(QString token, QString username, bool trendStatus,
                                                         bool trendSummaries) const;
    // DELETE "/telegram-trend-subscription/{service}" without a body.
    QCoro::Task<QJsonObject> unsubscribeTelegramService(QString token, QString service) const;
};

// Encodes one value as a URI component (letters, digits and - _ . ! ~ * ' ( ) stay as they are).
QString encodeUriComponent(const QString &value);

} // namespace vantorel
