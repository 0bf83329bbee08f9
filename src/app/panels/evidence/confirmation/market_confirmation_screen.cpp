/*
 * Builds a full page around one confirmation panel and turns the title bar's Refresh into a reload
 * of it. A press raises a counter and hands it to the panel, while a one-shot timer swaps the
 * button for a spinner for a fixed time. The spinner follows that timer and not the request, so it
 * may vanish before the new rows arrive. The starting filter is fixed when the page is built.
 */
#include "panels/evidence/confirmation/market_confirmation_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/app_services.h"
#include "foundation/session/activity_tracker.h"
#include "foundation/settings/preferences_store.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/screen_title_bar.h"
#include "panels/evidence/confirmation/confirmation_texts.h"
#include "panels/evidence/confirmation/market_confirmation_panel.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A card 8 from the edges, on the surface the panel's cards stand out from.
class PanelCard final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A pen 1 wide is centred on its path, so the half-pixel inset keeps the whole border
        // inside the widget: at width 100 the path runs from 0.5 to 99.5 and the stroke covers 0
        // to 100.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(appliedTheme().outlineVariant, 1));
        p.setBrush(appliedTheme().surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};
} // namespace

// The state keeps the address of the session inside services, so services has to outlive this
// page.
MarketConfirmationScreen::MarketConfirmationScreen(AppServices &services, const QString &symbol, QWidget *parent)
    : MarketConfirmationScreen(MarketConfirmationState::Inputs{.session = &services.session,
                                                               .preferences = &PreferencesStore::shared(),
                                                               .activity = &ActivityTracker::instance()},
                               symbol, parent)
{
}

MarketConfirmationScreen::MarketConfirmationScreen(MarketConfirmationState::Inputs stateInputs,
                                                   const QString &symbol, QWidget *parent)
    : QWidget(parent)
    , m_settle(new QTimer(this))
{
    setObjectName(u"market-confirmation-screen"_s);
    m_settle->setSingleShot(true);
    m_settle->setInterval(kRefreshSpinMs);
    connect(m_settle, &QTimer::timeout, this, &MarketConfirmationScreen::onRefreshSettled);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *bar = new ScreenTitleBar(this, this);
    bar->setObjectName(u"market-confirmation-screen-title-bar"_s);
    bar->setTitle(confirmationText::title());
    m_refresh = bar->addRefreshButton(u"market-confirmation-screen-refresh"_s, [this] { refreshConfirmationScreen(); });
    m_refresh->setToolTip(confirmationText::refresh());
    m_spinner = new BusyIndicator(20, 2, bar);
    m_spinner->setObjectName(u"market-confirmation-screen-spinner"_s);
    // Shares the bar's layout with the button, so showRefreshing() can show one where the other
    // was.
    bar->layout()->addWidget(m_spinner);
    m_spinner->hide();
    outer->addWidget(bar);

    auto *card = new PanelCard(this);
    auto *inside = new QVBoxLayout(card);
    inside->setContentsMargins(0, 0, 0, 0);
    // Naming a view here makes the panel's state skip the view stored in the preferences, so this
    // page opens on the candidates whatever was last chosen elsewhere.
    PanelHostInputs inputs;
    inputs.reloadCounter = m_reloadCounter;
    inputs.fullScreen = true;
    inputs.confirmationFilter = MarketConfirmationFilter{.direction = u"ALL"_s,
                                                         .status = u"ALL"_s,
                                                         .symbol = symbol,
                                                         .minimumConfirmations = 3,
                                                         .sort = MarketConfirmationSort::symbol,
                                                         .view = MarketConfirmationView::candidates};
    m_panel = new MarketConfirmationPanel(std::move(stateInputs), inputs, card);
    inside->addWidget(m_panel);
    auto *margin = new QVBoxLayout();
    margin->setContentsMargins(8, 8, 8, 8);
    margin->addWidget(card);
    outer->addLayout(margin, 1);
}

void MarketConfirmationScreen::showRefreshing()
{
    m_refresh->setVisible(!m_refreshing);
    m_spinner->setVisible(m_refreshing);
}

void MarketConfirmationScreen::refreshConfirmationScreen()
{
    // Presses during the spin are dropped, so the counter rises at most once per spin.
    if (m_refreshing)
        return;
    m_refreshing = true;
    showRefreshing();
    // Raised before it is passed on, because the state loads only when the number differs from the
    // one it holds: it starts at 0, so the first press sends 1.
    m_panel->setReloadCounter(++m_reloadCounter);
    m_settle->start();
}

void MarketConfirmationScreen::onRefreshSettled()
{
    // Needed when this is called directly before the timeout; a timer left running would fire
    // later and could cut the next spin short.
    m_settle->stop();
    m_refreshing = false;
    showRefreshing();
}

} // namespace vantorel
