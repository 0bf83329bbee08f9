// Do Vuvov's toolbar from the state, its bell and More menu, and what a pick in it saves.
#include "chart/my_chart_screen.h"

#include <cmath>

#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "alerts/price_alert_service.h"
#include "alerts/price_alert_sheet.h"
#include "chart/candles/chart_timeframes.h"
#include "chart/chart_texts.h"
#include "chart/chart_toolbar.h"
#include "chart/forecast/chart_forecast_strip.h"
#include "chart/indicators/indicator_selection.h"
#include "foundation/app_services.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/enter_tool_button.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Enabled alerts of the symbol; 0 without one.
int enabledAlertCount(const QString &symbol)
{
    if (symbol.isEmpty())
        return 0;
    int count = 0;
    for (const PriceAlert &alert : PriceAlertService::instance().alertsForSymbol(symbol))
        count += alert.enabled() ? 1 : 0;
    return count;
}

} // namespace

void MyChartScreen::buildToolbar()
{
    // Can run again and again: the strip and toolbar are made once, then a new model is set only
    // when the key built from its inputs has changed. That spares the chips, bell and menu a
    // needless rebuild.
    const MyChartScreenState &s = *m_state;
    const CandlePayload &payload = s.candlePayload();
    // Without a payload (a failed load) the choices are the state's, so they stay usable.
    QString symbol = s.chartSymbol().value_or(QString());
    QStringList symbols = s.offeredSymbols();
    QStringList timeframes = s.offeredTimeframes();
    std::optional<QString> lastUpdated;
    if (payload) {
        // The symbol is replaced only by a string, but both lists are taken from the payload as
        // soon as there is one, even if that leaves them empty.
        if (payload->value(u"symbol"_s).isString())
            symbol = payload->value(u"symbol"_s).toString();
        symbols = readTextList(payload->value(u"available_symbols"_s));
        timeframes = readTextList(payload->value(u"available_timeframes"_s));
        const QJsonValue stamp = payload->value(u"last_updated"_s);
        if (stamp.isString() && !stamp.toString().isEmpty())
            lastUpdated = stamp.toString();
    }
    // The strip comes first because the toolbar takes it in its constructor. Both are children of
    // m_body.
    if (!m_toolbar) {
        m_forecast = new ChartForecastStrip(
            ForecastStripController::Inputs{.session = &m_services.session, .publicLive = m_inputs.publicLive}, m_body);
        // Later, never from inside the build that set the symbol.
        connect(
            m_forecast, &ChartForecastStrip::presenceChanged, this,
            [this] {
                // The key says nothing of the strip's presence, so the next build would find it
                // unchanged and stop early. A built key contains separators and can't equal the
                // empty text, which forces a new model.
                m_toolbarKey.clear();
                render();
            },
            Qt::QueuedConnection);
        m_toolbar = new ChartToolbar(m_forecast, m_body);
    }
    // Every build: the strip decides itself whether its coin is due again.
    m_forecast->setSymbol(symbol.isEmpty() ? std::nullopt : std::optional<QString>(symbol));
    // Signing out takes the tour away with the bell.
    const bool tour = s.tourVisible() && s.isSignedIn() && !m_inputs.publicLive;
    // Holds what the chips, bell and tour depend on. For example
    // "BTC|1h|BTC,ETH|1h,4h|0|#112233|2|s|-" is BTC on 1h with two symbols and two timeframes,
    // language 0, that primary colour, two enabled alerts, signed in and no tour. Something new
    // shown by the model must be added here, or it stays stale until another part changes.
    const QString key = symbol + u'|' + s.chartTimeframe().value_or(QString()) + u'|' + symbols.join(u',') + u'|' +
                        timeframes.join(u',') + u'|' + QString::number(static_cast<int>(currentAppLanguage())) + u'|' +
                        appliedTheme().primary.name() + u'|' + QString::number(enabledAlertCount(symbol)) +
                        (s.isSignedIn() ? u"|s"_s : u"|-"_s) + (tour ? u"|t"_s : u"|-"_s);
    // The refresh time is left out of the key, as it can change with each payload; it is passed on
    // here without a rebuild.
    if (key == m_toolbarKey) {
        m_toolbar->setLastRefreshed(lastUpdated);
        return;
    }
    m_toolbarKey = key;
    // The model's callbacks are kept by the toolbar, so each one checks that the screen still
    // exists before using it.
    QPointer self(this);
    ChartToolbarModel model;
    model.symbol = symbol;
    model.symbols = symbols;
    model.timeframes = timeframes;
    // Comes from the state, unlike the symbol, which the payload may override.
    model.timeframe = s.chartTimeframe();
    model.lastUpdated = lastUpdated;
    model.tourVisible = tour;
    model.onSymbol = [self](const QString &value) {
        if (self)
            self->pickSymbol(value);
    };
    model.onTimeframe = [self](const QString &value) {
        if (self)
            self->pickTimeframe(value);
    };
    model.onDismissTour = [self] {
        if (self)
            self->m_state->dismissTour();
    };
    // The symbol is captured by value, so a bell keeps the symbol it was built for. A changed
    // symbol changes the key and so brings a new factory.
    model.makeAlertButton = [self, symbol](QWidget *parent) -> QWidget * {
        return self ? self->buildAlertButton(symbol, parent) : nullptr;
    };
    model.makeMoreButton = [self](QWidget *parent) -> QWidget * {
        return self ? self->buildMoreButton(parent) : nullptr;
    };
    m_toolbar->setModel(std::move(model));
    m_toolbar->show();
    // The toolbar is made after the column: Tab reaches its chips before the readout toggle.
    QWidget *last = nullptr;
    // Each child that accepts Tab replaces the one before, leaving the last in findChildren order.
    // With none, the tab order is left alone.
    for (QWidget *child : m_toolbar->findChildren<QWidget *>()) {
        if (child->focusPolicy() & Qt::TabFocus)
            last = child;
    }
    if (last)
        QWidget::setTabOrder(last, m_readoutToggle);
}

