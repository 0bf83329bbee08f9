#pragma once

#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QStringList>
#include <QWidget>

#include "account/browser_sign_in/browser_sign_in_controller.h"

class QVBoxLayout;

namespace vantorel {

class LocaleSettings;

// "Continue with …" buttons, one per provider the backend offers, below an "or" divider; nothing
// at all while the list is empty or could not be loaded. A press runs the browser sign-in and the
// exchange and hands the exchange's answer to the owner's handler; one provider at a time.
class BrowserSignInButtons final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserSignInButtons)
public:
    using FinishedHandler = BrowserSignInController::FinishedHandler;
    using TimeZoneSource = BrowserSignInController::TimeZoneSource;

    // The time-zone source defaults to deviceTimeZone.
    BrowserSignInButtons(LocaleSettings &locale, FinishedHandler onSignedIn, TimeZoneSource timeZone = {},
                         QWidget *parent = nullptr);
    ~BrowserSignInButtons() override;

    BrowserSignInController &controller() const { return *m_controller; }
    const QStringList &providers() const { return m_controller->providers(); }
    const std::optional<QString> &runningProvider() const { return m_controller->runningProvider(); }

    // Run once when the buttons start; a failure leaves the list empty.
    QCoro::Task<> loadSignInProviders();
    QCoro::Task<> signInWithProvider(QString provider);

    // "Continue with " and the provider's display name, in the current language.
    static QString buttonText(const QString &provider);

private:
    void render();
    // The language changed: the same widgets take the texts of the new one.
    void retranslate();

    BrowserSignInController *m_controller = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace vantorel
