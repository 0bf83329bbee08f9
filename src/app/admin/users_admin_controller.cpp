/*
 * Keeps a filtered list of users and carries out the administrative actions on one of them. Filter
 * changes lead to loadUsers(), where a counter lets only the latest of several overlapping loads
 * store its answer. An action asks through confirmed(), sends its request through send(), and then
 * either puts the returned user into the list or reloads the list. Views hear of new state through
 * changed(), of success through messageRequested in some actions, and of errors through the
 * failure sink. The coroutines may outlive the object, so they test a QPointer after each wait.
 */
#include "admin/users_admin_controller.h"

#include <cmath>

#include <QPointer>

#include "admin/user_admin_requests.h"
#include "admin/user_card_values.h"
#include "admin/users_admin_texts.h"
#include "foundation/session/session_store.h"
#include "foundation/session/session_values.h"
#include "foundation/widgets/search_delay.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The filter value that stands for no restriction; hasActiveUserFilters() compares with it and
// clearUserFilters() returns to it.
const QString kAll = u"all"_s;
} // namespace

std::optional<qint64> adminUserId(const QJsonObject &user)
{
    const QJsonValue id = user.value(u"id"_s);
    if (!id.isDouble())
        return std::nullopt;
    const double value = id.toDouble();
    // JSON numbers arrive as doubles. The limit is 2 to the power of 53, up to which a double
    // holds each whole number exactly; beyond it an id could silently mean a neighbour. So 12
    // gives 12, while 12.5 and the string "12" give none.
    if (!std::isfinite(value) || std::trunc(value) != value || std::abs(value) > 9007199254740992.0)
        return std::nullopt;
    return qint64(value);
}

// Starts no load by itself. The initial search is trimmed here, whereas text typed later is stored
// as it comes.
UsersAdminController::UsersAdminController(SessionStore &session, const QString &initialSearch, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_search(initialSearch.trimmed())
    , m_searchDelay(new SearchDelay([this] { loadUsers(); }, this))
{
}

UsersAdminController::~UsersAdminController() = default;

QString UsersAdminController::filter(UserFilter filter) const
{
    switch (filter) {
    case UserFilter::Role: return m_role;
    case UserFilter::Participation: return m_participation;
    case UserFilter::AccountStatus: break;
    }
    return m_accountStatus;
}

// A search of blanks alone counts as no filter.
bool UsersAdminController::hasActiveUserFilters() const
{
    return !m_search.trimmed().isEmpty() || m_role != kAll || m_participation != kAll || m_accountStatus != kAll;
}

QCoro::Task<> UsersAdminController::loadUsers()
{
    QPointer self(this);
    // Taken before the token check, so a call without a session also outdates a load still
    // running, whose answer is then dropped. That is why the branch below clears the loading flag
    // itself.
    const int ticket = ++m_loadCounter;
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty()) {
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }
    m_loading = true;
    Q_EMIT changed();
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonArray> fetching =
            fetchAdminUsers(api, token, m_search, m_role, m_participation, m_accountStatus);
        QJsonArray answer = co_await std::move(fetching);
        // A later load owns the list now, and it clears the loading flag.
        if (!self || ticket != m_loadCounter)
            co_return;
        // The list is replaced only on success; after a failure the previous users stay in view
        // beside the reported error.
        m_users = std::move(answer);
    } catch (const std::exception &error) {
        if (!self || ticket != m_loadCounter)
            co_return;
        reportFailure(usersAdminText::fetchFailed(AppLocalizations::current()), error);
    }
    m_loading = false;
    Q_EMIT changed();
}

void UsersAdminController::onUserSearchChanged(const QString &text)
{
    m_search = text;
    // Each edit starts the wait anew, so a load follows the last one and not every letter.
    m_searchDelay->restart();
    Q_EMIT changed();
}

void UsersAdminController::submitUserSearch()
{
    // Without this the pending wait would run out later and load the same list a second time.
    m_searchDelay->cancel();
    loadUsers();
}

// Without a value the filter keeps its setting, but the list is still loaded again.
void UsersAdminController::setUserFilter(UserFilter filter, const std::optional<QString> &value)
{
    if (value) {
        switch (filter) {
        case UserFilter::Role: m_role = *value; break;
        case UserFilter::Participation: m_participation = *value; break;
        case UserFilter::AccountStatus: m_accountStatus = *value; break;
        }
    }
    Q_EMIT changed();
    loadUsers();
}

