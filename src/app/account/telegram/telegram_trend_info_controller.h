#pragma once

#include <functional>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "foundation/net/api_client.h"
#include "foundation/values/external_link_opener.h"
#include "account/telegram/telegram_submit_button.h"

namespace vantorel {

class SessionStore;

// An invite link the backend created, under its service key.
struct TelegramInvite
{
    QString service;
    QString link;
};

// The state of the Telegram Trend Info screen: the username, the two check marks, the services
// the backend reports active, and the load, request and unsubscription flows.
class TelegramTrendInfoController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TelegramTrendInfoController)
public:
    // Answers whether to unsubscribe from the service with this title.
    using ConfirmUnsubscribe = std::function<QCoro::Task<bool>(QString serviceTitle)>;
    // Shows the invites and resolves when the dialog has closed.
    using ShowInvites = std::function<QCoro::Task<>(QList<TelegramInvite> invites)>;

    explicit TelegramTrendInfoController(SessionStore &session, ExternalLinkOpener::Launcher launcher = {},
                                         QObject *parent = nullptr);

    void setConfirmUnsubscribe(ConfirmUnsubscribe confirm) { m_confirm = std::move(confirm); }
    void setShowInvites(ShowInvites show) { m_showInvites = std::move(show); }

    const QString &username() const { return m_username; }
    void setUsername(const QString &text) { m_username = text; }
    // The validator's text from the last request attempt, none when the name passed.
    const std::optional<QString> &usernameError() const { return m_usernameError; }
    bool isSelected(QStringView service) const;
    // Toggling an active service does nothing.
    void setSelected(QStringView service, bool selected);
    bool isActive(QStringView service) const { return m_activeServices.contains(service.toString()); }
    const QSet<QString> &activeServices() const { return m_activeServices; }
    bool isLoading() const { return m_loading; }
    bool isSubmitting() const { return m_submitting; }
    bool hasPendingSelection() const;
    TelegramSubmitButton submitButton() const;

    // Reads the saved request once; a failure leaves the initial values.
    QCoro::Task<> load();
    QCoro::Task<> submitTelegramRequest();
    QCoro::Task<> unsubscribeTelegramService(QString service);
    // An invite button: only an absolute https link with a host is handed to the system.
    void openInvite(const QString &link);

Q_SIGNALS:
    void changed();
    void messageRequested(const QString &text);

private:
    std::optional<QString> currentToken() const;
    void applySelectionAnswer(const QJsonObject &answer);
    void finishSubmitting();

    SessionStore &m_session;
    ApiClient m_api;
    ExternalLinkOpener m_opener;
    ConfirmUnsubscribe m_confirm;
    ShowInvites m_showInvites;
    QString m_username;
    std::optional<QString> m_usernameError;
    bool m_trendSummariesSelected = true;
    bool m_trendStatusSelected = true;
    QSet<QString> m_activeServices;
    bool m_loading = true;
    bool m_submitting = false;
};

// The answer's "active_services" as texts; anything but a list gives none.
QSet<QString> telegramActiveServices(const QJsonObject &answer);
// The answer's "invite_urls" in the order of the services, then any other keys; anything but
// an object gives none.
QList<TelegramInvite> telegramInvites(const QJsonObject &answer);
// The link as an address when it is an absolute https URL with a host.
std::optional<QUrl> telegramInviteUrl(const QString &link);

} // namespace vantorel
