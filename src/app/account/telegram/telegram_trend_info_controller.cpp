/*
 * Runs the load, request and unsubscribe flows of the Telegram screen and turns the backend's JSON
 * into its state. Each flow is a coroutine that takes the session token, awaits a request on its
 * own copies of the data, checks that the controller still exists, and only then updates members
 * and emits changed or messageRequested. Requesting and unsubscribing share one submitting flag,
 * so they do not start over each other. The helpers at the top read loosely typed answers without
 * throwing on an unexpected shape.
 */
#include "account/telegram/telegram_trend_info_controller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include "foundation/debug_log.h"
#include "foundation/session/session_store.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"
#include "account/telegram/telegram_services.h"
#include "account/telegram/telegram_texts.h"
#include "account/telegram/telegram_requests.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A JSON value as text; none for a missing or null value.
std::optional<QString> valueText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null: return std::nullopt;
    // An empty string is still a text here; only missing and null values give none.
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool:
    case QJsonValue::Double: return value.toVariant().toString();
    // Lists and objects are kept as compact JSON, so an unexpected shape still yields a readable
    // text.
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

QString serviceTitle(QStringView service, const AppLocalizations &l10n)
{
    const TelegramService *known = findTelegramService(service);
    // A key outside the table is shown as it is, so messages about an unknown service still name
    // it.
    return known ? known->title.in(l10n) : service.toString();
}
} // namespace

QSet<QString> telegramActiveServices(const QJsonObject &answer)
{
    QSet<QString> active;
    const QJsonValue list = answer.value(u"active_services"_s);
    if (!list.isArray())
        return active;
    for (const QJsonValue &item : list.toArray())
        active.insert(valueText(item).value_or(u"null"_s));
    return active;
}

QList<TelegramInvite> telegramInvites(const QJsonObject &answer)
{
    QList<TelegramInvite> invites;
    const QJsonValue links = answer.value(u"invite_urls"_s);
    if (!links.isObject())
        return invites;
    const QJsonObject object = links.toObject();
    for (const TelegramService &service : telegramServices()) {
        const QString key = service.key.toString();
        // Tests for the key, not its value: a service with a null link still gets an invite, with
        // an empty link that openInvite later refuses.
        if (object.contains(key))
            invites.append({key, valueText(object.value(key)).value_or(QString())});
    }
    // Adds only keys the first pass could not have taken, so no invite appears twice. With the
    // keys other, trend_status and trend_summaries, the result is trend_summaries, trend_status,
    // other.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!findTelegramService(it.key()))
            invites.append({it.key(), valueText(it.value()).value_or(QString())});
    }
    return invites;
}

std::optional<QUrl> telegramInviteUrl(const QString &link)
{
    // Trimmed first because strict parsing does not forgive stray spaces around the link.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.scheme().compare(u"https"_s, Qt::CaseInsensitive) != 0
        || url.host().isEmpty())
        return std::nullopt;
    return url;
}

