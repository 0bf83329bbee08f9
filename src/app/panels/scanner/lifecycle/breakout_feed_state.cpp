/*
 * Holds the feed's filter values, last answer and error, and runs its loads. start takes the
 * owner's values, reads the preferences and loads; after that a filter change writes its field,
 * signals, saves the whole set and loads with it. Each load takes a number from m_loadGeneration,
 * and its answer or failure is kept only while that number is the newest and the state is shown.
 * An adopted answer can itself reset the coin and start another load. Before start, setOwnerInputs
 * only stores its argument.
 */
#include "panels/scanner/lifecycle/breakout_feed_state.h"

#include <exception>
#include <utility>

#include <QPointer>

#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/debug_log.h"
#include "foundation/net/api_error.h"
#include "foundation/session/scoped_preference_key.h"
#include "foundation/session/session_store.h"
#include "foundation/settings/preferences_store.h"
#include "panels/scanner/lifecycle/breakout_feed_requests.h"
#include "panels/scanner/scanner_json_lists.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;
} // namespace

const QString &BreakoutFeedState::windowKey()
{
    static const QString key = u"dashboard_breakout_feed_window"_s;
    return key;
}

const QString &BreakoutFeedState::symbolKey()
{
    static const QString key = u"dashboard_breakout_feed_symbol"_s;
    return key;
}

const QString &BreakoutFeedState::directionKey()
{
    static const QString key = u"dashboard_breakout_feed_direction"_s;
    return key;
}

const QString &BreakoutFeedState::timeframeKey()
{
    static const QString key = u"dashboard_breakout_feed_timeframe"_s;
    return key;
}

const QString &BreakoutFeedState::statusKey()
{
    static const QString key = u"dashboard_breakout_feed_status"_s;
    return key;
}

const QString &BreakoutFeedState::legendKey()
{
    static const QString key = u"dashboard_breakout_feed_legend"_s;
    return key;
}

