/*
 * Keeps one page of the user's coins in step with the server and announces state changes through
 * changed(). Searches, page turns, successful deletions and the history timer end in loadCoins(),
 * which fetches a page, decodes it and hands it to apply(). There the rows are stored, the
 * selection is pruned and the timer is started again if needed. m_loadCounter numbers the loads so
 * that an overtaken answer is dropped, and a QPointer guards state that is written after an await.
 */
#include "settings/my_coins_controller.h"

#include <QPointer>

#include "foundation/session/session_store.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "settings/coin_requests.h"
#include "settings/my_coins_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

MyCoinsController::MyCoinsController(SessionStore &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    m_historyReload.setSingleShot(true);
    m_historyReload.setInterval(kHistoryReloadMs);
    connect(&m_historyReload, &QTimer::timeout, this, &MyCoinsController::onHistoryReloadTimeout);
}

MyCoinsController::~MyCoinsController() = default;

// With overlapping loads, say tickets 3 and 4, the answer to 3 finds the counter at 4 and returns
// without touching anything. The counter rises before the token check, so a call without a token
// also retires a load in flight.
QCoro::Task<> MyCoinsController::loadCoins()
{
    QPointer self(this);
    const int ticket = ++m_loadCounter;
    m_loading = true;
    Q_EMIT changed();
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty()) {
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonObject> fetching = fetchCoinListing(api, token, m_page, m_search);
        const QJsonObject answer = co_await std::move(fetching);
        // A later load owns the screen now, and it clears the loading flag.
        if (!self || ticket != m_loadCounter)
            co_return;
        CoinListing listing = decodeCoinListing(answer);
        // The page has run empty, for example after its last coin was deleted: with a total of 50
        // on page 2 it steps back to 1 and loads again. That nested load takes a new ticket and
        // clears the loading flag itself.
        if (listing.rows.isEmpty() && listing.total > 0 && m_page > 1) {
            --m_page;
            Q_EMIT changed();
            QCoro::Task<> again = loadCoins();
            co_await std::move(again);
            co_return;
        }
        apply(std::move(listing));
    } catch (const std::exception &error) {
        if (!self || ticket != m_loadCounter)
            co_return;
        Q_EMIT messageRequested(myCoinsText::fetchFailed(AppLocalizations::current())
                                + u": "_s + localizeApiError(AppLocalizations::current(), error));
    }
    m_loading = false;
    Q_EMIT changed();
}

void MyCoinsController::apply(CoinListing listing)
{
    m_coins = std::move(listing.rows);
    m_total = listing.total;
    m_coinLimit = listing.coinLimit;
    m_allowCustomCoin = listing.allowCustomCoin;
    QList<qint64> shown;
    bool filling = false;
    for (const CoinRow &coin : std::as_const(m_coins)) {
        if (coin.id)
            shown.append(*coin.id);
        filling = filling || coin.historyFilling;
    }
    // Drops selected ids that are not on the new page, so a deletion of the selection cannot
    // include a coin the user no longer sees.
    m_selected.removeIf([&shown](qint64 id) { return !shown.contains(id); });
    m_historyReload.stop();
    if (filling)
        m_historyReload.start();
}

QCoro::Task<> MyCoinsController::runCoinSearch()
{
    m_page = 1;
    m_selected.clear();
    return loadCoins();
}

QCoro::Task<> MyCoinsController::nextPage()
{
    return turnPage(1);
}

QCoro::Task<> MyCoinsController::previousPage()
{
    return turnPage(-1);
}

QCoro::Task<> MyCoinsController::turnPage(int step)
{
    // Only the lower end is clamped; a page past the last one is handled by loadCoins() when its
    // answer has no rows.
    m_page = std::max(1, m_page + step);
    m_selected.clear();
    return loadCoins();
}

void MyCoinsController::toggleSelectAllCoins()
{
    QList<qint64> ids;
    for (const CoinRow &coin : std::as_const(m_coins)) {
        if (coin.id)
            ids.append(*coin.id);
    }
    // Decided before the loop, which changes m_selected. With rows 7, 8, 9 and only 8 selected,
    // all three end up selected in row order; removing before appending keeps 8 from appearing
    // twice.
    const bool allSelected = std::all_of(ids.cbegin(), ids.cend(), [this](qint64 id) { return isSelected(id); });
    for (const qint64 id : std::as_const(ids)) {
        m_selected.removeAll(id);
        if (!allSelected)
            m_selected.append(id);
    }
    Q_EMIT changed();
}

void MyCoinsController::setSelected(qint64 id, bool selected)
{
    if (selected && !m_selected.contains(id))
        m_selected.append(id);
    else if (!selected)
        m_selected.removeAll(id);
    Q_EMIT changed();
}

QCoro::Task<> MyCoinsController::deleteSelectedCoins(QList<qint64> ids)
{
    QPointer self(this);
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty() || ids.isEmpty())
        co_return;
    const ApiClient api = m_api;
    try {
        QCoro::Task<QJsonObject> deleting = deleteCoins(api, token, ids);
        co_await std::move(deleting);
        if (!self)
            co_return;
    } catch (const std::exception &error) {
        if (self)
            Q_EMIT messageRequested(myCoinsText::deleteFailed(AppLocalizations::current())
                                    + u": "_s + localizeApiError(AppLocalizations::current(), error));
        co_return;
    }
    m_selected.clear();
    Q_EMIT changed();
    QCoro::Task<> reload = loadCoins();
    co_await std::move(reload);
}

void MyCoinsController::onHistoryReloadTimeout()
{
    m_historyReload.stop();
    loadCoins();
}

} // namespace vantorel