TelegramTrendInfoController::TelegramTrendInfoController(SessionStore &session, ExternalLinkOpener::Launcher launcher,
                                                         QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_opener(std::move(launcher))
{
}

bool TelegramTrendInfoController::isSelected(QStringView service) const
{
    if (service == kTrendSummariesKey)
        return m_trendSummariesSelected;
    if (service == kTrendStatusKey)
        return m_trendStatusSelected;
    return false;
}

void TelegramTrendInfoController::setSelected(QStringView service, bool selected)
{
    // Returning on an unchanged value avoids a needless changed signal. An unknown key set to true
    // gets past this test, since isSelected gives false for it, and ends in the last branch
    // without a signal.
    if (isActive(service) || isSelected(service) == selected)
        return;
    if (service == kTrendSummariesKey)
        m_trendSummariesSelected = selected;
    else if (service == kTrendStatusKey)
        m_trendStatusSelected = selected;
    else
        return;
    Q_EMIT changed();
}

bool TelegramTrendInfoController::hasPendingSelection() const
{
    // A check mark on an active service does not count: with both checked and only trend_summaries
    // active, trend_status alone keeps this true.
    return (m_trendSummariesSelected && !isActive(kTrendSummariesKey))
           || (m_trendStatusSelected && !isActive(kTrendStatusKey));
}

TelegramSubmitButton TelegramTrendInfoController::submitButton() const
{
    return telegramSubmitButton(m_submitting, hasPendingSelection(), !m_activeServices.isEmpty());
}

std::optional<QString> TelegramTrendInfoController::currentToken() const
{
    const std::optional<QString> &token = m_session.token();
    if (!token || token->isEmpty())
        return std::nullopt;
    // Returned as a copy, so a flow keeps the token it started with across its awaits.
    return token;
}

void TelegramTrendInfoController::applySelectionAnswer(const QJsonObject &answer)
{
    m_activeServices = telegramActiveServices(answer);
    // Only a JSON true sets a check mark; a missing key, null, 1 or "true" clears it. Callers emit
    // changed themselves.
    m_trendSummariesSelected = answer.value(kTrendSummariesKey.toString()) == QJsonValue(true);
    m_trendStatusSelected = answer.value(kTrendStatusKey.toString()) == QJsonValue(true);
}

void TelegramTrendInfoController::finishSubmitting()
{
    // Does nothing when a success path has already cleared the flag, which avoids a second changed
    // signal.
    if (!m_submitting)
        return;
    m_submitting = false;
    Q_EMIT changed();
}

QCoro::Task<> TelegramTrendInfoController::load()
{
    // The controller may be destroyed while a request is awaited; self then turns null, and
    // members must not be touched before it is checked.
    QPointer self(this);
    const std::optional<QString> token = currentToken();
    if (!token) {
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }
    // The request functions take the client by reference, so a local copy keeps it alive even if
    // the controller goes away meanwhile.
    const ApiClient api = m_api;
    std::optional<QJsonObject> answer;
    try {
        answer = co_await fetchTelegramSubscription(api, *token);
    } catch (const std::exception &error) {
        if (self)
            debugLog(u"Error loading Telegram trend subscription: "_s + errorText(error));
    } catch (...) {
    }
    if (!self)
        co_return;
    if (answer) {
        const std::optional<QString> username = valueText(answer->value(u"telegram_id"_s));
        // Without a saved username the whole answer is ignored, and both check marks keep their
        // initial true.
        if (username && !username->isEmpty()) {
            m_username = *username;
            applySelectionAnswer(*answer);
        }
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<> TelegramTrendInfoController::submitTelegramRequest()
{
    QPointer self(this);
    if (m_submitting)
        co_return;
    const AppLocalizations &l10n = AppLocalizations::current();
    // Stored and announced before the other checks, so an error from an earlier attempt disappears
    // once the name is valid.
    m_usernameError = isValidTelegramUsername(m_username, l10n);
    Q_EMIT changed();
    if (m_usernameError)
        co_return;
    if (!m_trendSummariesSelected && !m_trendStatusSelected) {
        Q_EMIT messageRequested(telegramText::selectAtLeastOne(l10n));
        co_return;
    }
    const std::optional<QString> token = currentToken();
    if (!token)
        co_return;
    m_submitting = true;
    Q_EMIT changed();

    const ApiClient api = m_api;
    // The request uses trimmed and copied values, because the fields can be edited while it is
    // under way.
    const QString username = m_username.trimmed();
    const bool summaries = m_trendSummariesSelected;
    const bool status = m_trendStatusSelected;
    std::exception_ptr failure;
    try {
        // The function takes status before summaries; both are bools, so swapping them would
        // compile and subscribe to the wrong service.
        const QJsonObject answer = co_await requestTelegramSubscription(api, *token, username, status, summaries);
        if (!self)
            co_return;
        const QList<TelegramInvite> invites = telegramInvites(answer);
        m_activeServices = telegramActiveServices(answer);
        // Cleared before the invites are shown, so waiting for that dialog does not count as
        // submitting.
        m_submitting = false;
        Q_EMIT changed();
        // Fetched again because the language may have changed during the await.
        const AppLocalizations &now = AppLocalizations::current();
        if (invites.isEmpty()) {
            // An unchecked service cannot make this false: with both checked and only trend_status
            // active it is false, with only trend_status checked it is true.
            const bool allActive = (!m_trendSummariesSelected || isActive(kTrendSummariesKey))
                                   && (!m_trendStatusSelected || isActive(kTrendStatusKey));
            Q_EMIT messageRequested(allActive ? telegramText::alreadyActive(now)
                                              : telegramText::inviteNotConfigured(now));
        } else if (m_showInvites) {
            // Calls a copy, so replacing the callback while the dialog is open does not destroy
            // the one running.
            const ShowInvites show = m_showInvites;
            co_await show(invites);
            if (!self)
                co_return;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        const AppLocalizations &now = AppLocalizations::current();
        Q_EMIT messageRequested(telegramText::requestFailed(now) + words::kPrefixSeparator
                                + localizeApiError(now, failure));
    }
    finishSubmitting();
}

QCoro::Task<> TelegramTrendInfoController::unsubscribeTelegramService(QString service)
{
    QPointer self(this);
    if (m_submitting)
        co_return;
    const QString title = serviceTitle(service, AppLocalizations::current());
    // Stays false when no confirm callback is set, so nothing is unsubscribed without an answer.
    bool confirmed = false;
    if (m_confirm) {
        const ConfirmUnsubscribe confirm = m_confirm;
        confirmed = co_await confirm(title);
    }
    if (!self || !confirmed)
        co_return;
    const std::optional<QString> token = currentToken();
    // Tested again because another flow may have started while the confirmation was open.
    if (!token || m_submitting)
        co_return;
    m_submitting = true;
    Q_EMIT changed();

    const ApiClient api = m_api;
    std::optional<QJsonObject> answer;
    std::exception_ptr failure;
    try {
        // The qualifier is needed: the member of the same name hides the free function.
        answer = co_await vantorel::unsubscribeTelegramService(api, *token, service);
    } catch (...) {
        // Kept for later because a catch block cannot contain co_await, and the recovery below has
        // to await.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // The channel may have let the account go even though the answer was lost.
        try {
            const QJsonObject recovered = co_await fetchTelegramSubscription(api, *token);
            const QJsonValue statuses = recovered.value(u"service_statuses"_s);
            // Only an exact UNSUBSCRIBED for this service turns the failure into a success;
            // otherwise, or if this read fails too, the first error is reported.
            if (statuses.isObject() && statuses.toObject().value(service) == QJsonValue(u"UNSUBSCRIBED"_s))
                answer = recovered;
        } catch (...) {
        }
        if (!self)
            co_return;
    }
    const AppLocalizations &now = AppLocalizations::current();
    // The answer decides, not failure, which stays set after a successful recovery.
    if (answer) {
        applySelectionAnswer(*answer);
        m_submitting = false;
        Q_EMIT changed();
        Q_EMIT messageRequested(telegramText::unsubscribed(now, serviceTitle(service, now)));
    } else {
        Q_EMIT messageRequested(telegramText::unsubscribeFailed(now) + words::kPrefixSeparator
                                + localizeApiError(now, failure));
    }
    finishSubmitting();
}

void TelegramTrendInfoController::openInvite(const QString &link)
{
    const std::optional<QUrl> url = telegramInviteUrl(link);
    if (!url)
        Q_EMIT messageRequested(telegramText::requestFailed(AppLocalizations::current()));
    else if (!m_opener.openExternalLink(*url))
        Q_EMIT messageRequested(linkNotOpenedText(*url));
}

} // namespace vantorel