QWidget *MyChartScreen::buildAlertButton(const QString &symbol, QWidget *parent)
{
    // Public and signed-out charts have no bell, so the toolbar must be ready for a null widget.
    if (m_inputs.publicLive || !m_state->isSignedIn())
        return nullptr;
    const int count = enabledAlertCount(symbol);
    const ThemeTokens &theme = appliedTheme();
    auto *bell = new EnterToolButton(parent);
    bell->setObjectName(u"price-chart-alerts"_s);
    bell->setAutoRaise(true);
    bell->setFixedSize(40, 40);
    bell->setIconSize(QSize(22, 22));
    bell->setFocusPolicy(Qt::StrongFocus);
    bell->setIcon(glyphIcon(count > 0 ? Glyph::NotificationsActive : Glyph::NotificationsNone,
                            count > 0 ? theme.primary : theme.onSurfaceVariant));
    bell->setToolTip(chartText::priceAlerts());
    bell->setAccessibleName(chartText::priceAlerts());
    // Made even for a count of 0 and then hidden. A changed count changes the toolbar key, so the
    // number is refreshed by building a new bell, not by updating this label.
    auto *badge = new QLabel(QString::number(count), bell);
    badge->setObjectName(u"price-chart-alerts-badge"_s);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(u"background:%1;color:%2;border-radius:7px;font-size:10px;font-weight:600;padding:0 3px;"_s.arg(
        theme.error.name(), theme.onError.name()));
    // The size must be settled before the move, which reads the width. The badge then ends 2 px
    // from the bell's right edge: at the minimum width of 14 it starts at x = 40 - 14 - 2 = 24, at
    // a width of 20 it starts at 18.
    badge->adjustSize();
    badge->setMinimumWidth(14);
    badge->move(40 - badge->width() - 2, 2);
    badge->setVisible(count > 0);
    QPointer self(this);
    connect(bell, &QToolButton::clicked, this, [self, symbol] {
        // With no symbol chosen the bell shows but a click does nothing.
        if (self && !symbol.isEmpty())
            self->openPriceAlerts(symbol);
    });
    return bell;
}

