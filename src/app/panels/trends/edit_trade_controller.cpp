/*
 * Keeps the editable state of one trade and turns it into an update request. The constructor
 * copies the levels, description and confidence out of the trade's JSON, and the owner then writes
 * into the public text fields directly. saveTrade checks those fields, builds the body from them
 * and awaits the injected update function, with a saving flag that blocks a second send. Changes
 * of that flag are announced by changed, outcomes by messageRequested, and success also by done.
 */
#include "panels/trends/edit_trade_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QPointer>

#include "foundation/net/api_error.h"
#include "foundation/session/session_store.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "panels/trends/trade_form_rules.h"
#include "panels/trends/trade_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

// The confidence is read from m_trade because the parameter has already been moved from. This
// relies on m_trade being declared before m_confidence in the class.
EditTradeController::EditTradeController(SessionStore &session, QJsonObject trade, UpdateStrategyTrade update,
                                         QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_trade(std::move(trade))
    , m_update(std::move(update))
    , m_confidence(confidenceOf(m_trade.value(u"confidence_score"_s)))
{
    // Plain decimals, so that untouched levels pass the checks and go back as the backend reads them.
    stopLoss = plainDecimalPrefill(m_trade.value(u"sl"_s));
    takeProfit = plainDecimalPrefill(m_trade.value(u"tp"_s));
    takeProfit2 = plainDecimalPrefill(m_trade.value(u"tp2"_s));
    takeProfit3 = plainDecimalPrefill(m_trade.value(u"tp3"_s));
    const QJsonValue text = m_trade.value(u"description"_s);
    description = text.isString() ? text.toString() : QString();
}

bool EditTradeController::isOpenTrade() const
{
    return m_trade.value(u"status"_s).toString() == u"open"_s;
}

QString EditTradeController::symbol() const
{
    return m_trade.value(u"symbol"_s).toString();
}

std::optional<QString> EditTradeController::validateTradeLevels() const
{
    // The qualified name is needed because the member function of the same name hides the free
    // one. Only the stop loss and first take profit are passed.
    const std::optional<TradeCheck> check = vantorel::validateTradeLevels(
        m_trade.value(u"direction"_s).toString(), m_trade.value(u"entry_price"_s), stopLoss, takeProfit);
    if (!check)
        return std::nullopt;
    return tradeText::check(AppLocalizations::current(), *check);
}

int EditTradeController::sliderValue() const
{
    // Only the shown position is clamped: a stored 130 puts the slider at 100, while m_confidence
    // stays 130 and is sent so until moveConfidence runs.
    return int(std::clamp<qint64>(m_confidence, 0, 100));
}

void EditTradeController::moveConfidence(int value)
{
    m_confidence = value;
    emit changed();
}

QCoro::Task<> EditTradeController::saveTrade(bool close)
{
    const std::optional<QString> token = m_session.token();
    if (!token || token->isEmpty() || m_saving)
        co_return;
    const AppLocalizations &language = AppLocalizations::current();
    if (close && exitPrice.trimmed().isEmpty()) {
        emit messageRequested(tradeText::check(language, TradeCheck::Required));
        co_return;
    }
    if (const std::optional<QString> problem = validateTradeLevels()) {
        emit messageRequested(*problem);
        co_return;
    }
    m_saving = true;
    emit changed();
    // The controller can be destroyed while the update is awaited, so this pointer is tested after
    // resuming and before a member is touched.
    QPointer<EditTradeController> self(this);
    try {
        const QJsonValue idValue = m_trade.value(u"id"_s);
        // JSON numbers are read as doubles: 12.0 passes as 12, while 12.5 or the string "12" is
        // refused. Throwing inside the try leads to the catch below, which clears the saving flag
        // and reports the failure.
        if (!idValue.isDouble() || std::trunc(idValue.toDouble()) != idValue.toDouble())
            throw GeneralFailure(u"FormatException: the trade has no id"_s);
        const qint64 id = qint64(idValue.toDouble());
        const EditTradeValues values{.stopLoss = stopLoss,
                                     .takeProfit = takeProfit,
                                     .takeProfit2 = takeProfit2,
                                     .takeProfit3 = takeProfit3,
                                     .description = description,
                                     .confidence = m_confidence,
                                     .closing = close,
                                     .exitPrice = exitPrice,
                                     .timeZone = m_session.timezone(),
                                     .exitReason = exitReason};
        QCoro::Task<QJsonObject> updating = m_update(*token, id, updateTradeBody(values));
        co_await std::move(updating);
        if (!self)
            co_return;
        emit messageRequested(close ? tradeText::closedDone(AppLocalizations::current())
                                    : tradeText::updatedDone(AppLocalizations::current()));
        // The saving flag stays set after a success, so another saveTrade call on this controller
        // returns at once.
        emit done();
    } catch (...) {
        if (!self)
            co_return;
        m_saving = false;
        emit changed();
        emit messageRequested(tradeText::updateFailed(AppLocalizations::current(),
                                                      localizeApiError(AppLocalizations::current(),
                                                                       std::current_exception())));
    }
}

} // namespace vantorel
