/*
 * Builds the Trend Tracker widgets once and then redraws them from the controller's fields. The
 * view switch, the refresh button and sparkline hovering call into the controller, whose changed
 * signal runs render() and whose hoverChanged signal runs only renderHover(). Each render measures
 * the window first, derives a style key from it, and then picks the loading, retry, summary or
 * coins page. Saved keys let the legend and the coin rows stay as they are when nothing in their
 * key has changed. The controller must exist before build(), which captures it, and is started by
 * the first show event, not by the constructor.
 */
#include "panels/trends/tracker/trend_tracker_panel.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "dashboard/hosting/panel_height.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "dashboard/panel_kit/ranked_summary.h"
#include "dashboard/panel_kit/view_switch.h"
#include "foundation/app_services.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/value_readers.h"
#include "foundation/navigation/navigator.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/trends/tracker/dialogs/forward_validation_dialog.h"
#include "panels/trends/tracker/dialogs/lifecycle_alerts_dialog.h"
#include "panels/trends/tracker/lifecycle_timeline_dialog.h"
#include "panels/trends/tracker/trend_coins_list.h"
#include "panels/trends/tracker/trend_row_card.h"
#include "panels/trends/tracker/trend_row_texts.h"
#include "panels/trends/tracker/trend_sparkline_geometry.h"
#include "panels/trends/tracker/trend_top_summary.h"
#include "panels/trends/tracker/trend_tracker_controls.h"
#include "panels/trends/tracker/trend_tracker_guide.h"
#include "panels/trends/tracker/trend_tracker_header.h"
#include "panels/trends/tracker/trend_tracker_texts.h"
#include "panels/trends/tracker/trend_tracker_tones.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kFullScreenInset = 12;
constexpr int kHeaderGap = 8;
constexpr int kCompactMinimum = 420;
constexpr int kMinimum = 380;
constexpr int kReserve = 58;
// The test is strict: a window 599 wide is compact and one 600 wide is not.
constexpr int kCompactWidth = 600;
constexpr int kLegendGap = 12;

// The page has no parent when it is returned; build() adds it to the stack, which takes ownership.
// The callback must be callable, since the click handler runs it without a check.
QWidget *retryPage(std::function<void()> retry)
{
    auto *page = new QWidget();
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    auto *icon = new QLabel(page);
    icon->setObjectName(u"trend-tracker-offline"_s);
    icon->setPixmap(glyphIcon(Glyph::Block, appliedTheme().onSurfaceVariant).pixmap(36, 36));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon, 0, Qt::AlignCenter);
    column->addSpacing(8);
    auto *button = new QPushButton(glyphIcon(Glyph::Refresh, appliedTheme().primary), trendText::retry(), page);
    button->setObjectName(u"trend-tracker-retry"_s);
    button->setFlat(true);
    QObject::connect(button, &QPushButton::clicked, button, [retry] { retry(); });
    column->addWidget(button, 0, Qt::AlignCenter);
    column->addStretch(1);
    return page;
}
} // namespace

// Passes on pointers to the session store and the shared preferences, not copies, so the
// AppServices object must outlive the panel.
TrendTrackerPanel::TrendTrackerPanel(AppServices &services, const PanelHostInputs &inputs, QWidget *parent)
    : TrendTrackerPanel(TrendTrackerController::Services{.session = &services.session,
                                                         .preferences = &PreferencesStore::shared(),
                                                         .pickCoin = {},
                                                         .api = ApiClient()},
                        inputs, parent)
{
}

// The session pointer is copied out in the initialiser list because the body then moves services
// away into the controller.
TrendTrackerPanel::TrendTrackerPanel(TrendTrackerController::Services services, const PanelHostInputs &inputs,
                                     QWidget *parent)
    : QWidget(parent)
    , m_inputs(inputs)
    , m_session(services.session)
{
    setObjectName(u"trend-tracker-panel"_s);
    m_controller = std::make_unique<TrendTrackerController>(std::move(services), inputs.reloadCounter,
                                                            inputs.onRefreshingChanged);
    // Comes after the controller is made, because build() reads its current view and captures its
    // address. The signals are connected afterwards, so they cannot reach render() while the
    // widget pointers are still null.
    build();
    connect(m_controller.get(), &TrendTrackerController::changed, this, &TrendTrackerPanel::render);
    connect(m_controller.get(), &TrendTrackerController::hoverChanged, this, &TrendTrackerPanel::renderHover);
    // Resizing within one layout does not redraw: going from 900 to 700 leaves compact() false,
    // while 610 to 590 turns it true.
    new WindowSizeWatch(this, [this] {
        if (compact() != m_compact)
            render();
    });
    render();
}

