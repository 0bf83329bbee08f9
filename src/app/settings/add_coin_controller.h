#pragma once

#include <optional>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include "foundation/net/api_client.h"
#include "settings/coin_requests.h"

namespace vantorel {

class MyCoinsController;
class SessionStore;

// What the Add Coin dialog does, apart from its widgets: the catalogue, the suggestions, the
// custom symbol's checks and the add with its notice and reload. It belongs to the list, not to
// the dialog, so an add goes on when the dialog is closed.
class AddCoinController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddCoinController)
public:
    static constexpr int kSuggestDelayMs = 300;

    AddCoinController(SessionStore &session, MyCoinsController &list, QObject *parent = nullptr);
    ~AddCoinController() override;

    // Where the custom form's exchange check asks (tests point it at a stand-in).
    void setExchangeTarget(ExchangeCheckTarget target) { m_exchange = std::move(target); }

    struct Catalogue
    {
        QStringList symbols;
        std::optional<QString> error; // already in the current language
    };
    // The catalogue form's coins: up to 200, or the failure's text.
    QCoro::Task<Catalogue> loadCatalogue();
    // The suggestions for the field's text; none for a keystroke followed by another within
    // 300 ms, and none on any failure.
    QCoro::Task<QStringList> suggestCoinSymbols(QString text);
    // The custom form's Save: checks the symbol (when custom coins are allowed), then adds it.
    // True when the coin was added.
    QCoro::Task<bool> submitNewCoin(QString symbol);
    // The catalogue form's Save.
    QCoro::Task<bool> saveCatalogCoin(QString symbol);

Q_SIGNALS:
    // The coin is in the list; the dialog closes before the notice and the reload.
    void added();
    // A message for the message bar, already in the current language.
    void messageRequested(const QString &text);

private:
    QCoro::Task<bool> addAndReload(QString token, QString symbol);
    void coinAddedNotice(const QJsonObject &answer);

    SessionStore &m_session;
    QPointer<MyCoinsController> m_list;
    ApiClient m_api;
    ExchangeCheckTarget m_exchange;
    int m_requestCounter = 0;
};

// The message for a validation result that is not valid, picked in this order: a 400 status,
// the code "unable_to_verify_binance_futures", a detail that is no text, the detail itself.
QString validationRefusalText(const QVariantMap &result);

} // namespace vantorel
