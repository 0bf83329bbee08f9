/*
 * Builds the settings hub as one column of rows inside a ScreenFrame and replaces the whole column
 * when something it shows changes. Signals from the session, locale, theme and text size, a width
 * crossing kWideWidth and a new review launcher all lead to rebuild(), which runs the add methods
 * in screen order and then renderBusy(). Rows are short-lived, so the version text, the busy flags
 * and the wide flag sit in members and are read again on each build. Clicks push a screen on the
 * current Navigator or start a coroutine from settings_screen_actions.cpp.
 */
#include "settings/settings_screen.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "account/profile/active_devices_screen.h"
#include "account/profile/active_devices_texts.h"
#include "account/profile/authenticator_app_screen.h"
#include "account/profile/profile_menu.h"
#include "account/profile/profile_texts.h"
#include "account/telegram/telegram_texts.h"
#include "account/telegram/telegram_trend_info_screen.h"
#include "foundation/app_services.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/navigation/home_route.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/locale_settings.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/text_size_settings.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_settings.h"
#include "foundation/widgets/focus_keeper.h"
#include "foundation/update/update_checker.h"
#include "foundation/widgets/rising_color_scope.h"
#include "foundation/widgets/screen_frame.h"
#include "foundation/widgets/server_region_selector.h"
#include "foundation/widgets/tinted_icon.h"
#include "l10n/app_localizations.h"
#include "settings/colour_preference_screen.h"
#include "settings/contact_us_screen.h"
#include "settings/my_coins_screen.h"
#include "settings/preference_choices.h"
#include "settings/rising_color_sample.h"
#include "settings/settings_hub_row.h"
#include "settings/settings_hub_texts.h"
#include "settings/settings_routes.h"
#include "settings/settings_web_actions.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The factory runs only when a navigator exists; otherwise the click does nothing and no widget
// without an owner is made.
void pushScreen(std::function<QWidget *()> make)
{
    if (Navigator *navigator = Navigator::current())
        navigator->push(make());
}

// Two overlapping sheets, drawn here: the font may have no copy sign.
QIcon copyIcon(const QColor &color)
{
    // Drawn at 36 pixels for a button that shows it at 18, so it has the detail for a display at
    // double scale; the 2.5 pen comes out 1.25 wide.
    QPixmap pixmap(36, 36);
    // A new pixmap holds undefined pixels until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.5));
    // The sheets cover x 12 to 30, y 4 to 24 and x 5 to 23, y 12 to 32. No brush is set, so both
    // outlines stay visible where they cross.
    painter.drawRoundedRect(QRectF(12, 4, 18, 20), 3, 3);
    painter.drawRoundedRect(QRectF(5, 12, 18, 20), 3, 3);
    return QIcon(pixmap);
}

// Each item shows the label and carries the value as its data; the handlers read that data back,
// never the translated label.
void fillPicker(QComboBox *picker, const QList<ChoiceOption> &options, const QString &current)
{
    // Clearing and adding items moves the current index; blocked signals keep that from looking
    // like a change of choice.
    const QSignalBlocker blocker(picker);
    picker->clear();
    for (const ChoiceOption &option : options) {
        picker->addItem(option.label, option.value);
        // If no value matches, the picker stays on the first item, which Qt selects when an empty
        // box receives it.
        if (option.value == current)
            picker->setCurrentIndex(picker->count() - 1);
    }
}
} // namespace