// The destructor body runs before the members are destroyed, so close() still finds the controller
// whole and the child widgets alive. QWidget deletes the remaining children later, when
// m_controller is already gone.
TrendTrackerPanel::~TrendTrackerPanel()
{
    m_controller->close();
}

bool TrendTrackerPanel::compact() const
{
    return windowLayoutSize(this).width() < kCompactWidth;
}

// Runs once, from the constructor, so the header and the margins are settled here by
// m_inputs.fullScreen. In full screen m_header stays null, which render() checks for.
void TrendTrackerPanel::build()
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    TrendTrackerController *c = m_controller.get();
    if (m_inputs.fullScreen) {
        column->setContentsMargins(kFullScreenInset, kFullScreenInset, kFullScreenInset, kFullScreenInset);
    } else {
        column->setContentsMargins(0, 0, 0, 0);
        // Turns null when the panel is destroyed, so a callback that captures it and is called
        // late does nothing.
        QPointer<TrendTrackerPanel> self(this);
        m_header = new TrendTrackerHeader(
            {.openGuide = [] { openTrendTrackerGuide(); },
             .openAlerts =
                 [self] {
                     // Unlike the validation dialog, this one needs a loaded payload as well as a
                     // session; before the first answer the callback does nothing.
                     if (self && self->m_session && self->m_controller->fields().payload)
                         openLifecycleAlerts(*self->m_controller, *self->m_session);
                 },
             .openValidation =
                 [self] {
                     if (self && self->m_session)
                         openForwardValidation(*self->m_session);
                 },
             .toggleLegend = [c] { c->toggleLegend(); },
             .openFullScreen = [self] {
                 if (self && self->m_inputs.onOpenFullScreen)
                     self->m_inputs.onOpenFullScreen(PanelStartState{});
             },
             .refresh = [c] { QCoro::Task<> load = c->loadTrendTracker(); }},
            this);
        column->addWidget(m_header);
        column->addSpacing(kHeaderGap);
    }
    m_card = new QFrame(this);
    m_card->setObjectName(u"trend-tracker-card"_s);
    // In full screen the card gets neither this role nor inner margins, since the outer layout
    // already insets it by 12 on each side.
    if (!m_inputs.fullScreen)
        m_card->setProperty("role", u"card"_s);
    auto *body = new QVBoxLayout(m_card);
    body->setContentsMargins(m_inputs.fullScreen ? QMargins() : QMargins(10, 10, 10, 10));
    body->setSpacing(8);
    // The ids are the texts that render() compares with f.view. If coins were renamed only here,
    // choosing it would show the Summary page.
    m_views = new ViewSwitch(u"trend-tracker-view-selector"_s,
                             {{u"summary"_s, Glyph::SummarizeOutlined, trendText::summary()},
                              {u"coins"_s, Glyph::TableChartOutlined, trendText::coins()}},
                             c->fields().view, [c](const QVariant &value) { c->chooseView(value.toString()); },
                             m_card);
    body->addWidget(m_views);
    m_controls = new TrendTrackerControls(*c, m_card);
    body->addWidget(m_controls);
    m_status = new PanelStatusBar(m_card);
    m_status->setObjectName(u"trend-tracker-status"_s);
    body->addWidget(m_status);
    auto *divider = new QFrame(m_card);
    divider->setFrameShape(QFrame::HLine);
    divider->setProperty("role", u"divider"_s);
    divider->setFixedHeight(1);
    body->addWidget(divider);
    // Pages are added in the order of the Page enum, because page() and render() cast between enum
    // and stack index: Loading is 0, Retry 1, Summary 2, Coins 3.
    m_pages = new QStackedWidget(m_card);
    auto *loading = new QWidget();
    auto *loadingColumn = new QVBoxLayout(loading);
    auto *ring = new BusyIndicator(28, 3, loading);
    ring->setObjectName(u"trend-tracker-loading"_s);
    loadingColumn->addWidget(ring, 0, Qt::AlignCenter);
    m_pages->addWidget(loading);
    // A QCoro coroutine starts running when it is called, so the load is under way even though the
    // task object is dropped at the end of the lambda.
    m_pages->addWidget(retryPage([c] { QCoro::Task<> load = c->loadTrendTracker(); }));
    m_summary = new RankedSummary(RankedSummarySpec{.id = u"trend-tracker"_s});
    m_pages->addWidget(m_summary);
    m_coins = new TrendCoinsList([c] { c->clearHover(); });
    m_pages->addWidget(m_coins);
    body->addWidget(m_pages, 1);
    column->addWidget(m_card, 1);
}

