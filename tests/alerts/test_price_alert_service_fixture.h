#pragma once

#include <chrono>
#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QTest>

#include "alerts/price_alert.h"
#include "alerts/price_alert_requests.h"
#include "alerts/price_alert_service.h"
#include "await.h"
#include "foundation/net/api_base_url.h"
#include "foundation/root/exchange_ticker_source.h"
#include "standin_process.h"

namespace vantorel::test {

// One announced firing as the service handed it to the root.
struct Announced
{
    qint64 id = 0;
    double price = 0;
    qint64 count = 0;
};

// The stand-in with the alert and ticker controls the service's tests drive, and a fresh service
// per test that reads the stand-in's exchange.
class AlertServiceFixture final
{
public:
    static inline const QString kUser = QStringLiteral("setup@vantorel.local");
    static inline const QString kOther = QStringLiteral("admin@vantorel.local");
    static inline const QString kTicker = QStringLiteral("/fapi/v2/ticker/price");

    bool start()
    {
        if (!standin.start())
            return false;
        setAllowedBaseUrls({standin.backendUrl()});
        return setApiBaseUrl(standin.backendUrl());
    }

    // A service signed in as nobody yet, whose announcements land in `announced` and, as the
    // root's callback does, among the recent notices.
    void freshService(std::chrono::milliseconds tickerTimeout = std::chrono::milliseconds(8000))
    {
        // The new service holds no session; a test gives it one with updateAlertSession() after
        // seeding, so that the first list already has the alerts.
        service = std::make_unique<PriceAlertService>();
        announced.clear();
        service->setTickerSource(exchangeTickerSource(ExchangeMarketClient::Options{
            .futuresBase = standin.futuresRestUrl(), .spotBase = standin.spotRestUrl(), .timeout = tickerTimeout}));
        service->setTriggeredAlertCallback([this](const PriceAlert &alert, double price, qint64 count) {
            announced.append({alert.id(), price, count});
            service->recordFiredNotice(alert, count, true, price);
        });
    }

    void reset()
    {
        service.reset();
        standin.resetControls();
        standin.control("POST", QStringLiteral("/control/price-alerts/clock"), {{QStringLiteral("offset_ms"), 0}});
        for (const QString &email : {kUser, kOther})
            clearAlerts(tokenOf(email));
    }

    QString tokenOf(const QString &email)
    {
        return standin.mintToken(email);
    }

    // Stores an alert as it is (flags, counts and stamps included) for the user; its id.
    qint64 seed(QJsonObject alert, const QString &email = kUser)
    {
        // Fills in BTC only when the alert names no symbol; one seeded with ETH keeps it.
        alert.insert(QStringLiteral("symbol"), alert.value(QStringLiteral("symbol")).toString(QStringLiteral("BTC")));
        const QJsonObject stored = standin.control(
            "POST", QStringLiteral("/control/price-alerts"), {{QStringLiteral("email"), email}, {QStringLiteral("alert"), alert}});
        // JSON numbers are read as doubles, exact for ids up to 2^53. An answer without an id
        // gives 0.
        return qint64(stored.value(QStringLiteral("id")).toDouble());
    }

    void pin(const QString &symbol, const QString &price)
    {
        standin.control("POST", QStringLiteral("/control/exchange/prices"),
                        {{QStringLiteral("prices"), QJsonObject{{symbol, price}}}});
    }

    int requests(const QString &path) { return standin.requestCount(path); }
    int tickerRequests() { return requests(kTicker); }
    int triggerRequests(qint64 id) { return requests(alertPath(id) + QStringLiteral("/trigger")); }
    int rearmRequests(qint64 id) { return requests(alertPath(id) + QStringLiteral("/rearm")); }

    static QString alertPath(qint64 id) { return QStringLiteral("/users/me/price-alerts/") + QString::number(id); }

    // One pass, then the reports it started.
    void pass()
    {
        runTask(service->checkPrices());
        // checkPrices() can finish while its trigger and rearm reports are still under way, so
        // request counts are settled only after this wait. On a timeout the macro records the
        // failure and returns from this helper alone; the calling test goes on.
        QTRY_VERIFY_WITH_TIMEOUT(noneInFlight(), 10000);
    }

    void reload() { runTask(service->reloadPriceAlerts()); }

    // Gives a copy, so a test has to ask again after a pass or reload to see new flags. An unknown
    // id gives nullopt, which callers must not dereference.
    std::optional<PriceAlert> alert(qint64 id) const
    {
        for (const PriceAlert &held : service->alerts()) {
            if (held.id() == id)
                return held;
        }
        return std::nullopt;
    }

    StandinProcess standin;
    std::unique_ptr<PriceAlertService> service;
    QList<Announced> announced;

private:
    bool noneInFlight() const
    {
        // Looks only at the alerts held now; with none held the answer is true at once.
        for (const PriceAlert &held : service->alerts()) {
            if (service->isInFlight(held.id()))
                return false;
        }
        return true;
    }

    void clearAlerts(const QString &token)
    {
        ApiClient api;
        // The list is fetched in full before the first delete, so the deletions do not disturb the
        // loop. Each delete is run to its end before the next starts.
        for (const PriceAlert &held : readPriceAlertList(runTask(fetchPriceAlerts(api, token))))
            runTask(deletePriceAlert(api, token, held.id()));
    }
};

} // namespace vantorel::test
