#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>
#include <QJsonObject>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace vantorel {

class LocaleSettings;
class SystemBrowserSignInWindow;

// "Continue with …" buttons, one per provider the backend offers, below an "or" divider; nothing
// at all while the list is empty or could not be loaded. A press runs the browser sign-in and the
// exchange and hands the exchange's answer to the owner's handler; one provider at a time.
class BrowserSignInButtons final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrowserSignInButtons)
public:
    using FinishedHandler = std::function<QCoro::Task<>(QJsonObject answer)>;
    using TimeZoneSource = std::function<QString()>;

    // The time-zone source defaults to deviceTimeZone.
    BrowserSignInButtons(LocaleSettings &locale, FinishedHandler onSignedIn, TimeZoneSource timeZone = {},
                         QWidget *parent = nullptr);
    ~BrowserSignInButtons() override;

    const QStringList &providers() const { return m_providers; }
    const std::optional<QString> &runningProvider() const { return m_running; }

    // Run once when the buttons start; a failure leaves the list empty.
    QCoro::Task<> loadSignInProviders();
    QCoro::Task<> signInWithProvider(QString provider);

    // "Continue with " and the provider's display name, in the current language.
    static QString buttonText(const QString &provider);

private:
    void render();
    // The language changed: the same widgets take the texts of the new one.
    void retranslate();

    LocaleSettings &m_locale;
    FinishedHandler m_onSignedIn;
    TimeZoneSource m_timeZone;
    std::shared_ptr<SystemBrowserSignInWindow> m_window;
    QStringList m_providers;
    std::optional<QString> m_running;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace vantorel
