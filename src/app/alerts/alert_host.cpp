/*
 * Shows a one-line ticker of fired price alerts followed by announcements, with a button that
 * stops the alert sound. The controller supplies the notices, announcements and scroll position;
 * render() turns them into strip entries, and the strip reports its range, holds and activations
 * back. A chosen entry is traced back to its source by position alone, so buildEntries() and
 * activateEntry() must agree on the order. openAnnouncementLink() then picks the page for an
 * announcement's kind.
 */
#include "alerts/alert_host.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "alerts/alert_host_controller.h"
#include "alerts/alert_links.h"
#include "alerts/alert_sound_icons.h"
#include "alerts/alert_sound_player.h"
#include "alerts/alert_ticker_strip.h"
#include "alerts/alert_ticker_texts.h"
#include "alerts/announcement_item.h"
#include "alerts/panel_visibility.h"
#include "alerts/price_alert_service.h"
#include "alerts/price_text.h"
#include "foundation/app_services.h"
#include "foundation/navigation/navigator.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/session/on_screen_watch.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/rising_color_scope.h"
#include "foundation/widgets/coming_screen.h"
#include "l10n/alert_messages.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr QRgb kDarkStrip = 0xFF374151;
constexpr QRgb kLightStrip = 0xFFE5E7EB;

// A page that is not built yet: its title and nothing more.
QWidget *placeholderPage(const QString &title)
{
    return comingScreen(title, u"placeholder_page"_s);
}
} // namespace

// Wires the host to the process-wide tracker, alert service and sound player; the other
// constructor takes the controller and player from its caller.
AlertHost::AlertHost(AppServices &services, QWidget *parent)
    : AlertHost(services,
                new AlertHostController(services.session, ActivityTracker::instance(), PriceAlertService::instance(),
                                        AlertSoundPlayer::instance(), AlertTickerSources::backend()),
                AlertSoundPlayer::instance(), parent)
{
}

AlertHost::AlertHost(AppServices &services, AlertHostController *controller, AlertSoundPlayer &player,
                     QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_player(player)
    , m_controller(controller)
{
    setObjectName(u"alert_host"_s);
    // The host takes ownership of the controller it was given, so the caller must not delete it.
    m_controller->setParent(this);
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_stop = new QToolButton(this);
    m_stop->setObjectName(u"ticker_stop_sound"_s);
    m_stop->setAutoRaise(true);
    m_stop->setFixedSize(38, 38);
    m_stop->setIconSize(QSize(20, 20));
    m_stop->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(m_stop);
    m_strip = new AlertTickerStrip(this);
    row->addWidget(m_strip, 1);
    setFixedHeight(38);

    connect(m_stop, &QToolButton::clicked, this, [this] { QCoro::Task<> stopping = m_player.stop(); });
    // A change of the playing state touches only the button; the entries are not rebuilt.
    connect(m_player.playing().notifier(), &Notifier::changed, this, &AlertHost::applyStop);
    connect(m_controller, &AlertHostController::changed, this, &AlertHost::render);
    connect(m_controller, &AlertHostController::scrolled, this,
            [this] { m_strip->setOffset(m_controller->scrollOffset()); });
    connect(m_strip, &AlertTickerStrip::rangeChanged, this,
            [this] { m_controller->setScrollRange(m_strip->maximumOffset()); });
    // Holding the strip pauses scrolling and letting go resumes it. The range is handed over again
    // only when a hold begins.
    connect(m_strip, &AlertTickerStrip::heldChanged, this, [this](bool held) {
        m_controller->setPaused(held);
        if (!held)
            return;
        // A keyboard move may have shifted the row; scrolling goes on from there.
        m_controller->setScrollRange(m_strip->maximumOffset());
    });
    connect(m_strip, &AlertTickerStrip::activated, this, &AlertHost::activateEntry);
    m_controller->setVisibilityTest([this] { return panelVisibilityOf(this); });
    auto *screen = new OnScreenWatch(nullptr, this);
    screen->watchView(this);
    m_controller->followScreen(screen);
    // The first render fills the strip before the controller starts, with every connection already
    // made, so changes reported from start() find a complete widget.
    render();
    m_controller->start();
}

AlertHost::~AlertHost()
{
    // Runs while the strip and the button still exist; the controller object itself is deleted
    // later, together with the host's other children.
    m_controller->dispose();
}

// Adds one entry per notice, then one per showable announcement, skipping none. Leaving an item
// out or mixing the two groups would make activateEntry() open the wrong target.
QList<TickerEntry> AlertHost::buildEntries() const
{
    const AppLocalizations &language = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    const MarketColors colors = marketColorsOf(this);
    QList<TickerEntry> entries;
    for (const FiredAlertNotice &notice : m_controller->notices()) {
        const bool up = notice.alert.isUp();
        const QColor tone = up ? colors.risingColor(theme.success, theme.error) : colors.fallingColor(theme.success, theme.error);
        entries.append({.text = tickerText::firing(language, up, notice.alert.symbol() + u"/USDT"_s,
                                                   formatPrice(notice.alert.targetPrice()), formatPrice(notice.price)),
                        .color = tone,
                        .icon = up ? TickerEntry::Icon::up : TickerEntry::Icon::down,
                        .underline = true,
                        .link = true});
    }
    for (const QJsonObject &item : m_controller->showableAnnouncements()) {
        const AnnouncementKind kind = announcementKind(item);
        const bool link = isAnnouncementLink(kind);
        // Only announcements are marked for eliding; the price alert texts above are not. Colour,
        // underline and link flag all follow the same test, so an entry that looks like a link is
        // one.
        entries.append({.text = localizeAlertMessage(language, item.toVariantMap()),
                        .color = link ? theme.primary : theme.onSurface,
                        .icon = kind == AnnouncementKind::manualTrade ? TickerEntry::Icon::premium : TickerEntry::Icon::none,
                        .underline = link,
                        .link = link,
                        .elide = true});
    }
    return entries;
}

// Rebuilds everything that depends on theme, language or data. changeEvent() reacts only to style
// and language changes, so the palette change sent by setPalette() does not start another render.
void AlertHost::render()
{
    const ThemeTokens &theme = appliedTheme();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(theme.mode == ThemeMode::Dark ? kDarkStrip : kLightStrip));
    setPalette(palette);
    m_stop->setIcon(soundIcon(SoundIcon::VolumeOff, theme.error));
    const QString tip = tickerText::stopSound(AppLocalizations::current());
    m_stop->setToolTip(tip);
    m_stop->setAccessibleName(tip);
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    // The size comes from the window's size at the time of rendering and is cut to whole pixels,
    // so 13.7 becomes 13.
    font.setPixelSize(int(scaledFontSize(window()->size(), 12)));
    m_strip->setEntries(buildEntries(), font);
    const bool any = !m_strip->entries().isEmpty();
    // An empty ticker shrinks to zero height while the host itself is not hidden; the strip inside
    // it is.
    setFixedHeight(any ? 38 : 0);
    m_strip->setVisible(any);
    // Has to follow setEntries(), because it reads the strip's entries.
    applyStop();
}