BreakoutFeedState::BreakoutFeedState(Services services, BreakoutFeedOwnerInputs owner, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_owner(std::move(owner))
{
}

BreakoutFeedState::~BreakoutFeedState()
{
    close();
}

// Worked out at each call from the session's current email, so after a change of user the next
// read or save uses the new user's keys.
QString BreakoutFeedState::keyOf(const QString &key) const
{
    return scopedPreferenceKey(key, m_services.session->email().value_or(QString()));
}

void BreakoutFeedState::start()
{
    if (m_started)
        return;
    // Set before the load below, which returns at once while shown() is false.
    m_started = true;
    m_fields.symbol = m_owner.symbol;
    if (m_owner.timeframe)
        m_fields.minTimeframe = *m_owner.timeframe;
    // Not awaited: a QCoro task runs at once up to its first suspension and goes on after its
    // handle is dropped.
    loadBreakoutFeedPreferences();
}

void BreakoutFeedState::close()
{
    // Nothing is cancelled: a request under way still finishes, and its load then finds shown()
    // false and drops the answer.
    m_closed = true;
}

QCoro::Task<> BreakoutFeedState::loadBreakoutFeedPreferences()
{
    if (!shown())
        co_return;
    const PreferencesStore &store = *m_services.preferences;
    BreakoutFeedFields &f = m_fields;
    f.windowHours = int(store.getInt(keyOf(windowKey())).value_or(24));
    f.symbol = m_owner.symbol; // the stored coin is never read
    f.direction = store.getString(keyOf(directionKey())).value_or(kAll);
    f.minTimeframe = m_owner.timeframe ? *m_owner.timeframe
                                       : store.getString(keyOf(timeframeKey())).value_or(u"15m"_s);
    f.lifecycleStatus = store.getString(keyOf(statusKey())).value_or(kAll);
    f.showLegend = store.getBool(keyOf(legendKey())).value_or(true);
    Q_EMIT changed();
    if (!shown())
        co_return;
    QCoro::Task<> load = loadBreakoutFeed();
    co_await std::move(load);
}

void BreakoutFeedState::saveBreakoutFeedPreferences()
{
    PreferencesStore &store = *m_services.preferences;
    const BreakoutFeedFields &f = m_fields;
    store.setInt(keyOf(windowKey()), f.windowHours);
    store.setString(keyOf(symbolKey()), f.symbol);
    store.setString(keyOf(directionKey()), f.direction);
    store.setString(keyOf(timeframeKey()), f.minTimeframe);
    store.setString(keyOf(statusKey()), f.lifecycleStatus);
    store.setBool(keyOf(legendKey()), f.showLegend);
}

void BreakoutFeedState::setBreakoutFeedRefreshing(bool value)
{
    // An unchanged value runs neither signal nor callback, so a load started during another does
    // not report refreshing to the owner twice.
    if (!shown() || m_fields.refreshing == value)
        return;
    m_fields.refreshing = value;
    Q_EMIT changed();
    // A copy: the owner's answer may rebuild this panel and replace its inputs meanwhile.
    if (const auto callback = m_owner.onRefreshingChanged)
        callback(value);
}

QCoro::Task<> BreakoutFeedState::loadBreakoutFeed()
{
    // The state may be destroyed while the request runs. The guard is null then, and current tests
    // it before reading any member.
    QPointer self(this);
    const int generation = ++m_loadGeneration;
    setBreakoutFeedRefreshing(true);
    const auto current = [&] { return self && shown() && m_loadGeneration == generation; };
    QString failure;
    try {
        const std::optional<QString> &token = m_services.session->token();
        // Without a token no request is made: data and error stay as they were, and the flag falls
        // at the end.
        if (token && !token->isEmpty()) {
            const BreakoutFeedFields &f = m_fields;
            QCoro::Task<QJsonObject> fetch =
                fetchScannerBreakouts(m_owner.api, *token, f.windowHours, f.symbol, f.direction, f.minTimeframe,
                                      f.lifecycleStatus, m_services.session->timezone());
            QJsonObject answer = co_await std::move(fetch);
            if (current())
                adoptBreakoutFeedAnswer(std::move(answer));
        }
    } catch (const std::exception &error) {
        failure = failureText(error);
    } catch (...) {
        failure = u"Unknown failure"_s;
    }
    // A superseded load drops its failure as it drops its answer.
    if (!failure.isNull() && current()) {
        debugLog(u"Error fetching breakout feed: "_s + failure);
        // The last good answer stays in data, so an error can stand beside older episodes.
        m_fields.error = failure;
        Q_EMIT changed();
    }
    // When adopting the answer of load 4 resets the coin, load 5 has already begun by this point;
    // the numbers differ, so the flag is left for load 5 to lower.
    if (self && m_loadGeneration == generation)
        setBreakoutFeedRefreshing(false);
}

void BreakoutFeedState::adoptBreakoutFeedAnswer(QJsonObject answer)
{
    const QStringList available = textListOf(answer.value(u"available_symbols"_s));
    const bool outOfList = m_fields.symbol != kAll && !available.contains(m_fields.symbol);
    m_fields.data = std::move(answer);
    m_fields.availableSymbols = available;
    m_fields.error.reset();
    if (outOfList)
        m_fields.symbol = kAll;
    // Raised before the signal, so its slots already see the new number.
    ++m_answerRevision;
    Q_EMIT changed();
    if (!outOfList)
        return;
    if (const auto callback = m_owner.onSymbolChanged)
        callback(kAll);
    // ALL never counts as out of the list, so an answer for it does not start another round.
    saveAndLoad();
}

void BreakoutFeedState::saveAndLoad()
{
    saveBreakoutFeedPreferences();
    if (shown())
        loadBreakoutFeed();
}

void BreakoutFeedState::setOwnerInputs(BreakoutFeedOwnerInputs owner)
{
    const int previousCounter = m_owner.reloadCounter;
    m_owner = std::move(owner);
    if (!m_started)
        return;
    // Taken over without a change signal of their own: the owner's rebuild draws them.
    bool replaced = false;
    if (m_owner.symbol != m_fields.symbol) {
        m_fields.symbol = m_owner.symbol;
        replaced = true;
    }
    // The save writes all fields, so this branch covers a new coin as well: both changes together
    // cost one save and one load.
    if (m_owner.timeframe && *m_owner.timeframe != m_fields.minTimeframe) {
        m_fields.minTimeframe = *m_owner.timeframe;
        saveAndLoad();
    } else if (replaced) {
        saveAndLoad();
    }
    // With a new coin and a new counter two loads start; the second has the higher number, so the
    // first one's answer is dropped.
    if (m_owner.reloadCounter != previousCounter && shown())
        loadBreakoutFeed();
}

void BreakoutFeedState::changeWindowHours(int hours)
{
    // No sameness check: choosing the current window saves and loads again.
    m_fields.windowHours = hours;
    Q_EMIT changed();
    saveAndLoad();
}

void BreakoutFeedState::changeWindowText(const QString &hours)
{
    bool whole = false;
    // Blanks around the number are allowed, so " 24 " gives 24; "1.5", "abc" and an empty text are
    // ignored.
    const int value = hours.trimmed().toInt(&whole);
    if (whole)
        changeWindowHours(value);
}

void BreakoutFeedState::changeSymbol(const std::optional<QString> &symbol)
{
    if (!symbol || *symbol == m_fields.symbol)
        return;
    // Set before the callback: if the owner responds with setOwnerInputs and this same coin, the
    // comparison there finds no difference and starts no extra load.
    m_fields.symbol = *symbol;
    Q_EMIT changed();
    if (const auto callback = m_owner.onSymbolChanged)
        callback(*symbol);
    if (m_services.pickCoin)
        m_services.pickCoin(*symbol);
    else
        LinkedCoinController::instance().pickCoin(*symbol);
    saveAndLoad();
}

// Direction and lifecycle status have no owner callback, unlike coin and timeframe, so a change of
// either is only signalled, saved and loaded.
void BreakoutFeedState::changeDirection(const std::optional<QString> &direction)
{
    if (!direction || *direction == m_fields.direction)
        return;
    m_fields.direction = *direction;
    Q_EMIT changed();
    saveAndLoad();
}

void BreakoutFeedState::changeMinTimeframe(const std::optional<QString> &timeframe)
{
    if (!timeframe || *timeframe == m_fields.minTimeframe)
        return;
    m_fields.minTimeframe = *timeframe;
    Q_EMIT changed();
    if (const auto callback = m_owner.onTimeframeChanged)
        callback(*timeframe);
    saveAndLoad();
}

void BreakoutFeedState::changeLifecycleStatus(const std::optional<QString> &status)
{
    // An absent value means nothing was chosen and leaves the filter as it is.
    if (!status || *status == m_fields.lifecycleStatus)
        return;
    m_fields.lifecycleStatus = *status;
    Q_EMIT changed();
    saveAndLoad();
}

} // namespace vantorel
