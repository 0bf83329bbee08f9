// The Market Brief's hand-offs to the analysis sections.
#include "dashboard/page/dashboard_page_state.h"

#include "alerts/brief/market_brief_controller.h"

#include <QJsonDocument>

#include "dashboard/page/dashboard_requests.h"
#include "dashboard/page/dashboard_sections.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "dashboard/selection/scanner_symbol_selection.h"
#include "dashboard/selection/shared_symbol_selection.h"
#include "foundation/debug_log.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Device-wide on purpose: the scanner panel reads it without a user.
const QString kScannerPreferences = u"scanner_intelligence_preferences_v2"_s;
} // namespace

// Keeps the order in which the widgets were pinned. Overview and Me are dropped even when pinned,
// and another id stays only if it is among the visible sections or the visible internal ones: with
// overview, A and B pinned and B in neither list, the result is just A.
QStringList DashboardPageState::pinnedChips() const
{
    const QStringList internal = visibleInternalSectionList();
    QStringList chips;
    for (const QString &id : m_state.pinnedWidgets) {
        if (id == section::overview || id == section::me)
            continue;
        if (m_state.visibleSections.contains(id) || internal.contains(id))
            chips.append(id);
    }
    return chips;
}

// The key is scoped by the email, so each account keeps its own view; false means the value was
// not stored.
bool DashboardPageState::writePulseHeatmapView(const QString &email)
{
    return m_preferences.setString(scopedPreferenceKey(u"dashboard_market_pulse_view"_s, email), u"heatmap"_s);
}

// Stores the coin together with neutral filters, so that no direction, status, lifecycle or change
// window saved earlier stays in force beside it. The chain stops at the first failed write: false
// can therefore mean that some keys are already changed, as nothing is rolled back.
bool DashboardPageState::writeTrendTrackerCoin(const QString &email, const QString &coin)
{
    const auto key = [&email](const QString &name) { return scopedPreferenceKey(name, email); };
    return m_preferences.setString(key(u"dashboard_trend_tracker_view"_s), u"coins"_s)
           && m_preferences.setString(key(u"dashboard_trend_tracker_symbol"_s), coin)
           && m_preferences.setString(key(u"dashboard_trend_tracker_direction"_s), u"ALL"_s)
           && m_preferences.setString(key(u"dashboard_trend_tracker_status"_s), u"ALL"_s)
           && m_preferences.setString(key(u"dashboard_trend_tracker_lifecycle"_s), u"ALL"_s)
           && m_preferences.setInt(key(u"dashboard_trend_tracker_changed_within"_s), 0);
}

// Besides the coin and timeframe this resets the view to the overview and marks the summary as
// introduced. As in writeTrendTrackerCoin, a failure part-way leaves the earlier keys written.
bool DashboardPageState::writePriceOiCoin(const QString &email, const QString &coin, const QString &timeframe)
{
    const auto key = [&email](const QString &name) { return scopedPreferenceKey(name, email); };
    return m_preferences.setString(key(u"dashboard_price_oi_symbol"_s), coin)
           && m_preferences.setString(key(u"dashboard_price_oi_timeframe"_s), timeframe)
           && m_preferences.setString(key(u"dashboard_price_oi_view"_s), u"OVERVIEW"_s)
           && m_preferences.setBool(key(u"dashboard_price_oi_summary_introduced_v1"_s), true);
}

