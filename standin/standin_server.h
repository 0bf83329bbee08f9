#pragma once

#include <memory>
#include <vector>

#include <QJsonObject>
#include <QSslConfiguration>
#include <QString>

#include "backend/account_access.h"
#include "backend/region_catalogue.h"
#include "control/fault_plan.h"
#include "control/region_controls.h"
#include "control/request_log.h"
#include "exchange/exchange_limits.h"
#include "exchange/exchange_settings.h"
#include "exchange/pinned_prices.h"
#include "http/route_table.h"
#include "market/synthetic_market.h"
#include "standin_options.h"
#include "storage/audit_log_table.h"
#include "storage/database.h"
#include "storage/identity_table.h"
#include "storage/oidc_table.h"
#include "storage/session_table.h"
#include "storage/totp_table.h"
#include "storage/user_table.h"

class QTemporaryDir;

namespace vantorel::standin {

class FaultLayer;
class HttpsListener;
class StreamListener;

// Everything the stand-in runs: storage, the backend and region servers, the exchange's
// listeners, the web site and the control listener.
class StandinServer final
{
public:
    explicit StandinServer(StandinOptions options);
    ~StandinServer();
    StandinServer(const StandinServer &) = delete;
    StandinServer &operator=(const StandinServer &) = delete;

    // Opens the storage, seeds the accounts and starts every listener.
    bool start(QString &error);
    // The actual ports, for the ready line.
    QJsonObject ports() const;

private:
    bool openStorage(QString &error);
    bool seedAccounts();
    bool seedAuthenticators();
    bool seedLinkedAccounts();
    bool seedDashboardData();
    bool startListeners(QString &error);
    // The exchange's limits and the streams' format, for "/control/reset".
    void resetExchangeControls();
    HttpsListener *addHttps(const QString &serverName, const QString &regionCode, const RouteTable &routes);

    StandinOptions m_options;
    std::unique_ptr<QTemporaryDir> m_temporaryData;
    Database m_database;
    UserTable m_users{m_database};
    SessionTable m_sessions{m_database};
    TotpTable m_totp{m_database};
    OidcTable m_oidc{m_database};
    IdentityTable m_identities{m_database};
    AccountAccess m_access{m_database};
    AuditLogTable m_audit{m_database};
    RegionCatalogue m_regions;
    FaultPlan m_faults;
    RegionControls m_regionControls;
    RequestLog m_log;
    // Members go in the order they are used: the routes and listeners below hold references to
    // the market and the limits, so they are destroyed first.
    SyntheticMarket m_market;
    ExchangeLimits m_exchangeLimits;
    PinnedPrices m_pinnedPrices;
    ExchangeSettings m_exchangeSettings;
    RouteTable m_backendRoutes;
    RouteTable m_exchangeRoutes;
    RouteTable m_spotRoutes;
    RouteTable m_webRoutes;
    RouteTable m_controlRoutes;
    std::vector<std::unique_ptr<FaultLayer>> m_layers;
    std::vector<std::unique_ptr<HttpsListener>> m_listeners;
    std::unique_ptr<StreamListener> m_streams;
    QSslConfiguration m_tls;
    QJsonObject m_ports;
};

} // namespace vantorel::standin