void UsersAdminController::clearUserFilters()
{
    m_searchDelay->cancel();
    m_search.clear();
    m_role = m_participation = m_accountStatus = kAll;
    // Listeners run inside this emit and may empty their search field, which leads back into
    // onUserSearchChanged.
    Q_EMIT changed();
    // The field's own change signal may have started the wait again while it was cleared.
    m_searchDelay->cancel();
    loadUsers();
}

QCoro::Task<bool> UsersAdminController::confirmed(UserConfirmation question)
{
    // With nobody to ask, the answer is no, so an action never goes ahead unconfirmed.
    if (!m_confirm)
        co_return false;
    QPointer self(this);
    QCoro::Task<bool> asking = m_confirm(std::move(question));
    const bool answer = co_await std::move(asking);
    // The answer also becomes no when the controller was destroyed while the question was open.
    co_return self && answer;
}

// Gives the server's answer, or nothing without a token, without a usable id, after an error or
// when the controller is gone. Only the error is reported. user is a reference, so the calling
// coroutine must keep the object alive until this one ends; the actions below do so by taking it
// by value.
QCoro::Task<std::optional<QJsonObject>> UsersAdminController::send(const QJsonObject &user, Request request)
{
    QPointer self(this);
    const QString token = m_session.token().value_or(QString());
    const std::optional<qint64> id = adminUserId(user);
    if (token.isEmpty() || !id)
        co_return std::nullopt;
    // The copy lives in this coroutine's frame, so the reference handed to the request stays valid
    // through the wait even if the controller is destroyed.
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonObject> sending = request(api, token, *id);
        QJsonObject answer = co_await std::move(sending);
        if (!self)
            co_return std::nullopt;
        co_return answer;
    } catch (const std::exception &error) {
        // reportFailure reads a member, so it may run only while the object exists.
        if (self)
            reportFailure(usersAdminText::updateFailed(AppLocalizations::current()), error);
    }
    co_return std::nullopt;
}

QCoro::Task<> UsersAdminController::toggleUserSubadmin(QJsonObject user)
{
    QPointer self(this);
    const AppLocalizations &l = AppLocalizations::current();
    const QString email = jsonTextForm(user.value(u"email"_s)).value_or(QString());
    // Only the JSON value true counts as having the role; a missing field, 1 or "true" leads to a
    // grant. The direction is fixed before the question, so what is sent matches what was asked,
    // even if the list changes meanwhile.
    const bool grant = user.value(u"is_subadmin"_s) != QJsonValue(true);
    const QString title = grant ? usersAdminText::grantSubadmin(l) : usersAdminText::removeSubadmin(l);
    QCoro::Task<bool> asking = confirmed({.key = u"users-admin-subadmin-dialog"_s,
                                          .title = title,
                                          .text = grant ? usersAdminText::grantSubadminQuestion(l, email)
                                                        : usersAdminText::removeSubadminQuestion(l, email),
                                          .cancelLabel = usersAdminText::cancel(l),
                                          .confirmLabel = title});
    if (!co_await std::move(asking) || !self)
        co_return;
    QCoro::Task<std::optional<QJsonObject>> sending =
        send(user, [grant](const ApiClient &api, QString token, qint64 id) {
            return setUserSubadmin(api, std::move(token), id, grant);
        });
    const std::optional<QJsonObject> answer = co_await std::move(sending);
    if (self && answer)
        replaceUser(*adminUserId(user), *answer);
}

QCoro::Task<> UsersAdminController::toggleUserPremium(QJsonObject user)
{
    QPointer self(this);
    const AppLocalizations &l = AppLocalizations::current();
    const QString email = jsonTextForm(user.value(u"email"_s)).value_or(QString());
    // Free (level 2) is removed like PREMIUM.
    const bool grant = readVipLevel(user.value(u"is_vip"_s)) == 0;
    const QString title = grant ? usersAdminText::grantPremium(l) : usersAdminText::removePremium(l);
    QCoro::Task<bool> asking = confirmed({.key = u"users-admin-premium-dialog"_s,
                                          .title = title,
                                          .text = grant ? usersAdminText::grantPremiumQuestion(l, email)
                                                        : usersAdminText::removePremiumQuestion(l, email),
                                          .cancelLabel = usersAdminText::cancel(l),
                                          .confirmLabel = title});
    if (!co_await std::move(asking) || !self)
        co_return;
    QCoro::Task<std::optional<QJsonObject>> sending =
        send(user, [grant](const ApiClient &api, QString token, qint64 id) {
            // Sends level 1 to grant and 0 to remove, so a user at level 2 goes to 0 first and
            // reaches 1 only with a second toggle.
            return setUserVip(api, std::move(token), id, grant ? 1 : 0);
        });
    const std::optional<QJsonObject> answer = co_await std::move(sending);
    if (self && answer)
        replaceUser(*adminUserId(user), *answer);
}

