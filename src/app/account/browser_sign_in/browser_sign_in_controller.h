#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include "foundation/net/api_client.h"

namespace vantorel {

class AppLocalizations;
class BrowserSignInWindow;
class LocaleSettings;

// The state of the "Continue with …" buttons: the providers the backend offers and the one whose
// sign-in runs, and the flow of a press: the browser sign-in in the window, the exchange, and the
// hand-over of its answer. One provider at a time.
class BrowserSignInController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserSignInController)
public:
    // Receives the exchange's answer; its failures are shown as sign-in failures.
    using FinishedHandler = std::function<QCoro::Task<>(QJsonObject answer)>;
    using TimeZoneSource = std::function<QString()>;

    // The time-zone source defaults to deviceTimeZone.
    BrowserSignInController(LocaleSettings &locale, std::shared_ptr<BrowserSignInWindow> window,
                            FinishedHandler onSignedIn, TimeZoneSource timeZone = {}, QObject *parent = nullptr);

    const QStringList &providers() const { return m_providers; }
    const std::optional<QString> &runningProvider() const { return m_running; }

    // Run once when the buttons start; a failure leaves the list empty.
    QCoro::Task<> loadSignInProviders();
    // A press while another provider runs does nothing.
    QCoro::Task<> signInWithProvider(QString provider);

    // What a failed press shows: nothing for a cancelled window, the flow's own errors alone, and
    // "Login failed: " before anything else; a refusal that names no provider names the one pressed.
    static std::optional<QString> failureMessage(const AppLocalizations &l10n, const std::exception_ptr &failure,
                                                 const QString &provider);

Q_SIGNALS:
    void changed();
    void messageRequested(const QString &text);

private:
    LocaleSettings &m_locale;
    ApiClient m_api;
    std::shared_ptr<BrowserSignInWindow> m_window;
    FinishedHandler m_onSignedIn;
    TimeZoneSource m_timeZone;
    QStringList m_providers;
    std::optional<QString> m_running;
};

} // namespace vantorel
