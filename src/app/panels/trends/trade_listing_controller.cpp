/*
 * Queries the trades for the session's token and the current filters, and emits changed() when a
 * load starts, succeeds or fails. A failed load keeps the trades of the last successful one and
 * also sends a message.
 */
#include "panels/trends/trade_listing_controller.h"

#include <utility>

#include <QPointer>

#include "foundation/session/session_store.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "panels/trends/trade_texts.h"

namespace vantorel {

TradeListingController::TradeListingController(SessionStore &session, FetchStrategyTrades fetch, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_fetch(std::move(fetch))
{
}

void TradeListingController::setStatusFilter(const QString &status)
{
    m_status = status;
    emit changed();
    loadStrategyTrades();
}

QCoro::Task<> TradeListingController::loadStrategyTrades()
{
    const std::optional<QString> token = m_session.token();
    if (!token || token->isEmpty()) {
        m_loading = false;
        emit changed();
        co_return;
    }
    // Each load keeps its own number, so answers may arrive in any order.
    const int generation = ++m_generation;
    m_loading = true;
    emit changed();
    QPointer<TradeListingController> self(this);
    try {
        QCoro::Task<QList<QJsonObject>> fetching = m_fetch(*token, m_symbol, m_status);
        QList<QJsonObject> trades = co_await std::move(fetching);
        // `self` has to be tested first: the controller may have been deleted during the wait, and
        // reading m_generation would then touch freed memory.
        if (!self || generation != m_generation)
            co_return;
        m_trades = std::move(trades);
        m_loading = false;
        emit changed();
    } catch (...) {
        if (!self || generation != m_generation)
            co_return;
        m_loading = false;
        emit changed();
        const AppLocalizations &language = AppLocalizations::current();
        emit messageRequested(tradeText::loadFailed(language, localizeApiError(language, std::current_exception())));
    }
}

} // namespace vantorel
