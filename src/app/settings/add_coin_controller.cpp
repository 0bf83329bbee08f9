/*
 * Looks up coins, checks a typed symbol and adds a coin to the user's list. Both ways of saving
 * end in addAndReload(), which sends the request, announces the success and then reloads the list.
 * The requests are coroutines during which this object may be destroyed, so a QPointer is tested
 * before members are used again. Failures become a translated message or an empty result and are
 * not thrown to the caller.
 */
#include "settings/add_coin_controller.h"

#include <QCoroTimer>
#include <QRegularExpression>

#include "foundation/net/api_error.h"
#include "foundation/session/session_store.h"
#include "l10n/api_error_texts.h"
#include "l10n/app_localizations.h"
#include "settings/my_coins_controller.h"
#include "settings/my_coins_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kCatalogueLimit = 200;

// The backend's codes are snake case words; anything else is a sentence.
bool looksLikeCode(const QString &text)
{
    // Compiled once and kept. "symbol_unknown" matches; "Symbol unknown" does not, because of its
    // capital and space.
    static const QRegularExpression code(u"^[a-z][a-z0-9_]*$"_s);
    return code.match(text).hasMatch();
}
} // namespace

QString validationRefusalText(const QVariantMap &result)
{
    const AppLocalizations &language = AppLocalizations::current();
    const QVariant detail = result.value(u"detail"_s);
    // The status is tested first, so with a 400 the detail is not shown, whatever it says.
    if (result.value(u"_statusCode"_s).toInt() == 400)
        return myCoinsText::notListed(language);
    if (detail.typeId() == QMetaType::QString && detail.toString() == u"unable_to_verify_binance_futures")
        return myCoinsText::unableToVerify(language);
    if (detail.typeId() != QMetaType::QString)
        return myCoinsText::notListed(language);
    return detail.toString();
}

AddCoinController::AddCoinController(SessionStore &session, MyCoinsController &list, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_list(&list)
{
}

AddCoinController::~AddCoinController() = default;

QCoro::Task<AddCoinController::Catalogue> AddCoinController::loadCatalogue()
{
    // A missing token and an empty one are treated alike.
    const QString token = m_session.token().value_or(QString());
    if (token.isEmpty())
        co_return Catalogue{{}, myCoinsText::noToken(AppLocalizations::current())};
    // The coroutine keeps its own copy of the client, so the running request does not depend on
    // this object's member.
    const ApiClient api = m_api;
    try {
        QCoro::Task<QStringList> searching = searchCoinCatalog(api, token, QString(), kCatalogueLimit);
        QStringList symbols = co_await std::move(searching);
        co_return Catalogue{std::move(symbols), std::nullopt};
    } catch (const std::exception &error) {
        co_return Catalogue{{}, localizeApiError(AppLocalizations::current(), error)};
    }
}

QCoro::Task<QStringList> AddCoinController::suggestCoinSymbols(QString text)
{
    QPointer self(this);
    const QString query = text.trimmed().toUpper();
    // The number is raised before the early return, so clearing the field also cancels a lookup
    // that is still waiting.
    const int ticket = ++m_requestCounter;
    const QString token = m_session.token().value_or(QString());
    if (query.isEmpty() || token.isEmpty())
        co_return QStringList();
    QCoro::Task<> waiting = QCoro::sleepFor(std::chrono::milliseconds(kSuggestDelayMs));
    co_await std::move(waiting);
    // With "B" as ticket 1 and "BT" as ticket 2 typed 100 ms later, the first wakes to a counter
    // of 2 and gives up without a request. The pointer is tested first because the counter is a
    // member.
    if (!self || ticket != m_requestCounter)
        co_return QStringList();
    const ApiClient api = m_api;
    try {
        QCoro::Task<QStringList> searching = searchCoinCatalog(api, token, query);
        co_return co_await std::move(searching);
    } catch (const std::exception &) {
        co_return QStringList();
    }
}

QCoro::Task<bool> AddCoinController::submitNewCoin(QString typed)
{
    QPointer self(this);
    QString symbol = typed.trimmed().toUpper();
    const QString token = m_session.token().value_or(QString());
    if (symbol.isEmpty() || token.isEmpty())
        co_return false;
    try {
        // Without custom coins the check is skipped and the typed symbol goes straight to the add.
        if (m_list && m_list->allowCustomCoin()) {
            const ApiClient api = m_api;
            QCoro::Task<QVariantMap> validating = validateCoin(api, token, symbol, m_exchange);
            const QVariantMap result = co_await std::move(validating);
            if (!self)
                co_return false;
            // An answer without "valid" counts as a refusal.
            if (result.value(u"valid"_s) != QVariant(true)) {
                const QString text = validationRefusalText(result);
                // Codes and sentences travel as different exception types, and the handler below
                // turns both into the message.
                if (looksLikeCode(text))
                    throw ApiError(text);
                throw GeneralFailure(text);
            }
            // The symbol from the check replaces the typed one, so the add uses the backend's form
            // of it.
            if (result.contains(u"symbol"_s))
                symbol = result.value(u"symbol"_s).toString();
        }
    } catch (const std::exception &error) {
        if (self)
            Q_EMIT messageRequested(localizeApiError(AppLocalizations::current(), error));
        co_return false;
    }
    QCoro::Task<bool> adding = addAndReload(token, symbol);
    co_return co_await std::move(adding);
}

QCoro::Task<bool> AddCoinController::saveCatalogCoin(QString symbol)
{
    const QString token = m_session.token().value_or(QString());
    if (symbol.isEmpty() || token.isEmpty())
        co_return false;
    QCoro::Task<bool> adding = addAndReload(token, symbol);
    co_return co_await std::move(adding);
}

QCoro::Task<bool> AddCoinController::addAndReload(QString token, QString symbol)
{
    QPointer self(this);
    const ApiClient api = m_api;
    QJsonObject answer;
    try {
        QCoro::Task<QJsonObject> adding = addCoin(api, token, symbol);
        answer = co_await std::move(adding);
    } catch (const std::exception &error) {
        if (self)
            Q_EMIT messageRequested(localizeApiError(AppLocalizations::current(), error));
        co_return false;
    }
    // Still true: the coin was added, only there is nobody left to notify or no list to reload.
    if (!self || !m_list)
        co_return true;
    Q_EMIT added();
    coinAddedNotice(answer);
    // The page is reset before the load starts, so that the load runs for the first page.
    m_list->returnToFirstPage();
    QCoro::Task<> reload = m_list->loadCoins();
    co_await std::move(reload);
    co_return true;
}

void AddCoinController::coinAddedNotice(const QJsonObject &answer)
{
    // A missing flag differs from true as well, so no notice is sent then.
    if (answer.value(u"history_filling"_s) != QJsonValue(true))
        return;
    const QString pair = answer.value(u"symbol"_s).toString() + u"/USDT"_s;
    Q_EMIT messageRequested(myCoinsText::historyFillingNotice(AppLocalizations::current(), pair));
}

} // namespace vantorel