// Identifies the look that was drawn, so callers can tell by one comparison whether it is out of
// date. It reads m_compact, which must be set first. Theme mode 1, colour choice 0 and a compact
// window give a key that starts with 1-0- and ends with -1.
QString TrendTrackerPanel::styleKey() const
{
    return QString::number(int(appliedTheme().mode)) + u'-' + QString::number(int(MarketColors().choice())) + u'-'
           + appLanguageLocaleName(currentAppLanguage()) + u'-' + QString::number(int(m_compact));
}

TrendTrackerPanel::Page TrendTrackerPanel::page() const
{
    return Page(m_pages->currentIndex());
}

// Outside full screen the card has a fixed height, worked out again on each render because the
// host's height and the window width may both have changed. In full screen the layout's stretch
// sizes the card instead.
void TrendTrackerPanel::fitCard()
{
    if (m_inputs.fullScreen)
        return;
    const std::optional<int> available =
        m_inputs.panelHeight ? std::optional(int(*m_inputs.panelHeight)) : std::nullopt;
    m_card->setFixedHeight(fitPanelHeight(m_compact ? kCompactMinimum : kMinimum, available, kReserve,
                                          int(windowLayoutSize(this).width())));
}

// Rebuilds the legend only when a count or the style changes. With 12 rising, 5 falling and 3 flat
// the key is 12|5|3| followed by the style key, which belongs in it because colours and translated
// labels are fixed when the dots are made. Without a payload the three counts read 0.
void TrendTrackerPanel::renderLegend()
{
    const TrendTrackerFields &f = m_controller->fields();
    const auto count = [&f](const QString &key) {
        return f.payload ? QString::number(asIntOrZero(f.payload->value(key).toVariant())) : u"0"_s;
    };
    const QString rising = count(u"rising"_s);
    const QString falling = count(u"falling"_s);
    const QString flat = count(u"flat"_s);
    const QString key = rising + u'|' + falling + u'|' + flat + u'|' + m_styleKey;
    if (key == m_legendKey)
        return;
    m_legendKey = key;
    auto *legend = new QWidget();
    legend->setObjectName(u"trend-tracker-legend"_s);
    auto *row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kLegendGap);
    row->addWidget(legendDot(trendRisingColor(), trendText::bullish() + u' ' + rising, legend));
    row->addWidget(legendDot(trendFallingColor(), trendText::bearish() + u' ' + falling, legend));
    row->addWidget(legendDot(trendNeutralColor(), trendText::neutral() + u' ' + flat, legend));
    row->addStretch(1);
    m_status->setLegend(legend);
}