// The button needs both conditions: a sound playing while the ticker is empty does not show it.
void AlertHost::applyStop()
{
    m_stop->setVisible(!m_strip->entries().isEmpty() && m_player.playing().value());
}

void AlertHost::activateEntry(int index)
{
    const QList<FiredAlertNotice> &notices = m_controller->notices();
    if (index < 0)
        return;
    // Indexes below the notice count are price alerts. The return stands outside the inner test,
    // so without an openInMyChart link the click does nothing instead of falling through to the
    // announcements.
    if (index < notices.size()) {
        if (alertLinks().openInMyChart)
            alertLinks().openInMyChart(notices.at(index).alert.symbol(), QString());
        return;
    }
    // Shifts the index past the notices: with 2 notices, entry 3 is announcement 1.
    openAnnouncement(int(index - notices.size()));
}

void AlertHost::openAnnouncement(int index)
{
    const QList<QJsonObject> items = m_controller->showableAnnouncements();
    // The list is fetched anew at the click and may differ from the one last rendered, hence the
    // range check.
    if (index >= 0 && index < items.size())
        openAnnouncementLink(m_services, items.at(index));
}

// Returns true once a page is pushed or a section opened, and false without a navigator or for a
// kind that has no page. Each page factory in AlertLinks may be unset; a placeholder page with the
// same title then takes its place.
bool openAnnouncementLink(AppServices &services, const QJsonObject &item)
{
    if (!Navigator::current())
        return false;
    const AppLocalizations &language = AppLocalizations::current();
    const AlertLinks &links = alertLinks();
    QWidget *page = nullptr;
    switch (announcementKind(item)) {
    case AnnouncementKind::marketCollapse: {
        const QString table = u"market_collapse_states"_s;
        // The English name serves both as the fallback handed to tableLabel and as the title when
        // no tableLabel is set.
        const QString title = links.tableLabel ? links.tableLabel(table, u"Market Collapse States"_s)
                                               : u"Market Collapse States"_s;
        page = links.makeDataTableView ? links.makeDataTableView(services, table, title, QString(), QString())
                                       : placeholderPage(title);
        break;
    }
    case AnnouncementKind::strategyMega: {
        const QString title = tickerText::scannerSignalsTitle(language);
        page = links.makeDataTableView
                   ? links.makeDataTableView(services, u"scanner_signals"_s, title, u"symbol"_s, tickerPairText(item))
                   : placeholderPage(title);
        break;
    }
    case AnnouncementKind::registrationReview: {
        // Missing members do no harm here: an absent message_params reads as an empty object and
        // an absent account_email as an empty string, which is passed on as it is.
        const QString email = item.value(u"message_params"_s).toObject().value(u"account_email"_s).toString();
        page = links.makeUsersAdmin ? links.makeUsersAdmin(services, email)
                                    : placeholderPage(tickerText::usersTitle(language));
        break;
    }
    case AnnouncementKind::earlySignal:
        // The page factory has first choice. Only without it is the section opened, which pushes
        // no page and so returns here; with neither link set, the placeholder follows.
        if (!links.makeMarketConfirmation && links.openSection) {
            links.openSection(u"market_confirmation"_s, tickerPairText(item));
            return true;
        }
        page = links.makeMarketConfirmation ? links.makeMarketConfirmation(services, tickerPairText(item))
                                            : placeholderPage(tickerText::marketConfirmationTitle(language));
        break;
    default:
        return false;
    }
    // Every case that gets here has assigned page; the default case and the section case have
    // already returned.
    Navigator::current()->push(page);
    return true;
}

void AlertHost::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The entries hold finished texts and colours, so a new language or style needs them built
    // again.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::LanguageChange)
        render();
}

void AlertHost::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Hands over the range as it stands when the host appears, besides the updates that
    // rangeChanged brings.
    m_controller->setScrollRange(m_strip->maximumOffset());
}

} // namespace vantorel