bool DashboardPageState::writeScannerReplay(const QString &coin, const QString &timeframe)
{
    // The stored object is read first and only four of its keys are replaced, so other scanner
    // preferences survive. Missing text, invalid JSON or JSON that is not an object starts from an
    // empty object.
    QJsonObject stored;
    if (const std::optional<QString> text = m_preferences.getString(kScannerPreferences)) {
        const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
        if (document.isObject())
            stored = document.object();
    }
    stored.insert(u"view"_s, u"replay"_s);
    stored.insert(u"symbol"_s, coin);
    stored.insert(u"rotation_symbol_filter"_s, coin);
    stored.insert(u"timeframe"_s, timeframe);
    return m_preferences.setString(kScannerPreferences,
                                   QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
}

// Each branch prepares one section and names it as the destination, and the switch at the end
// opens it. With a coin the branch also selects it or stores it in the preferences; with a blank
// symbol the section opens without that step. The linked coin is picked before the target is
// examined, so it changes even when the target is unknown or a write fails.
QCoro::Task<> DashboardPageState::openBriefTarget(QString target, QString symbol)
{
    QPointer self(this);
    if (!live())
        co_return;
    const QString coin = symbol.trimmed();
    const QString mail = email();
    LinkedCoinController::instance().pickCoin(coin);
    const auto fail = [] { debugLog(u"Unable to store the hand-off's preferences"_s); };
    QString destination;
    if (target == u"market_confirmation"_s) {
        // Set here because applyMarketBriefLookNext changes the filter but not this view.
        m_state.marketConfirmationView = u"confirmation"_s;
        redraw();
        if (!coin.isEmpty()) {
            QJsonObject arguments;
            arguments.insert(u"symbol"_s, coin);
            // This call switches the section itself, so the branch returns and skips the shared
            // switch at the end.
            QCoro::Task<> look = applyMarketBriefLookNext(arguments);
            co_await look;
            co_return;
        }
        destination = section::marketConfirmation;
    } else if (target == u"source_agreement"_s) {
        // Nothing is stored for this target, so unlike the branches below it has no failure path.
        if (!coin.isEmpty())
            m_confirmationSelection->selectSharedSymbol(coin);
        m_state.marketConfirmationView = u"sources"_s;
        redraw();
        destination = section::marketConfirmation;
    } else if (target == u"market_pulse"_s) {
        if (!coin.isEmpty()) {
            // The write comes before any change to the page state: if it fails, the selection,
            // view and section stay as they were.
            if (!writePulseHeatmapView(mail)) {
                fail();
                co_return;
            }
            m_pulseSelection->selectSharedSymbol(coin);
            ++m_state.panelGeneration;
        }
        m_state.marketPulseView = u"pulse"_s;
        redraw();
        destination = section::marketPulse;
    } else if (target == u"scanner_breakout"_s) {
        if (!coin.isEmpty()) {
            // The timeframe is the brief's current one, so the replay opens on the same candles
            // the brief was using.
            if (!writeScannerReplay(coin, m_brief->timeframe())) {
                fail();
                co_return;
            }
            m_scannerSelection->selectScannerSymbol(coin);
            ++m_state.panelGeneration;
        }
        m_state.scannerView = u"intelligence"_s;
        redraw();
        destination = section::scannerIntelligence;
    } else if (target == u"trend_tracker"_s) {
        // There is no view in the page state to set for this target, so without a coin nothing has
        // changed and no redraw is needed.
        if (!coin.isEmpty()) {
            if (!writeTrendTrackerCoin(mail, coin)) {
                fail();
                co_return;
            }
            ++m_state.panelGeneration;
            redraw();
        }
        destination = section::trendTracker;
    } else if (target == u"price_oi"_s) {
        if (!coin.isEmpty()) {
            // Same order as above: store, then raise the generation, then redraw. Raising it first
            // would announce a change that a failed write never made.
            if (!writePriceOiCoin(mail, coin, m_brief->timeframe())) {
                fail();
                co_return;
            }
            ++m_state.panelGeneration;
            redraw();
        }
        destination = section::priceOi;
    } else {
        // An unknown target leaves the current section open.
        co_return;
    }
    // The selections and redraws above run other code, so the page is checked again; the pointer
    // is tested first because live() is a member call.
    if (!self || !live())
        co_return;
    co_await switchSection(destination);
}

QCoro::Task<> DashboardPageState::applyMarketBriefLookNext(QJsonObject arguments)
{
    // A missing or non-string symbol reads as empty text. The linked coin then receives that empty
    // text, while the shared selection and the filter receive ALL; " BTC " gives BTC to all three.
    const QString coin = arguments.value(u"symbol"_s).toString().trimmed();
    LinkedCoinController::instance().pickCoin(coin);
    const QString shared = coin.isEmpty() ? u"ALL"_s : coin;
    m_confirmationSelection->selectSharedSymbol(shared);
    // The whole filter is replaced, so no earlier direction, status or minimum can hide the chosen
    // coin's candidates.
    m_state.confirmationFilter = MarketConfirmationFilter{.direction = u"ALL"_s,
                                                          .status = u"ALL"_s,
                                                          .symbol = shared,
                                                          .minimumConfirmations = 0,
                                                          .sort = MarketConfirmationSort::strongest,
                                                          .view = MarketConfirmationView::candidates};
    redraw();
    co_await switchSection(section::marketConfirmation);
}

// The counterpart of the market pulse hand-off for all symbols: it selects ALL instead of a coin,
// and always stores the heatmap view first. A failed write ends it with the linked coin, selection
// and section untouched.
QCoro::Task<> DashboardPageState::openMarketPulseOverview()
{
    QPointer self(this);
    if (!live())
        co_return;
    if (!writePulseHeatmapView(email())) {
        debugLog(u"Unable to store the hand-off's preferences"_s);
        co_return;
    }
    // Keep this ahead of the ALL selection, which is the change it makes way for.
    LinkedCoinController::instance().allowAllSymbolsBriefly();
    m_pulseSelection->selectSharedSymbol(u"ALL"_s);
    m_state.marketPulseView = u"pulse"_s;
    ++m_state.panelGeneration;
    redraw();
    co_await switchSection(section::marketPulse);
}

// Goes straight to the brief controller without the live() test that the two setters below make.
QCoro::Task<QJsonObject> DashboardPageState::fetchBriefCandles(QString symbol, QString timeframe)
{
    QCoro::Task<QJsonObject> load = m_brief->loadMarketBriefCandles(std::move(symbol), std::move(timeframe));
    co_return co_await load;
}

// A change that arrives when the page is no longer live is dropped.
void DashboardPageState::changeBriefTimeframe(const QString &timeframe)
{
    if (live())
        m_brief->setBriefTimeframe(timeframe);
}

void DashboardPageState::changeBriefWindowMinutes(int minutes)
{
    if (live())
        m_brief->setBriefAlertWindow(minutes);
}

// The returned functions keep a reference to the client, so it must outlive them and every copy of
// the struct.
MarketBriefRequests marketBriefRequests(const ApiClient &api)
{
    return {
        .marketPulse = [&api](QString token, QString timeZone) { return fetchMarketPulse(api, token, timeZone); },
        .coinStatus = [&api](QString token, QString timeframe, QString timeZone) {
            return fetchCoinStatus(api, token, timeframe, timeZone);
        },
        .announcements = [&api](QString token, QString timeZone, int windowMinutes) {
            return fetchCommonAnnouncements(api, token, timeZone, windowMinutes);
        },
        .candles = [&api](QString token, QString symbol, QString timeframe, int limit, QString timeZone) {
            // The argument order differs from the lambda's: the time zone moves ahead, while limit
            // and timeframe travel by name in the options.
            return fetchPriceCandles(api, token, symbol, timeZone, PriceCandlesOptions{.limit = limit, .timeframe = timeframe});
        },
    };
}

} // namespace vantorel