void TrendTrackerPanel::render()
{
    // The order matters: styleKey() reads m_compact, and the legend and row keys are made from
    // m_styleKey.
    m_compact = compact();
    m_styleKey = styleKey();
    TrendTrackerController &c = *m_controller;
    const TrendTrackerFields &f = c.fields();
    if (m_header) {
        // A payload without alert_settings gives an empty object, from which the alerts count as
        // off.
        const QJsonObject settings = f.payload ? f.payload->value(u"alert_settings"_s).toObject() : QJsonObject();
        m_header->setModel({.hasPayload = f.payload.has_value(),
                            .alertsEnabled = settings.value(u"enabled"_s).toBool(false),
                            .showLegend = f.showLegend,
                            .canOpenFullScreen = static_cast<bool>(m_inputs.onOpenFullScreen),
                            .loading = f.loading});
    }
    fitCard();
    const bool coins = f.view == u"coins";
    m_views->setCurrent(f.view);
    m_controls->setVisible(coins);
    if (coins)
        m_controls->render();
    renderLegend();
    m_status->setShowLegend(f.showLegend);
    m_status->setLastRefreshed(f.payload && f.payload->contains(u"last_updated"_s)
                                   ? std::optional(trendTextOf(f.payload->value(u"last_updated"_s)))
                                   : std::nullopt);
    // A first load has nothing to show and gets the loading page below; a reload keeps the old
    // data in view and is signalled here instead.
    m_status->setRefreshing(f.loading && f.payload.has_value());

    if (f.loading && !f.payload) {
        m_pages->setCurrentIndex(int(Page::Loading));
        return;
    }
    // A failed reload keeps the data already held; the retry page appears only when there is no
    // payload to fall back on.
    if (f.error && !f.payload) {
        m_pages->setCurrentIndex(int(Page::Retry));
        return;
    }
    const AppLocalizations &l = AppLocalizations::current();
    if (!coins) {
        m_summary->setSpec(buildTopTrendSummary(c, l));
        m_pages->setCurrentIndex(int(Page::Summary));
        return;
    }
    m_pages->setCurrentIndex(int(Page::Coins));
    const TrendRowFilters filters = c.filters();
    // This part covers what a row shows, and the filters added next cover which rows pass. Payload
    // generation 3 and a 6 hour window give 3|6| plus the style key, then for instance
    // |ALL|ALL|ALL|ALL|15 for changes within 15 minutes.
    const QString build = QString::number(c.payloadGeneration()) + u'|' + QString::number(f.windowHours) + u'|'
                          + m_styleKey;
    const QString rowsKey = build + u'|' + filters.symbol + u'|' + filters.direction + u'|' + filters.status + u'|'
                            + filters.lifecycle + u'|' + QString::number(filters.changedWithin);
    // The key is kept during a visit to Summary, so returning to unchanged coins stops here with
    // the rows still in place.
    if (rowsKey == m_rowsKey)
        return;
    m_rowsKey = rowsKey;
    QPointer<TrendTrackerPanel> self(this);
    TrendRowContext context{
        .windowHours = f.windowHours,
        .compact = m_compact,
        .openSymbol = [self](const QString &symbol) {
            if (self && self->m_inputs.onOpenScannerInsights)
                self->m_inputs.onOpenScannerInsights(symbol);
        },
        .openTimeline = [self](const QString &symbol) {
            if (self && self->m_session)
                openLifecycleTimeline(*self->m_session, symbol);
        },
        .sparkline = {.point = [self](TrendSparkline *s, QPoint local) {
                          if (self)
                              self->showSparklineHover(s, local);
                      },
                      .leave = [self](TrendSparkline *s) {
                          if (!self)
                              return;
                          if (auto *card = qobject_cast<TrendRowCard *>(s->parentWidget()))
                              self->m_controller->clearHover(card->symbol());
                      }}};
    m_coins->setEmptyText(trendText::noTrendHistory());
    m_coins->setRows(c.visibleRows(), build, context);
}

// Turns a pointer position inside a sparkline into a reading index and a place in the list's
// viewport, and gives both to the controller. Drawing is left to renderHover(), which answers
// hoverChanged.
void TrendTrackerPanel::showSparklineHover(TrendSparkline *sparkline, QPoint local)
{
    auto *card = qobject_cast<TrendRowCard *>(sparkline->parentWidget());
    if (!card)
        return;
    const QList<QJsonObject> &readings = card->readings();
    const std::optional<int> index = sparklineIndexAt(local.x(), sparkline->width(), readings.size());
    // With no index, or with the chart or list hidden, the present hover is left as it is.
    if (!index || !sparkline->isVisible() || !m_coins->viewport()->isVisible())
        return;
    // The sparkline and the viewport have different origins, so the point goes through global
    // coordinates.
    const QPointF position = m_coins->viewport()->mapFromGlobal(sparkline->mapToGlobal(QPointF(local)));
    m_controller->setHover(card->row(), card->symbol(), *index, position,
                           *index < readings.size() ? readings[*index] : QJsonObject());
}

// Kept apart from render() so that following the pointer does not refit the card or rebuild any
// key.
void TrendTrackerPanel::renderHover()
{
    m_coins->showHover(m_controller->hover(), m_compact);
}

void TrendTrackerPanel::setHostInputs(const PanelHostInputs &inputs)
{
    const int counter = inputs.reloadCounter;
    m_inputs = inputs;
    // Installed before the counter is passed on, so refreshing set off by the new counter is
    // reported to the new callback and not to the former one.
    m_controller->setRefreshingCallback(inputs.onRefreshingChanged);
    m_controller->setReloadCounter(counter);
    render();
}

void TrendTrackerPanel::setReloadCounter(int counter)
{
    m_inputs.reloadCounter = counter;
    m_controller->setReloadCounter(counter);
}

void TrendTrackerPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the widget is shown again, but start() is to run once. The
    // flag is set before the call, so a nested show event cannot start it twice.
    if (m_started)
        return;
    m_started = true;
    m_controller->start();
}

void TrendTrackerPanel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // m_styleKey holds the style of the last render, so a palette event that leaves the style
    // alone costs only the comparison.
    if (event->type() == QEvent::PaletteChange && m_styleKey != styleKey())
        render();
}

} // namespace vantorel
