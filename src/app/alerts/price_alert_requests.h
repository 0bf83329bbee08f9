#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include "foundation/net/api_client.h"

namespace vantorel {

// The backend's price-alert family under "/users/me/price-alerts". None adds the "timezone"
// query of panel loads. Every failure is thrown to the caller.

// Sends through the transport and returns the answer object. Only status 200 is an answer (a 201
// or 204 goes to decodeApiError too); the body is decoded by its charset and parsed off the UI
// thread, and one that is no JSON object raises GeneralFailure.
QCoro::Task<QJsonObject> sendPriceAlertRequest(const ApiClient &api, ApiRequest request);

// GET: {"alerts": [...], "limit_per_symbol": n}.
QCoro::Task<QJsonObject> fetchPriceAlerts(const ApiClient &api, QString token);
// POST {"symbol", "direction", "target_price", "frequency"} as texts in that order. The symbol
// goes as the caller holds it ("BTCUSDT", "BTC/USDT"); the target is trimmed and loses its
// commas; direction "UP" or "DOWN" and frequency its wire text.
QCoro::Task<> createPriceAlert(const ApiClient &api, QString token, QString symbol, QString direction,
                               QString targetPrice, QString frequency);
// DELETE with the query "symbol": every alert of that coin.
QCoro::Task<> deleteSymbolPriceAlerts(const ApiClient &api, QString token, QString symbol);
// PATCH ".../{id}" {"enabled": bool}: the updated alert object.
QCoro::Task<QJsonObject> setPriceAlertEnabled(const ApiClient &api, QString token, qint64 id, bool enabled);
// DELETE ".../{id}".
QCoro::Task<> deletePriceAlert(const ApiClient &api, QString token, qint64 id);
// POST ".../{id}/rearm" with no body and no Content-Type: the updated alert object.
QCoro::Task<QJsonObject> rearmPriceAlert(const ApiClient &api, QString token, qint64 id);
// POST ".../{id}/trigger" {"price": priceText} (alertPriceText): {"alert", "notify"}.
QCoro::Task<QJsonObject> triggerPriceAlert(const ApiClient &api, QString token, qint64 id, QString priceText);

} // namespace vantorel
