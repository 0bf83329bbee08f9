/*
 * Plays the price alert backend from a JSON array in memory, so a test can arrange alerts, drive
 * the real service over HTTPS and then inspect the requests or the array. start() brings up the
 * server and the window, add() fills the array and signIn() creates the service that loads it.
 * Writes from the service change the same array, which the next list request returns. reset()
 * restores the defaults between tests, and stop() takes down the service and the window.
 */
#pragma once

#include <memory>
#include <optional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>

#include "alerts/price_alert_service.h"
#include "await.h"
#include "foundation/navigation/messenger.h"
#include "foundation/navigation/navigator.h"
#include "foundation/navigation/root_view.h"
#include "foundation/net/api_base_url.h"
#include "tls_fixture_server.h"

namespace vantorel::test {

// A backend of one user's price alerts on a local HTTPS fixture, a root window with its navigator
// and message bar, and a signed-in service whose ticker answers the prices the test sets.
class AlertScreenFixture final
{
public:
    static inline const QByteArray kList = "/users/me/price-alerts";

    bool start()
    {
        if (!server.listen())
            return false;
        server.route(kList, [this](const TlsFixtureServer::Request &request) { return onList(request); });
        // The address is put on the allowed list before it is selected, and a refused selection
        // makes start() fail.
        setAllowedBaseUrls({server.baseUrl()});
        if (!setApiBaseUrl(server.baseUrl()))
            return false;
        root = std::make_unique<RootView>();
        root->resize(800, 760);
        root->show();
        return true;
    }

    void stop()
    {
        // The service goes before the window, and the base URL state is restored once both are
        // gone.
        service.reset();
        root.reset();
        resetApiBaseUrlState();
    }

    // A service signed in on the alerts set so far, with its first list applied.
    void signIn()
    {
        service = std::make_unique<PriceAlertService>();
        // The source captures the fixture, so prices changed later are seen by the next read
        // without a new sign-in.
        service->setTickerSource([this] { return readTicker(this); });
        const int loads = listLoads();
        service->updateAlertSession(QStringLiteral("tok-sheet"));
        // The request count alone would pass as soon as the server sees the GET; the matching size
        // shows that the service has applied the answer.
        QTRY_VERIFY(listLoads() > loads && service->alerts().size() == alerts.size());
    }

    void reset()
    {
        if (Messenger *messenger = Messenger::current())
            messenger->clearAll();
        // An empty page replaces the open screens while the service still exists, so they are not
        // left on the navigator when it is destroyed below.
        if (root)
            root->navigator()->replaceAll(new QWidget);
        service.reset();
        alerts = {};
        limit = 10;
        prices = QHash<QString, double>{{QStringLiteral("BTCUSDT"), 65000.0}};
        answerDelayMs = 0;
        failWrites = false;
        created.clear();
        server.requests.clear();
        // Ids start over, so add() routes 100 again. A leftover route for an id that is not in the
        // array answers 404.
        nextId = 100;
    }

    // An alert of BTC unless the test names another coin; its id.
    qint64 add(bool up, const QString &target, bool enabled = true, const QString &frequency = QStringLiteral("ONCE"),
               int fired = 0, const QString &symbol = QStringLiteral("BTC"))
    {
        const qint64 id = nextId++;
        QJsonObject alert{{QStringLiteral("id"), id},
                          {QStringLiteral("symbol"), symbol},
                          {QStringLiteral("direction"), up ? QStringLiteral("UP") : QStringLiteral("DOWN")},
                          {QStringLiteral("frequency"), frequency},
                          {QStringLiteral("enabled"), enabled},
                          {QStringLiteral("armed"), true},
                          {QStringLiteral("trigger_count"), fired}};
        bool isNumber = false;
        const double number = target.toDouble(&isNumber);
        // Text that does not parse is served as it stands: "65000" becomes the number 65000, while
        // "abc" stays a string, which lets a test serve a malformed target.
        alert.insert(QStringLiteral("target_price"), isNumber ? QJsonValue(number) : QJsonValue(target));
        alerts.append(alert);
        route(id);
        return id;
    }

    // The ticker's next read lands in the service.
    void checkPrices() { runTask(service->checkPrices()); }
    void reload() { runTask(service->reloadPriceAlerts()); }

