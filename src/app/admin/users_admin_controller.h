#pragma once

#include <exception>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

class SearchDelay;
class SessionStore;

// A question asked before a user is changed; only a true answer goes on.
struct UserConfirmation
{
    QString key;
    QString title;
    QString text;
    QString cancelLabel;
    QString confirmLabel;
};

enum class UserFilter { Role, Participation, AccountStatus };

// The id of a user object when it is an integer; no action or sub-screen works without one.
std::optional<qint64> adminUserId(const QJsonObject &user);

// The Users administration: the list that matches the search and the three choices, and the four
// confirmed changes of an account. Of overlapping loads only the latest one started is applied,
// and only it clears the loading flag.
class UsersAdminController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UsersAdminController)
public:
    using Confirm = std::function<QCoro::Task<bool>(UserConfirmation)>;
    using FailureSink = std::function<void(const QString &prefix, const std::exception &error)>;

    UsersAdminController(SessionStore &session, const QString &initialSearch, QObject *parent = nullptr);
    ~UsersAdminController() override;

    const QJsonArray &users() const { return m_users; }
    bool isLoading() const { return m_loading; }
    const QString &searchText() const { return m_search; }
    QString filter(UserFilter filter) const;
    bool hasActiveUserFilters() const;
    SearchDelay &searchDelay() const { return *m_searchDelay; }

    // The screen asks the questions and shows the failures.
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    void setFailureSink(FailureSink sink) { m_failureSink = std::move(sink); }

    QCoro::Task<> loadUsers();
    // The search field changed: one load 300 ms after the last change.
    void onUserSearchChanged(const QString &text);
    // The field's search action: at once.
    void submitUserSearch();
    // A choice of none keeps the stored value; any other loads at once.
    void setUserFilter(UserFilter filter, const std::optional<QString> &value);
    void clearUserFilters();

    QCoro::Task<> toggleUserSubadmin(QJsonObject user);
    QCoro::Task<> toggleUserPremium(QJsonObject user);
    QCoro::Task<> confirmResetAuthenticator(QJsonObject user);
    QCoro::Task<> toggleUserActive(QJsonObject user);
    QCoro::Task<> applyUserActive(QJsonObject user, bool activate);

Q_SIGNALS:
    void changed();
    // A success, already in the current language.
    void messageRequested(const QString &text);

private:
    QCoro::Task<bool> confirmed(UserConfirmation question);
    // Sends one change after its question; the answer replaces the user in the list.
    using Request = std::function<QCoro::Task<QJsonObject>(const ApiClient &, QString, qint64)>;
    QCoro::Task<std::optional<QJsonObject>> send(const QJsonObject &user, Request request);
    void replaceUser(qint64 id, const QJsonObject &answer);
    void reportFailure(const QString &prefix, const std::exception &error);

    SessionStore &m_session;
    ApiClient m_api;
    QJsonArray m_users;
    bool m_loading = true;
    int m_loadCounter = 0;
    QString m_search;
    QString m_role = QStringLiteral("all");
    QString m_participation = QStringLiteral("all");
    QString m_accountStatus = QStringLiteral("all");
    SearchDelay *m_searchDelay = nullptr;
    Confirm m_confirm;
    FailureSink m_failureSink;
};

} // namespace vantorel
