/*
 * Lays out the Market Brief and passes the controller's state and the user's price alerts on to
 * its cards. The widgets are created once in the constructor; later changes only feed them new
 * inputs, show or hide them, or move them between one and two columns. A change of the controller
 * runs render(), which updates everything and raises the revision, while a change of the alert
 * service runs renderLive(), which refreshes just the cards that use alerts or prices. User
 * actions leave through the callbacks in MarketBriefActions, and their results come back as a
 * changed controller state.
 */
#include "alerts/brief/market_brief.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "alerts/brief/brief_market_card.h"
#include "alerts/brief/brief_texts.h"
#include "alerts/brief/market_brief_controller.h"
#include "alerts/brief/market_brief_values.h"
#include "alerts/brief/recent_alerts_card.h"
#include "alerts/brief/since_last_visit_card.h"
#include "alerts/brief/where_to_look_next.h"
#include "alerts/brief/your_coin_card.h"
#include "alerts/price_alert_service.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/centered_flow_layout.h"
#include "foundation/widgets/enter_tool_button.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/keyed_slot.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Grey blocks shown in place of the cards during the first load. The box has no parent yet, so the
// caller has to give it one.
QWidget *skeleton()
{
    const ThemeTokens &theme = appliedTheme();
    QColor fill = theme.surfaceContainerHighest;
    fill.setAlphaF(0.7);
    auto *box = new QWidget();
    box->setObjectName(u"market-brief-skeleton"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Three blocks of fixed height; with the 12 px gaps between them the placeholder takes 92 +
    // 210 + 160 + 24 = 486 px.
    for (int height : {92, 210, 160}) {
        auto *block = new QFrame(box);
        block->setFixedHeight(height);
        block->setStyleSheet(u"background-color: rgba(%1, %2, %3, %4); border-radius: 14px;"_s.arg(fill.red())
                                 .arg(fill.green())
                                 .arg(fill.blue())
                                 .arg(fill.alphaF()));
        column->addWidget(block);
    }
    return box;
}
} // namespace