    QString message() const { return Messenger::current() ? Messenger::current()->currentText() : QString(); }
    int listLoads() const { return countOf("GET", kList); }
    // Paths are compared whole, so a request to one alert's path does not count as one to the
    // list.
    int countOf(const QByteArray &method, const QByteArray &path) const
    {
        int count = 0;
        for (const TlsFixtureServer::Request &request : server.requests)
            count += request.method == method && request.path == path ? 1 : 0;
        return count;
    }
    static QByteArray alertPath(qint64 id) { return kList + '/' + QByteArray::number(id); }

    TlsFixtureServer server;
    std::unique_ptr<RootView> root;
    std::unique_ptr<PriceAlertService> service;
    QJsonArray alerts;
    int limit = 10;
    // Handed to the service as it is: nullopt gives a read without prices, which differs from an
    // empty table.
    std::optional<QHash<QString, double>> prices = QHash<QString, double>{{QStringLiteral("BTCUSDT"), 65000.0}};
    // Delays the answers to writes, refusals included; list loads are answered without it.
    int answerDelayMs = 0;
    // Turns writes into 500 answers and leaves the array untouched, while the list can still be
    // loaded.
    bool failWrites = false;
    // Bodies of the POST requests in order. They are not added to alerts, so a created alert shows
    // up in a reload only if the test adds it.
    QList<QJsonObject> created;

private:
    // The fixture is passed as a parameter because a coroutine keeps its parameters in its own
    // frame; the captures of a lambda coroutine would live only as long as the lambda.
    static QCoro::Task<TickerRead> readTicker(const AlertScreenFixture *fixture)
    {
        co_return TickerRead{.prices = fixture->prices};
    }

    static TlsFixtureServer::Reply json(const QJsonObject &body, int delayMs = 0)
    {
        return {.body = QJsonDocument(body).toJson(QJsonDocument::Compact), .delayMs = delayMs};
    }

    TlsFixtureServer::Reply refusal() const
    {
        return {.status = 500, .body = R"({"detail":"storage unavailable"})", .delayMs = answerDelayMs};
    }

    TlsFixtureServer::Reply onList(const TlsFixtureServer::Request &request)
    {
        if (request.method == "GET")
            return json({{QStringLiteral("alerts"), alerts}, {QStringLiteral("limit_per_symbol"), limit}});
        if (failWrites)
            return refusal();
        if (request.method == "POST") {
            created.append(QJsonDocument::fromJson(request.body).object());
            // nextId is reported but not advanced, so the next add() gets the same id: after a
            // POST answered with 100, add() returns 100.
            return json({{QStringLiteral("id"), nextId}}, answerDelayMs);
        }
        if (request.method == "DELETE") {
            // The text after the question mark is parsed as the query, so "symbol=BTC%2FUSDT"
            // gives "BTC/USDT", which the next step reduces to "BTC".
            const QString symbol = QUrlQuery(QString::fromUtf8(request.target.mid(request.target.indexOf('?') + 1)))
                                       .queryItemValue(QStringLiteral("symbol"), QUrl::FullyDecoded);
            // Stored as base symbols, as the backend does.
            const QString base = QString(symbol).remove(u'/').remove(QStringLiteral("USDT"));
            QJsonArray kept;
            for (const QJsonValue &alert : std::as_const(alerts)) {
                if (alert[QStringLiteral("symbol")].toString() != base)
                    kept.append(alert);
            }
            alerts = kept;
            return json({}, answerDelayMs);
        }
        return {.status = 405};
    }

    void route(qint64 id)
    {
        server.route(alertPath(id), [this, id](const TlsFixtureServer::Request &request) -> TlsFixtureServer::Reply {
            if (failWrites)
                return refusal();
            // The alert is looked up by id on each request, because earlier deletions shift the
            // positions in the array.
            for (qsizetype i = 0; i < alerts.size(); ++i) {
                QJsonObject alert = alerts.at(i).toObject();
                if (qint64(alert.value(QStringLiteral("id")).toDouble()) != id)
                    continue;
                if (request.method == "DELETE") {
                    alerts.removeAt(i);
                    return json({}, answerDelayMs);
                }
                // Only the enabled flag is taken from the body; a missing or non-boolean value
                // reads as false.
                alert.insert(QStringLiteral("enabled"),
                             QJsonDocument::fromJson(request.body).object().value(QStringLiteral("enabled")).toBool());
                // toObject() returned a copy, so the change reaches later list loads only once it
                // is put back.
                alerts.replace(i, alert);
                return json(alert, answerDelayMs);
            }
            return {.status = 404, .body = R"({"detail":"Not Found"})"};
        });
    }

    qint64 nextId = 100;
};

} // namespace vantorel::test