void MyChartScreen::openPriceAlerts(const QString &symbol)
{
    // The editor opens at the last close when the newest row holds one.
    std::optional<double> price;
    const std::vector<double> &closes = m_state->candles().columns().close;
    // An unreadable close reads as 0, which is no price.
    if (!closes.empty() && std::isfinite(closes.back()) && closes.back() != 0)
        price = closes.back();
    // The sheet is created only when there is a navigator to push it on. An empty price means that
    // no usable close was found.
    if (Navigator *navigator = Navigator::current())
        navigator->push(new PriceAlertSheet(PriceAlertService::instance(), symbol, price));
}

QWidget *MyChartScreen::buildMoreButton(QWidget *parent)
{
    auto *more = new EnterToolButton(parent);
    more->setObjectName(u"price-chart-more"_s);
    more->setAutoRaise(true);
    more->setFixedSize(40, 40);
    more->setIconSize(QSize(22, 22));
    more->setFocusPolicy(Qt::StrongFocus);
    more->setIcon(glyphIcon(Glyph::MoreHoriz, appliedTheme().onSurfaceVariant));
    more->setToolTip(chartText::more());
    more->setAccessibleName(chartText::more());
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(u"QToolButton::menu-indicator { image: none; width: 0; }"_s);
    // setMenu() does not take ownership, so the button is made the menu's parent and they are
    // deleted together.
    auto *menu = new QMenu(more);
    menu->setObjectName(u"price-chart-more-menu"_s);
    // The entries are made as the menu opens: "Edit panels" only while a sub-panel shows.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // Removes the entries of the previous opening; without it they would pile up each time the
        // menu opens.
        menu->clear();
        if (!m_panelLayout.isEmpty()) {
            QAction *edit = menu->addAction(chartText::editPanels());
            edit->setObjectName(u"price-chart-more:edit-panels"_s);
            connect(edit, &QAction::triggered, this, [this] {
                // Editing starts with no panel focused, and both members are set before the render
                // that reads the new mode.
                m_panelEditMode = true;
                m_focusedPanel.reset();
                render();
            });
        }
        QAction *shareAction = menu->addAction(chartText::share());
        shareAction->setObjectName(u"price-chart-more:share"_s);
        connect(shareAction, &QAction::triggered, this, [this] {
            // Letting go of the task does not stop the coroutine, which runs on by itself and
            // reports its own failures.
            auto sharing = shareChartImage();
            Q_UNUSED(sharing);
        });
        QAction *copy = menu->addAction(chartText::copyImage());
        copy->setObjectName(u"price-chart-more:copy-image"_s);
        connect(copy, &QAction::triggered, this, &MyChartScreen::copyChartImage);
    });
    more->setMenu(menu);
    return more;
}

void MyChartScreen::pickSymbol(const QString &symbol)
{
    // The state changes first, because savePreferences() reads the choice back from it; the other
    // order would save the previous symbol.
    m_state->selectChartSymbol(symbol);
    savePreferences();
}

void MyChartScreen::pickTimeframe(const QString &timeframe)
{
    // Selected before saving for the same reason as in pickSymbol().
    m_state->selectChartTimeframe(timeframe);
    savePreferences();
}

void MyChartScreen::savePreferences()
{
    // Both values are copied on each save, so picking a symbol also stores the current timeframe.
    m_selection->setSymbol(m_state->chartSymbol());
    m_selection->setTimeframe(m_state->chartTimeframe());
    m_selection->saveMyChartPreferences();
}

} // namespace vantorel