// The controller, service and session are kept as references and have to outlive this widget; the
// actions and the kit are moved in and owned here.
MarketBrief::MarketBrief(MarketBriefController &controller, PriceAlertService &service, SessionStore &session,
                         MarketBriefActions actions, MarketBriefKit kit, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_service(service)
    , m_session(session)
    , m_actions(std::move(actions))
    , m_kit(std::move(kit))
{
    setObjectName(u"market-brief"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new KeyedSlot(this);
    column->addWidget(m_header);
    column->addSpacing(12);
    m_skeleton = skeleton();
    m_skeleton->setParent(this);
    column->addWidget(m_skeleton);
    m_banner = buildBanner();
    m_banner->setParent(this);
    column->addWidget(m_banner);
    m_body = new QWidget(this);
    m_body->setObjectName(u"market-brief-body"_s);
    column->addWidget(m_body);

    // Shared by the cards that can open a panel. Each action is tested before use because calling
    // an empty std::function throws, so the owner may leave out actions it does not support.
    const auto open = [this](const QString &panel, const QString &symbol) {
        if (m_actions.openPanel)
            m_actions.openPanel(panel, symbol);
    };
    m_market = new BriefMarketCard(m_service, [this] {
        if (m_actions.exploreBreadth)
            m_actions.exploreBreadth();
    }, m_body);
    // loadCandles is passed on as it is, without the emptiness test that wraps the other actions
    // here.
    m_yourCoin = new YourCoinCard(m_service, m_kit, m_actions.loadCandles, open, m_body);
    m_since = new SinceLastVisitCard([this](int minutes) {
        if (m_actions.openRecentAlerts)
            m_actions.openRecentAlerts(minutes);
    }, m_body);
    m_lookNext = new WhereToLookNext(m_kit, open, m_body);
    m_alerts = new RecentAlertsCard([this](int minutes) {
        if (m_actions.chooseWindow)
            m_actions.chooseWindow(minutes);
    }, [this] {
        if (m_actions.viewAllAlerts)
            m_actions.viewAllAlerts();
    }, m_body);
    auto *disclaimer = briefMutedLine(briefText::disclaimer(), m_body);
    disclaimer->setObjectName(u"market-brief-disclaimer"_s);
    QFont small = disclaimer->font();
    // Scaled from the muted line's own font rather than set to a fixed size: 10 pt becomes 8.5 pt.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    disclaimer->setFont(small);
    m_disclaimer = disclaimer;

    // Two slots on purpose: the service notifies on live prices, and a full render() for each of
    // those would raise the revision and feed the ranking and announcements again for nothing.
    connect(&m_controller, &MarketBriefController::changed, this, &MarketBrief::render);
    connect(&m_service, &PriceAlertService::changed, this, &MarketBrief::renderLive);
    // The cards exist by now, as arrange() needs: it puts all of them into the layout. The first
    // render() then sets the visibility and the inputs.
    arrange();
    render();
}

MarketBrief::~MarketBrief() = default;

void MarketBrief::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Places the existing cards in one or two columns according to the width. The cards themselves are
// never rebuilt here, so they keep their content and state.
void MarketBrief::arrange()
{
    const int columns = width() >= kTwoColumnWidth ? 2 : 1;
    // Runs on each resize but rebuilds only when the limit is crossed: 1099 to 1100 px does, 1100
    // to 1500 px does not. m_arrangedColumns starts at 0, which equals neither result, so the
    // first call always goes through.
    if (columns == m_arrangedColumns)
        return;
    m_arrangedColumns = columns;
    // A widget holds one layout at a time, so the old one has to go before the new one is
    // installed. Deleting it also removes its nested columns but not the cards, which are children
    // of m_body. On the first call the pointer is null and delete does nothing.
    delete m_body->layout();
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const auto stack = [](std::initializer_list<QWidget *> widgets) {
        auto *column = new QVBoxLayout();
        column->setSpacing(12);
        for (QWidget *widget : widgets)
            column->addWidget(widget);
        // The stretch takes up spare height, so the cards of the shorter column stay at the top
        // instead of being pulled apart.
        column->addStretch(1);
        return column;
    };
    if (columns == 2) {
        // The stretch factors share the width 3 to 2 as far as the cards' minimum sizes allow:
        // 1100 px less the 12 px gap gives about 653 and 435 px.
        row->addLayout(stack({m_market, m_lookNext, m_disclaimer}), 3);
        row->addLayout(stack({m_yourCoin, m_since, m_alerts}), 2);
    } else {
        // In one column the user's coin and the news since the last visit move up, ahead of the
        // long ranking, rather than the two columns being stacked one after the other.
        row->addLayout(stack({m_market, m_yourCoin, m_since, m_lookNext, m_alerts, m_disclaimer}), 1);
    }
}

// Called once by the constructor; after that render() only shows or hides the banner.
QWidget *MarketBrief::buildBanner()
{
    const ThemeTokens &theme = appliedTheme();
    auto *banner = new QFrame();
    banner->setObjectName(u"market-brief-error"_s);
    // The background is bound to the object name because QLabel is itself a QFrame: a plain QFrame
    // rule would also give the labels inside a rounded box of their own.
    banner->setStyleSheet(u"QFrame#market-brief-error { background-color: %1; border-radius: 12px; }"
                          u"QFrame#market-brief-error QLabel { color: %2; }"_s.arg(theme.errorContainer.name(),
                                                                                    theme.onErrorContainer.name()));
    auto *outer = new QVBoxLayout(banner);
    outer->setContentsMargins(0, 0, 0, 12);
    auto *inner = new QWidget(banner);
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto *icon = new QLabel(u"☁"_s, inner);
    row->addWidget(icon);
    auto *text = new QLabel(briefText::failure(), inner);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    row->addWidget(text, 1);
    auto *retry = new QPushButton(briefText::retry(), inner);
    retry->setObjectName(u"market-brief-retry"_s);
    retry->setProperty("role", u"text"_s);
    // Retry runs the same action as the refresh button in the header.
    connect(retry, &QPushButton::clicked, this, [this] {
        if (m_actions.refresh)
            m_actions.refresh();
    });
    row->addWidget(retry);
    outer->addWidget(inner);
    return banner;
}

// Builds a complete new header from the current state; render() passes it to m_header as the
// builder. Whatever is read here that can change also has to be part of the key in render().
QWidget *MarketBrief::buildHeader()
{
    const ThemeTokens &theme = appliedTheme();
    const MarketBriefState &state = m_controller.state();
    auto *header = new QWidget();
    header->setObjectName(u"market-brief-header"_s);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *top = new QHBoxLayout();
    auto *titles = new QVBoxLayout();
    titles->setSpacing(4);
    auto *title = new QLabel(briefText::title(), header);
    title->setObjectName(u"market-brief-title"_s);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    title->setFont(big);
    titles->addWidget(title);
    titles->addWidget(briefMutedLine(briefText::subtitle(), header));
    top->addLayout(titles, 1);
    // The kit may lack this function, and the function may return null; in both cases the header
    // simply has no guide.
    if (m_kit.guideButton) {
        // The "How to read" guide of the brief.
        if (QWidget *guide = m_kit.guideButton(u"market-brief"_s, briefText::title())) {
            guide->setParent(header);
            top->addWidget(guide, 0, Qt::AlignTop);
        }
    }
    // The spinner takes the button's place while a refresh runs, so the header cannot start a
    // second one.
    if (state.refreshing) {
        auto *spinner = new BusyIndicator(18, 2, header);
        spinner->setObjectName(u"market-brief-refreshing"_s);
        top->addWidget(spinner, 0, Qt::AlignTop);
    } else {
        auto *refresh = new EnterToolButton(header);
        refresh->setObjectName(u"market-brief-refresh"_s);
        refresh->setProperty("role", u"icon"_s);
        refresh->setIcon(glyphIcon(Glyph::Refresh, theme.onSurface));
        refresh->setIconSize(QSize(20, 20));
        refresh->setToolTip(briefText::refresh());
        refresh->setAccessibleName(briefText::refresh());
        connect(refresh, &QToolButton::clicked, this, [this] {
            if (m_actions.refresh)
                m_actions.refresh();
        });
        top->addWidget(refresh, 0, Qt::AlignTop);
    }
    column->addLayout(top);

    const QStringList options = briefTimeframeOptions(state.marketPulse);
    const QString freshness = briefFreshnessText(state.coinStatus, state.marketPulse);
    // One timeframe alone offers no choice, so the segments need at least two. Without them and
    // without a freshness text the whole row is left out and takes no space.
    if (options.size() >= 2 || !freshness.isEmpty()) {
        auto *row = new QWidget(header);
        auto *flow = new CenteredFlowLayout(row, 12, 8);
        if (options.size() >= 2) {
            auto *segments = new QWidget(row);
            segments->setObjectName(u"market-brief-timeframe"_s);
            segments->setAccessibleName(briefText::timeframe());
            auto *line = new QHBoxLayout(segments);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(0);
            for (qsizetype i = 0; i < options.size(); ++i) {
                const QString option = options[i];
                auto *segment = new QPushButton(option, segments);
                segment->setObjectName(u"market-brief-timeframe:"_s + option);
                segment->setCheckable(true);
                // While the brief's timeframe is not offered no segment is chosen: the data shown
                // is still of that timeframe, so marking another would misname it.
                segment->setChecked(option == state.timeframe);
                // Only the outer corners are round, so the segments read as one control. With
                // three options the left and right radii are 8/0, 0/0 and 0/8 px; a single button
                // would get both, but that case is excluded above.
                const QString left = i == 0 ? u"8px"_s : u"0px"_s;
                const QString right = i == options.size() - 1 ? u"8px"_s : u"0px"_s;
                segment->setStyleSheet(
                    u"QPushButton { border-radius: 0px; border-top-left-radius: %1; border-bottom-left-radius: %1;"
                    u" border-top-right-radius: %2; border-bottom-right-radius: %2; padding: 4px 14px; }"
                    u"QPushButton:checked { background-color: %3; color: %4; }"_s.arg(
                        left, right, theme.secondaryContainer.name(), theme.onSecondaryContainer.name()));
                // A checkable button has already toggled itself when clicked arrives, which is why
                // its state has to be put back. The option is captured by value since the list it
                // comes from is local to buildHeader().
                connect(segment, &QPushButton::clicked, this, [this, segment, option] {
                    // The control keeps no choice of its own; the next render shows the brief's.
                    segment->setChecked(option == m_controller.timeframe());
                    // Comes after the segment has been restored: choosing a timeframe can change
                    // the controller and lead to render(), which may replace the header that holds
                    // this segment.
                    if (m_actions.chooseTimeframe)
                        m_actions.chooseTimeframe(option);
                });
                line->addWidget(segment);
            }
            flow->addWidget(segments);
        }
        if (!freshness.isEmpty() && m_kit.metaChip) {
            if (QWidget *chip = m_kit.metaChip(QString(), freshness)) {
                chip->setParent(row);
                chip->setObjectName(u"market-brief-freshness"_s);
                flow->addWidget(chip);
            }
        }
        column->addWidget(row);
    }
    return header;
}

// Feeds the header and the cards from the controller's state and decides which of skeleton, banner
// and body are visible.
void MarketBrief::render()
{
    ++m_renders;
    // Passed to the cards along with their inputs. renderLive() sends the same number again, so a
    // card can tell new brief data from a mere price change.
    ++m_revision;
    const MarketBriefState &state = m_controller.state();
    // Joins what buildHeader() depends on: timeframe, options, freshness, refresh state, language
    // and theme mode. Timeframe 1h with the options 1h and 4h starts the key "1h|1h,4h|". A value
    // used in the header but missing here could change without the header following.
    const QString headerKey = QStringList{state.timeframe,
                                          briefTimeframeOptions(state.marketPulse).join(u','),
                                          briefFreshnessText(state.coinStatus, state.marketPulse),
                                          state.refreshing ? u"r"_s : u"-"_s,
                                          appLanguageLocaleName(currentAppLanguage()),
                                          QString::number(int(appliedTheme().mode))}
                                  .join(u'|');
    m_header->setContent(headerKey, [this] { return buildHeader(); });
    // Either of the two data sets is enough to show the cards. The skeleton therefore appears only
    // on a load with nothing to show; a later load leaves the old data in place.
    const bool hasData = state.marketPulse || state.coinStatus;
    const bool placeholder = state.loading && !hasData;
    m_skeleton->setVisible(placeholder);
    // An error is held back while the skeleton is up. Once loading has ended, or when data is
    // present, it appears above the body.
    m_banner->setVisible(!placeholder && state.error && !state.error->isEmpty());
    m_body->setVisible(!placeholder);
    // The body is hidden, so its cards are not fed and keep their previous inputs.
    if (placeholder)
        return;
    const QList<QJsonObject> rows = briefCoinRows(state.coinStatus);
    const QList<PriceAlert> &alerts = m_service.alerts();
    m_market->setInputs(state.marketPulse, state.timeframe, state.price, m_revision);
    m_yourCoin->setInputs(rows, state.timeframe, alerts, state.coinStatusGeneration, m_revision);
    // Without a known last visit there is nothing to compare with, so the card is hidden and gets
    // no inputs.
    m_since->setVisible(state.lastVisit.has_value());
    if (state.lastVisit)
        m_since->setInputs(*state.lastVisit, state.sinceItems, alerts, m_session.timezone(), m_revision);
    // Staleness goes in separately from the rows, so the card can withhold the sides of old
    // readings instead of ranking them.
    m_lookNext->setInputs(rows, briefStale(state.coinStatus), state.timeframe, briefTopLimit(state.coinStatus));
    m_alerts->setInputs(state.announcements, state.alertWindowMinutes);
}

// The short path for price and alert changes. It leaves the header, the ranking, the recent alerts
// and all visibility as the last render() set them.
void MarketBrief::renderLive()
{
    const MarketBriefState &state = m_controller.state();
    // The same condition as placeholder in render() and to be kept equal to it. The return before
    // the counter below means the call is counted once, inside render().
    if (state.loading && !state.marketPulse && !state.coinStatus) {
        render();
        return;
    }
    ++m_renders;
    const QList<PriceAlert> &alerts = m_service.alerts();
    // m_revision is not raised here, since only prices or alerts have changed and the brief's data
    // is the same.
    m_market->setInputs(state.marketPulse, state.timeframe, state.price, m_revision);
    m_yourCoin->setInputs(briefCoinRows(state.coinStatus), state.timeframe, alerts, state.coinStatusGeneration,
                          m_revision);
    // Updates the card's inputs only; whether it is visible follows from lastVisit and is settled
    // in render().
    if (state.lastVisit)
        m_since->setInputs(*state.lastVisit, state.sinceItems, alerts, m_session.timezone(), m_revision);
}

} // namespace vantorel
