/*
 * Carries out what the hub's rows start: copying the support address, saving the language,
 * checking for updates, opening the store review and signing out. The coroutines begin at once and
 * run on after the click handler drops their task, so the screen may be destroyed while one waits;
 * each holds a QPointer to it and tests that before touching members again. The two busy flags
 * block a second start, and renderBusy() shows them on the rows.
 */
#include "settings/settings_screen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include "foundation/app_services.h"
#include "foundation/navigation/home_route.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/update/update_checker.h"
#include "foundation/update/update_prompt_dialog.h"
#include "foundation/widgets/busy_indicator.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"
#include "settings/contact_support_email.h"
#include "settings/package_version.h"
#include "settings/profile_locale_request.h"
#include "settings/settings_hub_row.h"
#include "settings/settings_hub_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QWidget *busyMark(QWidget *parent)
{
    auto *busy = new BusyIndicator(16, 2, parent);
    busy->setObjectName(u"settings_busy"_s);
    return busy;
}
} // namespace

QString SettingsScreen::supportEmail() const
{
    return supportEmailOf(m_services.session);
}

void SettingsScreen::copySupportEmail()
{
    const QString address = supportEmail();
    QGuiApplication::clipboard()->setText(address);
    Messenger::tellCurrent(hubText::supportEmailCopied(address));
}

void SettingsScreen::renderBusy()
{
    if (m_checkRow) {
        m_checkRow->setEnabled(!m_checking);
        // Safe to repeat after each rebuild, since the mark is chosen from the flag alone and made
        // anew for the present row.
        m_checkRow->setTrailing(m_checking ? busyMark(m_checkRow) : SettingsHubRow::chevron(m_checkRow));
    }
    if (m_rateRow) {
        m_rateRow->setEnabled(!m_openingStore);
        m_rateRow->setTrailing(m_openingStore ? busyMark(m_rateRow) : SettingsHubRow::openLinkMark(m_rateRow));
    }
}

QCoro::Task<> SettingsScreen::loadVersion()
{
    QPointer self(this);
    QCoro::Task<std::optional<PackageVersion>> asking = installedPackageVersion();
    const std::optional<PackageVersion> version = co_await asking;
    // Ends quietly when the screen is gone or no version was found; the check row then simply has
    // no subtitle.
    if (!self || !version)
        co_return;
    m_versionText = installedVersionText(*version);
    if (m_checkRow)
        m_checkRow->setSubtitle(m_versionText.isEmpty() ? QString() : hubText::installedVersion(m_versionText));
}

// The tag is taken by value: the locale's changed signal leads to rebuild(), which discards the
// picker it came from, and the save still needs it.
QCoro::Task<> SettingsScreen::chooseLanguage(QString tag)
{
    QPointer self(this);
    if (tag.isEmpty())
        co_return;
    // The choice applies here first and is not undone if saving it to the profile fails. Without a
    // session token it stays local.
    m_services.locale.setLocaleTag(tag);
    const std::optional<QString> token = m_services.session.token();
    if (!token)
        co_return;
    try {
        QCoro::Task<QJsonObject> saving = saveProfileLocale(m_api, *token, tag);
        co_await saving;
    } catch (const std::exception &error) {
        if (self) {
            const AppLocalizations &l10n = AppLocalizations::current();
            Messenger::tellCurrent(errorWord(l10n) + u": "_s + localizeApiError(l10n, error));
        }
    }
}

QCoro::Task<> SettingsScreen::checkForUpdatesNow()
{
    QPointer self(this);
    if (m_checking || !m_updateChecker)
        co_return;
    m_checking = true;
    renderBusy();
    std::optional<UpdateInfo> offer;
    bool failed = false;
    try {
        QCoro::Task<std::optional<UpdateInfo>> checking = m_updateChecker->checkForUpdate(true);
        offer = co_await checking;
    } catch (const std::exception &) {
        // Only noted here, so that the test for a living screen comes before any message,
        // whichever way the check ended.
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        Messenger::tellCurrent(hubText::updateCheckFailed());
    } else if (offer) {
        // The flag stays set while the offer is shown: a second tap does nothing.
        QCoro::Task<> prompt = showUpdatePrompt(*m_updateChecker, std::move(*offer), this);
        co_await prompt;
        if (!self)
            co_return;
    } else {
        Messenger::tellCurrent(hubText::latestVersion());
    }
    // Reached after a failure, a closed offer or an up-to-date answer alike, so the row can be
    // used again in each case.
    m_checking = false;
    renderBusy();
}

QCoro::Task<> SettingsScreen::openStoreReview()
{
    QPointer self(this);
    // The launcher is asked for its store again, as this method is public and can be called
    // without the row.
    if (m_openingStore || !m_reviewLauncher.store())
        co_return;
    m_openingStore = true;
    renderBusy();
    const bool opened = m_reviewLauncher.openReviewPage();
    if (!self)
        co_return;
    m_openingStore = false;
    renderBusy();
    if (!opened)
        Messenger::tellCurrent(hubText::storeReviewNotOpened());
}

QCoro::Task<> SettingsScreen::signOutFromSettings()
{
    QPointer self(this);
    QPointer<Navigator> navigator(Navigator::current());
    // Taken before the wait, because m_services cannot be read through a screen that may be gone
    // by then.
    AppServices &services = m_services;
    QCoro::Task<> signingOut = services.session.signOut();
    co_await signingOut;
    // Signing out can itself take the screen or the navigator away; the sign-in screen is then not
    // opened from here.
    if (!self || !navigator)
        co_return;
    openSignIn(services);
}

} // namespace vantorel