SettingsScreen::SettingsScreen(AppServices &services, QList<SettingsEntry> extra, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_extra(std::move(extra))
    , m_updateChecker(std::make_unique<UpdateChecker>(PreferencesStore::shared()))
    , m_reviewLauncher(ratingStoreForChannel(distributionChannel()))
    , m_frame(new ScreenFrame(this))
{
    setObjectName(u"settings_screen"_s);
    // Must be set before the first rebuild(), because addAccountRows() picks its rows by it and
    // resizeEvent() acts only on a difference.
    m_wide = width() >= kWideWidth;
    // With this screen as receiver, the connections end with it, although the services may live
    // on.
    connect(&m_services.session, &SessionStore::changed, this, &SettingsScreen::rebuild);
    connect(&m_services.locale, &LocaleSettings::changed, this, &SettingsScreen::rebuild);
    connect(&m_services.theme, &ThemeSettings::changed, this, &SettingsScreen::rebuild);
    connect(&m_services.textSize, &TextSizeSettings::changed, this, &SettingsScreen::rebuild);
    rebuild();
    // Started after the first build, so the check row is already there to take the version once it
    // is known.
    loadVersion();
    // Once more after the first frame, when the screen has its place and its scope.
    QPointer self(this);
    runAfterFrame(this, [self] {
        if (self)
            self->rebuild();
    });
}

// Defined here, where UpdateChecker is a complete type: the header only declares it, and the
// unique_ptr member needs the full type to delete it.
SettingsScreen::~SettingsScreen() = default;

void SettingsScreen::setUpdateChecker(std::unique_ptr<UpdateChecker> checker)
{
    // No rebuild is needed, since the checker is read when the row is clicked. A null checker
    // makes checkForUpdatesNow() return at once.
    m_updateChecker = std::move(checker);
}

void SettingsScreen::setLinkOpener(ExternalLinkOpener opener)
{
    // The page rows reach the opener through this screen on each click, so rows already built use
    // the new one.
    m_linkOpener = std::move(opener);
}

void SettingsScreen::setReviewLauncher(StoreReviewLauncher launcher)
{
    m_reviewLauncher = std::move(launcher);
    // The launcher's store decides whether the rate row exists and what its subtitle says, so the
    // rows have to be made again.
    rebuild();
}

void SettingsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= kWideWidth;
    // Only crossing the limit rebuilds: going from 500 to 699 keeps the rows, going from 699 to
    // 700 makes the wide set.
    if (wide != m_wide) {
        m_wide = wide;
        rebuild();
    }
}

