/*
 * Holds the state of the new trade form, polls the chosen coin's live price and sends the finished
 * trade. Setters store input and rerun the checks that depend on it; submitTrade runs all the
 * checks again before it builds the request. The three network calls come in as channels and are
 * awaited in coroutines that test whether the controller still exists once they resume. A
 * generation counter, advanced by each price read, coin choice and reset, makes late price answers
 * harmless.
 */
#include "panels/trends/place_trade_controller.h"

#include <utility>

#include <QPointer>
#include <QTimer>

#include "foundation/session/session_store.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "panels/trends/trade_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

PlaceTradeController::PlaceTradeController(SessionStore &session, PlaceTradeChannels channels, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_channels(std::move(channels))
    , m_priceTimer(new QTimer(this))
{
    // Single shot, so the next read is timed from the last successful answer and a slow read is
    // not overtaken by another tick.
    m_priceTimer->setSingleShot(true);
    m_priceTimer->setInterval(kPriceIntervalMs);
    connect(m_priceTimer, &QTimer::timeout, this, [this] {
        // loadTradingCoins can drop the chosen coin while the timer is running; the tick then does
        // nothing and polling ends.
        if (m_symbol)
            refreshExchangePrice(*m_symbol);
    });
}

PlaceTradeController::~PlaceTradeController() = default;

QCoro::Task<> PlaceTradeController::loadTradingCoins()
{
    const std::optional<QString> token = m_session.token();
    if (!token || token->isEmpty()) {
        // Without a token the load counts as failed at once, with no request made, and the coins
        // already held are kept.
        m_coinsLoading = false;
        m_coinsFailed = true;
        emit changed();
        co_return;
    }
    m_coinsLoading = true;
    m_coinsFailed = false;
    emit changed();
    QPointer<PlaceTradeController> self(this);
    try {
        QCoro::Task<QJsonArray> fetching = m_channels.fetchCoins(*token);
        const QJsonArray answer = co_await std::move(fetching);
        if (!self)
            co_return;
        m_coins = tradingCoinsOf(answer);
        m_coinsLoading = false;
        m_coinsFailed = false;
        // A chosen coin that the new list no longer holds is dropped together with its price, so
        // the form cannot keep a choice the list does not offer.
        if (m_symbol && !m_coins.contains(*m_symbol)) {
            m_symbol.reset();
            clearLivePrice();
        }
    } catch (...) {
        if (!self)
            co_return;
        m_coins.clear();
        m_coinsLoading = false;
        m_coinsFailed = true;
    }
    emit changed();
}

// Resets the price fields only. It neither stops the timer, nor advances the generation, nor emits
// changed, so callers that need those do them themselves, as selectTradingSymbol does.
void PlaceTradeController::clearLivePrice()
{
    m_livePrice.reset();
    m_priceLoading = false;
    m_priceFailed = false;
    m_currentPriceText.clear();
}

void PlaceTradeController::selectTradingSymbol(const std::optional<QString> &symbol)
{
    m_priceTimer->stop();
    // Makes the answer of a read already under way stale. If read 4 is pending, this gives 5 and
    // the new coin's read takes 6, so the late answer with 4 is ignored.
    ++m_priceGeneration;
    m_symbol = symbol;
    m_symbolCheck.reset();
    clearLivePrice();
    emit changed();
    if (symbol)
        refreshExchangePrice(*symbol);
}

// The symbol is taken by value because it must survive the suspension: the timer passes *m_symbol,
// which may be reset or replaced while the price is awaited.
QCoro::Task<> PlaceTradeController::refreshExchangePrice(QString symbol)
{
    if (m_symbol != symbol)
        co_return;
    const int generation = ++m_priceGeneration;
    m_priceLoading = true;
    m_priceFailed = false;
    emit changed();
    QPointer<PlaceTradeController> self(this);
    // Stays empty if the read throws. The exception is swallowed on purpose, and the branch below
    // turns the missing price into the failed state instead of a message.
    std::optional<double> price;
    try {
        QCoro::Task<double> reading = m_channels.readPrice(symbol);
        price = co_await std::move(reading);
    } catch (...) {
    }
    // Only the newest read counts, and a price only for the coin still chosen.
    if (!self || generation != m_priceGeneration)
        co_return;
    if (price) {
        // The generation alone does not cover this case: loadTradingCoins can drop the coin
        // without advancing it, and the price must then be discarded.
        if (m_symbol != symbol)
            co_return;
        m_livePrice = price;
        m_priceLoading = false;
        m_priceFailed = false;
        m_currentPriceText = formatLivePrice(*price);
        // Starting a timer that is already running restarts its wait, so an extra read does not
        // add a second cycle. A failed read arms no timer.
        m_priceTimer->start(kPriceIntervalMs);
    } else {
        m_livePrice.reset();
        m_priceLoading = false;
        m_priceFailed = true;
        m_currentPriceText.clear();
    }
    emit changed();
}

void PlaceTradeController::setDirection(const QString &direction)
{
    m_direction = direction;
    // Whether a level is on the right side depends on the direction, so the filled levels are
    // checked again. This call also emits changed.
    revalidateFilledLevels();
}

void PlaceTradeController::setStatus(const QString &status)
{
    m_status = status;
    emit changed();
}

void PlaceTradeController::setEntryPrice(const QString &text)
{
    m_entryPrice = text;
    revalidateFilledLevels();
}

void PlaceTradeController::setLevel(TradeLevel level, const QString &text)
{
    m_levels[index(level)] = text;
    m_levelTouched[index(level)] = true;
    // The text must be stored first, because checkLevel reads it from m_levels.
    m_levelChecks[index(level)] = checkLevel(level);
    emit changed();
}

void PlaceTradeController::setDescription(const QString &text)
{
    // No check or derived value here depends on the description, so no changed is emitted.
    m_description = text;
}

void PlaceTradeController::setConfidence(qint64 confidence)
{
    m_confidence = confidence;
    emit changed();
}

void PlaceTradeController::setEntryTime(const std::optional<QDateTime> &time)
{
    m_entryTime = time;
    emit changed();
}

std::optional<TradeCheck> PlaceTradeController::checkLevel(TradeLevel level) const
{
    const QString &text = m_levels[index(level)];
    switch (level) {
    case TradeLevel::StopLoss:
        return validateStopLoss(m_direction, m_entryPrice, text);
    case TradeLevel::TakeProfit:
        return validateTakeProfit(m_direction, m_entryPrice, text);
    case TradeLevel::TakeProfit2:
    case TradeLevel::TakeProfit3:
        return validateOptionalTakeProfit(m_direction, m_entryPrice, text);
    }
    // Reached only by a value that none of the cases names.
    return std::nullopt;
}

// Rechecks the levels after the direction or entry price has changed. Blank ones are skipped, so
// editing the entry does not raise errors on fields not yet filled; their earlier check result
// stays as it was.
void PlaceTradeController::revalidateFilledLevels()
{
    for (const TradeLevel level :
         {TradeLevel::StopLoss, TradeLevel::TakeProfit, TradeLevel::TakeProfit2, TradeLevel::TakeProfit3}) {
        if (!m_levels[index(level)].trimmed().isEmpty())
            m_levelChecks[index(level)] = checkLevel(level);
    }
    emit changed();
}

std::optional<EntryDeviation> PlaceTradeController::entryDeviation() const
{
    // Worked out at each call from the current direction, entry and live price, so there is no
    // stored warning to keep in step. The live price may be none.
    return entryDeviationWarning(m_direction, m_entryPrice, m_livePrice);
}

QString PlaceTradeController::level(TradeLevel level) const
{
    return m_levels[index(level)];
}

std::optional<TradeCheck> PlaceTradeController::levelCheck(TradeLevel level) const
{
    return m_levelChecks[index(level)];
}

QCoro::Task<> PlaceTradeController::submitTrade()
{
    if (m_submitting)
        co_return;
    m_symbolCheck = m_symbol ? std::nullopt : std::optional(TradeCheck::Required);
    m_entryCheck = validateRequiredAmount(m_entryPrice);
    bool failed = m_symbolCheck || m_entryCheck;
    // Every level is checked even after an earlier failure, so that the form can show all its
    // errors at once and not just the first.
    for (const TradeLevel level :
         {TradeLevel::StopLoss, TradeLevel::TakeProfit, TradeLevel::TakeProfit2, TradeLevel::TakeProfit3}) {
        m_levelChecks[index(level)] = checkLevel(level);
        failed = failed || m_levelChecks[index(level)];
    }
    emit changed();
    const AppLocalizations &language = AppLocalizations::current();
    if (failed)
        co_return;
    // A missing time is told as a message because it has no check field of its own, and only once
    // the other fields pass.
    if (!m_entryTime) {
        emit messageRequested(tradeText::entryTimeMissing(language));
        co_return;
    }
    const std::optional<QString> token = m_session.token();
    if (!token || token->isEmpty())
        co_return;
    // Slots 0 to 3 must agree with what index gives for the stop loss and the three take profits,
    // since setLevel stores the texts through it.
    const PlaceTradeValues values{.symbol = *m_symbol,
                                  .direction = m_direction,
                                  .entryPrice = m_entryPrice,
                                  .entryTime = formatEntryTime(*m_entryTime),
                                  .timeZone = m_session.timezone(),
                                  .stopLoss = m_levels[0],
                                  .takeProfit = m_levels[1],
                                  .takeProfit2 = m_levels[2],
                                  .takeProfit3 = m_levels[3],
                                  .description = m_description,
                                  .status = m_status,
                                  .confidence = m_confidence};
    // Set before the first suspension, so a second click during the request meets the test at the
    // top and returns.
    m_submitting = true;
    emit changed();
    QPointer<PlaceTradeController> self(this);
    try {
        QCoro::Task<QJsonObject> creating = m_channels.createTrade(*token, createTradeBody(values));
        const QJsonObject answer = co_await std::move(creating);
        if (!self)
            co_return;
        // Also clears the submitting flag and emits changed, so the form is blank and usable again
        // before the message appears.
        resetTradeForm();
        // Accepts a number or a string: 42 becomes "42", a string is used as it is, and a missing
        // value gives an empty text.
        const auto text = [](const QJsonValue &value) {
            return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
        };
        emit messageRequested(tradeText::placed(AppLocalizations::current(), text(answer.value(u"id"_s)),
                                                text(answer.value(u"symbol"_s))));
    } catch (...) {
        if (!self)
            co_return;
        // Only the flag is cleared; the entered values stay, so the user can try again without
        // retyping.
        m_submitting = false;
        emit changed();
        emit messageRequested(tradeText::placeFailed(AppLocalizations::current(),
                                                     localizeApiError(AppLocalizations::current(),
                                                                      std::current_exception())));
    }
}

// Returns the form to its starting choices but keeps the loaded coin list. The timer is stopped
// and the generation advanced so that a price still on its way cannot fill the blank form, and
// changed is emitted once at the end, when all fields agree.
void PlaceTradeController::resetTradeForm()
{
    m_submitting = false;
    m_symbol.reset();
    m_priceTimer->stop();
    ++m_priceGeneration;
    clearLivePrice();
    m_entryPrice.clear();
    for (int i = 0; i < 4; ++i) {
        m_levels[i].clear();
        m_levelTouched[i] = false;
        m_levelChecks[i].reset();
    }
    m_description.clear();
    m_entryTime.reset();
    m_direction = kTradeLong;
    m_status = u"open"_s;
    m_confidence = 80;
    m_symbolCheck.reset();
    m_entryCheck.reset();
    emit changed();
}

} // namespace vantorel