QCoro::Task<> UsersAdminController::confirmResetAuthenticator(QJsonObject user)
{
    QPointer self(this);
    const AppLocalizations &l = AppLocalizations::current();
    const QString email = jsonTextForm(user.value(u"email"_s)).value_or(QString());
    QCoro::Task<bool> asking = confirmed({.key = u"users-admin-reset-dialog"_s,
                                          .title = usersAdminText::resetAuthenticator(l),
                                          .text = usersAdminText::resetAuthenticatorQuestion(l, email),
                                          .cancelLabel = usersAdminText::close(l),
                                          .confirmLabel = usersAdminText::resetAuthenticator(l)});
    if (!co_await std::move(asking) || !self)
        co_return;
    QCoro::Task<std::optional<QJsonObject>> sending =
        send(user, [](const ApiClient &api, QString token, qint64 id) {
            return resetUserAuthenticator(api, std::move(token), id);
        });
    const std::optional<QJsonObject> answer = co_await std::move(sending);
    if (!self || !answer)
        co_return;
    // The answer serves only as a sign of success here; the list is fetched again instead of being
    // patched from it. The message follows the reload and appears even if that fails, since
    // loadUsers() reports its own errors and the reset is already done.
    QCoro::Task<> reloading = loadUsers();
    co_await std::move(reloading);
    if (self)
        Q_EMIT messageRequested(usersAdminText::authenticatorReset(AppLocalizations::current()));
}

QCoro::Task<> UsersAdminController::toggleUserActive(QJsonObject user)
{
    QPointer self(this);
    const AppLocalizations &l = AppLocalizations::current();
    const QString email = jsonTextForm(user.value(u"email"_s)).value_or(QString());
    const bool activate = user.value(u"is_active"_s) != QJsonValue(true);
    QCoro::Task<bool> asking =
        confirmed({.key = u"users-admin-active-dialog"_s,
                   .title = activate ? usersAdminText::activateUser(l) : usersAdminText::deactivateUser(l),
                   .text = activate ? usersAdminText::activateQuestion(l, email)
                                    : usersAdminText::deactivateQuestion(l, email),
                   .cancelLabel = usersAdminText::close(l),
                   .confirmLabel = activate ? usersAdminText::activate(l) : usersAdminText::deactivate(l)});
    if (!co_await std::move(asking) || !self)
        co_return;
    // The email and the direction were read above, so the user object can be moved on now.
    QCoro::Task<> applying = applyUserActive(std::move(user), activate);
    co_await std::move(applying);
}

// Sends without asking; the question belongs to toggleUserActive. The message goes out only after
// an answer, in the language current by then.
QCoro::Task<> UsersAdminController::applyUserActive(QJsonObject user, bool activate)
{
    QPointer self(this);
    QCoro::Task<std::optional<QJsonObject>> sending =
        send(user, [activate](const ApiClient &api, QString token, qint64 id) {
            return setUserActive(api, std::move(token), id, activate);
        });
    const std::optional<QJsonObject> answer = co_await std::move(sending);
    if (!self || !answer)
        co_return;
    replaceUser(*adminUserId(user), *answer);
    const AppLocalizations &l = AppLocalizations::current();
    Q_EMIT messageRequested(activate ? usersAdminText::userActivated(l) : usersAdminText::userDeactivated(l));
}

// The entry becomes the answer as received, so fields missing from it are lost. The position stays
// and the filters are not applied again: a user deactivated under an active-only filter remains
// listed until the next load. If no entry has the id, the list is unchanged.
void UsersAdminController::replaceUser(qint64 id, const QJsonObject &answer)
{
    for (qsizetype i = 0; i < m_users.size(); ++i) {
        const QJsonValue entry = m_users.at(i);
        if (entry.isObject() && adminUserId(entry.toObject()) == id)
            m_users.replace(i, answer);
    }
    Q_EMIT changed();
}

// Without a sink the failure goes unreported.
void UsersAdminController::reportFailure(const QString &prefix, const std::exception &error)
{
    if (m_failureSink)
        m_failureSink(prefix, error);
}

} // namespace vantorel