void SettingsScreen::rebuild()
{
    // A theme or language picked by keyboard rebuilds the rows; the keyboard stays on the picker.
    FocusKeeper focus(this);
    m_frame->setTitle(hubText::title());
    // A row may be the sender of what led here (a dropdown's choice): it goes after its signal.
    if (m_list) {
        // Deletion waits for the event loop, so the old list is hidden now to keep it from showing
        // beside the new one.
        m_list->hide();
        m_list->deleteLater();
    }
    // A QPointer clears itself only on the real deletion. Until then these would still lead into
    // the old list, and the rate row may not be made again at all.
    m_checkRow = nullptr;
    m_rateRow = nullptr;
    // Replaced before the add methods run, because they give their rows and dividers this list as
    // parent.
    m_list = new QWidget(this);
    m_list->setObjectName(u"settings_list"_s);
    auto *column = new QVBoxLayout(m_list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    addPreferenceRows(column);
    addRoleRows(column);
    addDivider(column);
    addAccountRows(column);
    addDivider(column);
    addOutsideRows(column);
    m_frame->body()->addWidget(m_list);
    // At once rather than on the layout's queued show, so the new rows can be reached now.
    m_list->show();
    // New rows come with their idle marks; this puts the busy mark back if a check or a store
    // launch is still running.
    renderBusy();
    focus.restore();
}

// The row belongs to the list, so a pointer to it must not be kept past the next rebuild() unless
// it is guarded, as m_checkRow is.
SettingsHubRow *SettingsScreen::addRow(const QString &key, const QString &title, QVBoxLayout *column)
{
    auto *row = new SettingsHubRow(key, title, m_list);
    column->addWidget(row);
    return row;
}

SettingsHubRow *SettingsScreen::addScreenRow(const QString &key, const QString &title, QVBoxLayout *column,
                                             std::function<void()> open)
{
    SettingsHubRow *row = addRow(key, title, column);
    row->setTrailing(SettingsHubRow::chevron(row));
    row->setClickable(true);
    // An empty function would throw std::bad_function_call when clicked, so callers have to pass
    // something callable.
    connect(row, &SettingsHubRow::clicked, this, [open = std::move(open)] { open(); });
    return row;
}

// Returns the picker empty; the caller fills it and connects it. The key "settings_theme" gives
// the object name "settings_theme_picker".
QComboBox *SettingsScreen::addPicker(const QString &key, const QString &title, QVBoxLayout *column)
{
    SettingsHubRow *row = addRow(key, title, column);
    auto *picker = new QComboBox(row);
    picker->setObjectName(key + u"_picker"_s);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->setTrailing(picker);
    return picker;
}

void SettingsScreen::addPreferenceRows(QVBoxLayout *column)
{
    QComboBox *language = addPicker(u"settings_language"_s, hubText::language(), column);
    fillPicker(language, languageOptions(), m_services.locale.currentLocaleTag());
    // The activated signal comes only from a choice by the user, not from setCurrentIndex(), so
    // filling a picker cannot start a save.
    connect(language, &QComboBox::activated, this,
            [this, language](int index) { chooseLanguage(language->itemData(index).toString()); });

    // The token is handed over as it is at this build; a change of session rebuilds the rows and
    // so makes a selector with the new one.
    column->addWidget(new ServerRegionSelector(m_services.registry, false, m_services.session.token(), m_list));

    QComboBox *theme = addPicker(u"settings_theme"_s, hubText::themes(), column);
    fillPicker(theme, themeOptions(), themeModeName(m_services.theme.themeMode()));
    connect(theme, &QComboBox::activated, this, [this, theme](int index) {
        // The mode travels as its name in the item data; a name that yields no mode leaves the
        // theme as it was.
        if (const auto mode = themeModeFromName(theme->itemData(index).toString()))
            m_services.theme.setThemeMode(*mode);
    });

    QComboBox *size = addPicker(u"settings_text_size"_s, hubText::textSize(), column);
    fillPicker(size, textSizeOptions(), textSizeName(m_services.textSize.textSize()));
    connect(size, &QComboBox::activated, this, [this, size](int index) {
        if (const auto chosen = textSizeFromName(size->itemData(index).toString()))
            m_services.textSize.setTextSize(*chosen);
    });

    const MarketColors colors = marketColorsOf(this);
    SettingsHubRow *colour = addScreenRow(u"settings_rising_color"_s, hubText::colourPreferences(), column,
                                          [] { pushScreen([] { return new ColourPreferenceScreen(); }); });
    auto *palette = new QLabel(u"●"_s, colour);
    palette->setObjectName(u"settings_rising_color_icon"_s);
    palette->setStyleSheet(u"color: %1; font-size: 18px;"_s.arg(colors.risingColor(kSampleGreen, kSampleRed).name()));
    colour->setLeading(palette);
    colour->setSubtitleWidget(risingColorSample(colors, colour));

    for (const SettingsEntry &entry : std::as_const(m_extra)) {
        // The label is a function and is called on each build, so its text can follow the
        // language. An entry without a label gets an empty title, one without an action a row that
        // does nothing.
        addScreenRow(entry.key, entry.label ? entry.label() : QString(), column, [open = entry.open] {
            if (open)
                open();
        });
    }
}

// An admin gets all the rows here, a subadmin all but Users, anyone else none. A role that changes
// while the hub is open takes effect through the session's changed signal.
void SettingsScreen::addRoleRows(QVBoxLayout *column)
{
    const SessionStore &session = m_services.session;
    const bool staff = session.isAdmin() || session.isSubadmin();
    AppServices &services = m_services;
    // Makes a click handler for a route name. The name is copied into it, and the reference leads
    // to the AppServices object itself, so the handler stays valid after this method returns.
    const auto route = [&services](const QString &name) { return [&services, name] { pushScreenRoute(name, services); }; };
    if (session.isAdmin())
        addScreenRow(u"settings_users"_s, hubText::users(), column, route(settings_route::kUsersAdmin));
    if (!staff)
        return;
    addScreenRow(u"settings_systems"_s, hubText::systems(), column, route(settings_route::kSystemsMenu));
    addScreenRow(u"settings_trading"_s, hubText::trading(), column, route(settings_route::kPlaceTrade));
    addScreenRow(u"settings_announcements"_s, hubText::announcements(), column,
                 route(settings_route::kAnnouncementsAdmin));
}

void SettingsScreen::addAccountRows(QVBoxLayout *column)
{
    const AppLocalizations &l10n = AppLocalizations::current();
    AppServices &services = m_services;
    // The narrow layout keeps only the authenticator and device rows; the wide one puts Profiles
    // above them and the remaining shortcuts below.
    if (m_wide) {
        addScreenRow(u"settings_profile_shortcut"_s, hubText::profiles(), column,
                     [&services] { pushScreen([&services] { return new ProfileMenu(services); }); });
    }
    addScreenRow(u"settings_authenticator"_s, profileText::authenticatorApp(l10n), column,
                 [&services] { pushScreen([&services] { return new AuthenticatorAppScreen(services); }); });
    addScreenRow(u"settings_active_devices"_s, activeDevicesText::title(l10n), column,
                 [&services] { pushScreen([&services] { return new ActiveDevicesScreen(services); }); });
    if (!m_wide)
        return;
    addScreenRow(u"settings_my_coins_shortcut"_s, hubText::myCoins(), column,
                 [&services] { pushScreen([&services] { return new MyCoinsScreen(services); }); });
    SettingsHubRow *telegram =
        addScreenRow(u"settings_telegram_trend_info_shortcut"_s, telegramText::screenTitle(l10n), column,
                     [&services] { pushScreen([&services] { return new TelegramTrendInfoScreen(services); }); });
    telegram->setSubtitle(telegramText::entrySubtitle(l10n));
    SettingsHubRow *contact =
        addScreenRow(u"settings_contact_us_shortcut"_s, hubText::contactUs(), column,
                     [&services] { pushScreen([&services] { return new ContactUsScreen(services); }); });
    contact->setSubtitle(supportEmail());
    auto *copy = new QToolButton(contact);
    copy->setObjectName(u"settings_contact_us_copy"_s);
    copy->setIcon(copyIcon(accountIconColor()));
    copy->setIconSize(QSize(18, 18));
    copy->setAutoRaise(true);
    copy->setToolTip(hubText::copySupportEmail());
    // The button has only an icon, so a screen reader needs this name to announce it.
    copy->setAccessibleName(hubText::copySupportEmail());
    connect(copy, &QToolButton::clicked, this, &SettingsScreen::copySupportEmail);
    // Takes the place of the chevron that addScreenRow() put there.
    contact->setTrailing(copy);
}

void SettingsScreen::addOutsideRows(QVBoxLayout *column)
{
    // The share handler needs the row itself to work out its position, and the row exists only
    // once this call returns. So the action passed here is empty and the real one is connected
    // below.
    SettingsHubRow *share = addScreenRow(u"settings_share_website"_s, hubText::share(), column, [] {});
    share->setSubtitle(hubText::shareSubtitle());
    QPointer<SettingsHubRow> shareRow(share);
    connect(share, &SettingsHubRow::clicked, this,
            [this, shareRow] { shareWebsite(shareOriginOf(shareRow.data()), QPointer<QWidget>(this)); });
    // Without a store there is no rate row; m_rateRow stays null and renderBusy() passes over it.
    if (const std::optional<AppRatingStore> store = m_reviewLauncher.store()) {
        m_rateRow = addScreenRow(u"settings_rate_us"_s, hubText::rateUs(), column, [this] { openStoreReview(); });
        m_rateRow->setSubtitle(hubText::rateUsSubtitle(*store));
    }
    addDivider(column);
    const std::pair<QString, QString> pages[] = {
        {u"settings_privacy_policy"_s, u"privacy-policy"_s},
        {u"settings_terms_of_service"_s, u"software-license-agreement-and-risk-disclosure"_s},
        {u"settings_account_deletion"_s, u"account-deletion"_s},
    };
    // Matched to pages by index, so both arrays must keep the same order, and the loop's limit has
    // to grow with them.
    const QString titles[] = {hubText::privacyPolicy(), hubText::termsOfService(), hubText::accountDeletionHelp()};
    for (int i = 0; i < 3; ++i) {
        SettingsHubRow *row = addRow(pages[i].first, titles[i], column);
        row->setTrailing(SettingsHubRow::openLinkMark(row));
        row->setClickable(true);
        // The page name is copied because the array is gone by the time of a click.
        connect(row, &SettingsHubRow::clicked, this,
                [this, page = pages[i].second] { openWebsitePage(page, m_linkOpener, this); });
    }
    addDivider(column);
    m_checkRow = addScreenRow(u"settings_check_for_updates"_s, hubText::checkForUpdates(), column,
                              [this] { checkForUpdatesNow(); });
    // Empty until loadVersion() has an answer. That method fills the subtitle of the row then
    // present; rows built later get it here.
    if (!m_versionText.isEmpty())
        m_checkRow->setSubtitle(hubText::installedVersion(m_versionText));
    // Made with addRow() because Logout opens no screen and so shows no chevron.
    SettingsHubRow *logout = addRow(u"settings_logout"_s, hubText::logout(), column);
    logout->setTitleColor(appliedTheme().error);
    auto *icon = new QLabel(logout);
    icon->setPixmap(featureIcon(FeatureIcon::Logout, appliedTheme().error).pixmap(20, 20));
    logout->setLeading(icon);
    logout->setClickable(true);
    connect(logout, &SettingsHubRow::clicked, this, [this] { signOutFromSettings(); });
}

void SettingsScreen::addDivider(QVBoxLayout *column)
{
    auto *line = new QFrame(m_list);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setProperty("role", u"divider"_s);
    column->addWidget(line);
}

} // namespace vantorel
