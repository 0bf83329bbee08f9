#include "standin_server.h"

#include <chrono>
#include <future>

#include <QDateTime>
#include <QJsonArray>
#include <QTemporaryDir>

#include "backend/backend_context.h"
#include "backend/backend_routes.h"
#include "backend/contact_routes.h"
#include "backend/derivatives_routes.h"
#include "backend/forecast_routes.h"
#include "backend/macd_shadow_routes.h"
#include "backend/identity_routes.h"
#include "backend/oidc_providers.h"
#include "backend/price_alert_routes.h"
#include "backend/price_candle_routes.h"
#include "backend/release_routes.h"
#include "backend/scanner_alert_rule_routes.h"
#include "backend/scanner_breakout_routes.h"
#include "backend/signal_history_routes.h"
#include "control/signal_history_control_routes.h"
#include "backend/strategy_signal_routes.h"
#include "backend/scanner_signal_analysis_routes.h"
#include "backend/trend_tracker_routes.h"
#include "backend/scanner_intelligence_routes.h"
#include "backend/scanner_readings.h"
#include "backend/scanner_signals_routes.h"
#include "backend/smc_routes.h"
#include "backend/telegram_routes.h"
#include "backend/macd_preset_routes.h"
#include "backend/macd_presets.h"
#include "backend/price_oi_threshold_routes.h"
#include "backend/agreement_routes.h"
#include "backend/ui_preference_routes.h"
#include "console_output.h"
#include "control/account_control_routes.h"
#include "control/audit_control_routes.h"
#include "control/device_event_control_routes.h"
#include "control/coin_control_routes.h"
#include "control/contact_control_routes.h"
#include "control/control_routes.h"
#include "control/fault_layer.h"
#include "control/identity_control_routes.h"
#include "control/price_alert_control_routes.h"
#include "control/release_control_routes.h"
#include "control/scanner_control_routes.h"
#include "control/strategy_signal_control_routes.h"
#include "control/trend_tracker_control_routes.h"
#include "control/telegram_control_routes.h"
#include "control/user_control_routes.h"
#include "exchange/exchange_routes.h"
#include "http/https_listener.h"
#include "http/tls_credentials.h"
#include "market/market_clock.h"
#include "backend/alert_feed_routes.h"
#include "backend/dashboard_brief_routes.h"
#include "backend/strategy_trade_routes.h"
#include "control/dashboard_brief_control_routes.h"
#include "backend/evidence_routes.h"
#include "control/evidence_control_routes.h"
#include "backend/price_oi_routes.h"
#include "control/price_oi_control_routes.h"
#include "control/alert_feed_control_routes.h"
#include "storage/app_region_table.h"
#include "storage/coin_table.h"
#include "storage/device_installation_table.h"
#include "storage/strategy_trade_store.h"
#include "storage/directory_seed.h"
#include "storage/generic_table_store.h"
#include "storage/password_hash.h"
#include "storage/token_crypto.h"
#include "storage/user_directory.h"
#include "storage/totp_code.h"
#include "web/identity_pages.h"
#include "web/web_routes.h"
#include "websocket/stream_control_routes.h"
#include "websocket/stream_listener.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
// Monotonic milliseconds with no fixed epoch, good for differences alone: setting the system's
// clock doesn't move them.
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Hands over both time sources, wall time for a date to start from and monotonic time for what has
// elapsed, next to the two options that fix or speed up the clock.
SyntheticMarket::Clock marketClock(const StandinOptions &options)
{
    return makeMarketClock(options.marketTimeMs, options.marketSpeed,
                           [] { return QDateTime::currentMSecsSinceEpoch(); }, steadyMs);
}

// One account to seed. An empty password asks seedAccounts to generate one and print it under the
// label.
struct SeedAccount
{
    UserRecord user;
    QString password;
    QString label;
};
} // namespace

// The initialisers read m_options because the parameter has been moved from; m_options must
// therefore stay declared before the members built from it. The lambda keeps this and asks
// m_market for the time at each call, so the server object must stay at one address.
StandinServer::StandinServer(StandinOptions options)
    : m_options(std::move(options))
    , m_regions(m_options.regions)
    , m_market(m_options.marketSeed, marketClock(m_options))
    , m_exchangeLimits(steadyMs, [this] { return m_market.nowMs(); })
{
}

// The listeners go first, the streams before the rest, while the market and the limits they
// reach are still there.
StandinServer::~StandinServer()
{
    m_streams.reset();
    // Clearing in the destructor's body comes before any member is destroyed, so the raw
    // FaultLayer pointers in the listeners' handlers stay valid as long as the handlers exist,
    // whatever order the members are declared in.
    m_listeners.clear();
}

// Puts limits, pinned prices, exchange settings and the stream format back to their starting
// state. The control routes reach it through the callback in ControlContext.
void StandinServer::resetExchangeControls()
{
    m_exchangeLimits.reset();
    m_pinnedPrices.clear();
    m_exchangeSettings.reset();
    // The stream listener is made late in startListeners, so it can still be null here.
    if (m_streams)
        m_streams->setFormat({});
}

// Meant to run once on a new object: it appends to the route tables and listeners and doesn't
// clear them first. After a failure, listeners that were already opened stay in m_listeners until
// the destructor clears them.
bool StandinServer::start(QString &error)
{
    // The credentials come first, so a wrong certificate folder ends the start before any storage
    // is opened or account seeded.
    const std::optional<QSslConfiguration> tls = loadServerTls(m_options.certDir, error);
    if (!tls)
        return false;
    m_tls = *tls;
    if (!openStorage(error))
        return false;
    // The chain stops at the first table that fails. The schemas have to exist before the seeding
    // below writes rows into them.
    if (!m_users.createSchema() || !m_totp.createSchema() || !m_oidc.createSchema() || !m_access.table.createSchema()
        || !m_sessions.createSchema() || !m_audit.createSchema() || !UserDirectory(m_database).createSchema()
        || !DeviceInstallationTable(m_database).createSchema()) {
        error = u"the sign-in tables could not be created"_s;
        return false;
    }
    // The accounts go in before the linked identities and the authenticators, because both of
    // those steps refer to seeded accounts by their email address.
    if (!seedAccounts()) {
        error = u"the accounts could not be stored"_s;
        return false;
    }
    if (!m_identities.createSchema() || !seedLinkedAccounts()) {
        error = u"the linked accounts could not be stored"_s;
        return false;
    }
    if (!seedAuthenticators()) {
        error = u"the authenticators could not be stored"_s;
        return false;
    }
    if (!seedDirectoryAccounts(m_database, QDateTime::currentDateTimeUtc())) {
        error = u"the administration's demo accounts could not be stored"_s;
        return false;
    }
    if (!seedDashboardData()) {
        error = u"the coins and the generic tables could not be stored"_s;
        return false;
    }
    if (!seedDemoPriceAlerts(m_database, m_market)) {
        error = u"the price alerts could not be stored"_s;
        return false;
    }
    m_access.policy.registrationNeedsApproval = m_options.registrationApproval;
    // This bundle is a local that ends with start(), while the handlers live on in the route
    // tables. A handler that needs it later must hold a copy, not a reference to this variable.
    const BackendContext backend{m_database, m_users,  m_sessions,   m_regions, m_totp,
                                 m_oidc,     m_access, m_identities, m_audit};
    registerBackendRoutes(m_backendRoutes, backend);
    registerUiPreferenceRoutes(m_backendRoutes, backend, m_database);
    registerAgreementRoutes(m_backendRoutes, backend, m_database);
    registerReleaseRoutes(m_backendRoutes, backend);
    registerTelegramRoutes(m_backendRoutes, backend, m_database);
    registerLinkedAccountRoutes(m_backendRoutes, backend, m_identities);
    // The same object goes to the backend routes here and to the price alert control routes
    // further down. Several states below follow this pattern: made once, then given to both sides,
    // with the shared pointer keeping them alive after start() returns. Making a second object for
    // the control side would cut its link to the backend's answers.
    const auto alertRules = std::make_shared<PriceAlertRules>();
    registerPriceAlertRoutes(m_backendRoutes, backend, alertRules);
    registerPriceCandleRoutes(m_backendRoutes, backend, m_market);
    const auto forecastControls = std::make_shared<ForecastControls>();
    registerForecastRoutes(m_backendRoutes, backend, m_market, forecastControls);
    registerDerivativesRoutes(m_backendRoutes, backend, m_market);
    // The administrators' registries: MACD presets, Price / OI thresholds, the channels' language.
    const auto macdPresets = std::make_shared<MacdPresetTable>();
    registerMacdPresetRoutes(m_backendRoutes, backend, macdPresets);
    // The Price / OI analysis reads its labelling thresholds from this table.
    const auto priceOiThresholds = std::make_shared<PriceOiThresholdTable>();
    registerPriceOiThresholdRoutes(m_backendRoutes, backend, m_market, priceOiThresholds);
    const auto channelSettings = telegramChannelSettingsFromEnvironment();
    registerTelegramSettingsRoutes(m_backendRoutes, backend, channelSettings);
    registerTelegramChannelControlRoutes(m_controlRoutes, channelSettings);
    const auto macdShadow = std::make_shared<MacdShadowState>();
    // Takes the preset table registered above as well as its own state, so macdPresets must be
    // made before this call.
    registerMacdShadowRoutes(m_backendRoutes, backend, m_market, macdShadow, macdPresets);
    registerMacdShadowControlRoutes(m_controlRoutes, macdShadow);
    const auto smc = registerSmcRoutes(m_backendRoutes, backend, m_database, m_market);
    // One feed state serves the alert feed, the dashboard brief, the evidence and the scanner
    // intelligence routes, and the control routes too, so that they all work from the same alerts.
    const auto alertFeed = std::make_shared<AlertFeedState>();
    registerAlertFeedRoutes(m_backendRoutes, backend, m_market, alertFeed);
    const auto briefState = std::make_shared<DashboardBriefState>();
    registerDashboardBriefRoutes(m_backendRoutes, backend, m_market, alertFeed, briefState);
    const auto evidenceState = std::make_shared<EvidenceState>();
    registerEvidenceRoutes(m_backendRoutes, backend, m_market, alertFeed, evidenceState);
    const auto priceOiState = std::make_shared<PriceOiState>();
    registerPriceOiRoutes(m_backendRoutes, backend, m_market, priceOiState);
    // Built from the market's seed, so the readings are tied to the same seed as the prices. The
    // scanner and signal history routes share this one object rather than each making its own.
    const auto scannerReadings = std::make_shared<ScannerReadings>(m_market.seed());
    const auto scannerState = std::make_shared<ScannerIntelligenceState>();
    registerScannerIntelligenceRoutes(m_backendRoutes, backend, m_market, scannerReadings, alertFeed, scannerState);
    registerScannerAlertRuleRoutes(m_backendRoutes, backend, scannerState);
    registerScannerBreakoutRoutes(m_backendRoutes, backend, m_market, scannerReadings, scannerState);
    registerScannerSignalsRoutes(m_backendRoutes, backend, m_market, scannerReadings, scannerState);
    const auto signalHistory = std::make_shared<SignalHistoryControls>();
    registerSignalHistoryRoutes(m_backendRoutes, backend, m_market, scannerReadings, signalHistory);
    registerSignalHistoryControlRoutes(m_controlRoutes, signalHistory);
    const auto strategySignals = std::make_shared<StrategySignalState>();
    registerStrategySignalRoutes(m_backendRoutes, backend, m_market, strategySignals);
    registerScannerSignalAnalysisRoutes(m_backendRoutes, backend, m_market, scannerReadings, scannerState);
    const auto trendTracker = std::make_shared<TrendTrackerStandinState>();
    registerTrendTrackerRoutes(m_backendRoutes, backend, m_market, trendTracker);
    registerTrendTrackerControlRoutes(m_controlRoutes, trendTracker);
    const auto contactDesk = std::make_shared<ContactDesk>();
    registerContactRoutes(m_backendRoutes, backend, contactDesk);
    const auto tradeRequests = std::make_shared<StrategyTradeRequestLog>();
    registerStrategyTradeRoutes(m_backendRoutes, backend, tradeRequests);
    registerWebRoutes(m_webRoutes);
    registerIdentityPages(m_webRoutes, m_oidc, m_users, m_identities);
    // The callback captures this, so the control routes may be called just as long as the server
    // lives; the destructor drops the listeners that call them.
    registerControlRoutes(m_controlRoutes,
                          ControlContext{m_faults, m_regionControls, m_regions, m_log, m_users, m_sessions,
                                         m_access.resetRequests, [this] { resetExchangeControls(); }});
    registerReleaseControlRoutes(m_controlRoutes, m_database);
    registerTelegramControlRoutes(m_controlRoutes, m_database);
    registerAgreementControlRoutes(m_controlRoutes, m_database);
    registerAccountControlRoutes(m_controlRoutes, m_access.policy);
    registerAuditControlRoutes(m_controlRoutes, m_audit);
    registerDeviceEventControlRoutes(m_controlRoutes, m_database);
    registerStrategyTradeControlRoutes(m_controlRoutes, tradeRequests);
    registerIdentityControlRoutes(m_controlRoutes, m_database, m_users, m_identities);
    registerUserControlRoutes(m_controlRoutes, m_users);
    registerCoinControlRoutes(m_controlRoutes, m_database, m_users);
    registerContactControlRoutes(m_controlRoutes, contactDesk);
    registerPriceAlertControlRoutes(m_controlRoutes, m_database, m_users, alertRules);
    registerAlertFeedControlRoutes(m_controlRoutes, alertFeed);
    registerDashboardBriefControlRoutes(m_controlRoutes, briefState);
    registerEvidenceControlRoutes(m_controlRoutes, evidenceState);
    registerPriceOiControlRoutes(m_controlRoutes, priceOiState);
    registerSmcControlRoutes(m_controlRoutes, smc);
    registerScannerControlRoutes(m_controlRoutes, scannerState);
    // Besides the strategy state this takes m_faults, the same object that the FaultLayers
    // consult.
    registerStrategySignalControlRoutes(m_controlRoutes, strategySignals, m_faults);
    registerForecastControlRoutes(m_controlRoutes, forecastControls);
    // Futures and spot get the same limits, pinned prices and settings, and the two control
    // registrations below work on those same members, so one control change can concern both
    // venues.
    const ExchangeContext exchange{m_market, m_exchangeLimits, m_pinnedPrices, m_exchangeSettings};
    registerFuturesRoutes(m_exchangeRoutes, exchange);
    registerSpotRoutes(m_spotRoutes, exchange);
    registerExchangeControlRoutes(m_controlRoutes, m_exchangeLimits, m_exchangeSettings);
    registerPinnedPriceRoutes(m_controlRoutes, m_pinnedPrices);
    // The listeners open after the tables above are filled, so that a first request finds its
    // routes. The stream control routes are the exception: they need the stream listener and are
    // added inside this call.
    if (!startListeners(error))
        return false;
    m_oidc.setIdentityOrigin(u"https://127.0.0.1:"_s + QString::number(m_ports.value(u"web"_s).toInt()));
    return true;
}

// Opens the database in the given folder, or in a temporary one when none is given. The
// QTemporaryDir is a member because it deletes its folder when destroyed, and the database needs
// that folder as long as the server runs.
bool StandinServer::openStorage(QString &error)
{
    QString folder = m_options.dataDir;
    if (folder.isEmpty()) {
        m_temporaryData = std::make_unique<QTemporaryDir>();
        if (!m_temporaryData->isValid()) {
            error = u"cannot create a temporary data folder"_s;
            return false;
        }
        folder = m_temporaryData->path();
    }
    return m_database.open(folder, error);
}

// Stores the fixed demo accounts in three steps: fill in missing passwords, hash on one thread per
// account, then write the rows from the calling thread.
bool StandinServer::seedAccounts()
{
    // The last two accounts have no option for their password, so theirs is generated and printed
    // at each start. The first three get this treatment just when their option is empty.
    std::vector<SeedAccount> accounts{
        {UserRecord{.email = u"demo@vantorel.local"_s, .name = u"Demo Trader"_s,
                    .timezone = u"Asia/Kuala_Lumpur"_s, .hasPassword = true},
         m_options.demoPassword, u"demo"_s},
        {UserRecord{.email = u"admin@vantorel.local"_s, .name = u"Vantorel Administrator"_s,
                    .timezone = u"UTC"_s, .isAdmin = true, .hasPassword = true},
         m_options.adminPassword, u"admin"_s},
        {UserRecord{.email = u"staff@vantorel.local"_s, .name = u"Vantorel Staff"_s, .timezone = u"UTC"_s,
                    .isSubadmin = true, .hasPassword = true},
         m_options.staffPassword, u"sub-administrator"_s},
        {UserRecord{.email = u"totp@vantorel.local"_s, .name = u"Authenticator Demo"_s, .timezone = u"UTC"_s,
                    .totpEnabled = true, .hasPassword = true}, {}, u"authenticator"_s},
        {UserRecord{.email = u"setup@vantorel.local"_s, .name = u"Enrolment Demo"_s, .timezone = u"UTC"_s,
                    .hasPassword = true}, {}, u"enrolment"_s},
    };
    // The slow hashes run side by side so the start stays quick.
    std::vector<std::future<PasswordHash>> hashes;
    for (SeedAccount &account : accounts) {
        if (account.password.isEmpty()) {
            account.password = generatePassword();
            printErrorLine(account.label + u" account: "_s + account.user.email + u" / "_s + account.password);
        }
        // The lambda takes its own copy of the password, so the thread doesn't depend on the
        // accounts vector. Futures are added in account order, which is what lets the loop below
        // pair them by index.
        hashes.push_back(std::async(std::launch::async, [password = account.password] {
            return PasswordHash::make(password);
        }));
    }
    bool stored = true;
    // seed() stands left of && so that it runs even after an earlier failure: if the second
    // account fails, the other three are still tried and the result stays false. get() waits for
    // that account's hash.
    for (std::size_t i = 0; i < accounts.size(); ++i)
        stored = m_users.seed(accounts[i].user, hashes[i].get()) && stored;
    return stored;
}

// The authenticator account gets a fresh secret at every start; it and the recovery codes are
// printed for the demo, like the generated passwords.
bool StandinServer::seedAuthenticators()
{
    // 20 random bytes are 160 bits, which base32 writes as 32 characters of 5 bits each.
    const QByteArray secret = randomBytes(20);
    const std::optional<QStringList> codes = m_totp.seedAuthenticator(u"totp@vantorel.local"_s, secret);
    // Nothing is printed unless both accounts were stored, so a printed secret is one that the
    // table holds.
    if (!codes || !m_totp.seedEnrolmentRequired(u"setup@vantorel.local"_s))
        return false;
    printErrorLine(u"authenticator secret: totp@vantorel.local / "_s + base32Encode(secret));
    printErrorLine(u"recovery codes: totp@vantorel.local / "_s + codes->join(u' '));
    return true;
}

// An account made by a browser sign-in: no password, one linked identity. The other demo
// accounts but the administrator's have their own address linked too, so that the identity page
// signs in to them (and on to their second factor): an address alone reaches no account.
bool StandinServer::seedLinkedAccounts()
{
    const UserRecord user{.email = u"sso@vantorel.local"_s, .name = u"Browser Sign-in Demo"_s, .timezone = u"UTC"_s};
    const QString provider = QString::fromUtf16(kOidcProviders[0].code);
    // Looks for the identity before adding it, so a data folder kept from an earlier run doesn't
    // get the same link twice. The address serves both as the account and as the provider's name
    // for it.
    const auto link = [this, &provider](const QString &account) {
        return m_identities.findIdentity(provider, account) || m_identities.add(account, provider, account);
    };
    // The new account and the four links are written in one transaction. The account comes first
    // because the first link refers to it, and the chain returns false at the first step that
    // fails.
    return m_database.transaction([&] {
        return m_users.createWithoutPassword(user) && link(user.email) && link(u"demo@vantorel.local"_s)
               && link(u"totp@vantorel.local"_s) && link(u"setup@vantorel.local"_s);
    });
}

// The demo and the administrator follow a few coins, written the ways users write them; the
// other accounts follow none. The generic tables are made afresh, their times ending now.
bool StandinServer::seedDashboardData()
{
    const CoinTable coins(m_database);
    const QList<std::pair<QString, QStringList>> seeded{
        {u"demo@vantorel.local"_s, {u"btc"_s, u"ETHUSDT"_s, u"SOL/USDT"_s}},
        {u"admin@vantorel.local"_s, {u"BTCUSDT"_s, u"ETH/USDT"_s, u"bnb"_s}},
    };
    // Going through whole seconds drops the milliseconds from the time. It is the wall clock, not
    // the market's, so --market-time and --market-speed don't affect these rows.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    // The order matters for the first two: the coin schema must exist before the lists are seeded.
    // A failure skips the steps after it.
    return coins.ensureSchema() && coins.seedWhenEmpty(seeded) && GenericTableStore(m_database).rebuild(now)
           && StrategyTradeStore(m_database).resetNotes();
}

// Adds a listener whose requests go through a FaultLayer of its own before they reach routes. The
// handler holds a plain pointer to the layer; m_layers owns it through a unique_ptr, so its
// address survives the vector growing. The returned pointer belongs to m_listeners.
HttpsListener *StandinServer::addHttps(const QString &serverName, const QString &regionCode,
                                       const RouteTable &routes)
{
    m_layers.push_back(std::make_unique<FaultLayer>(serverName, regionCode, routes, m_faults,
                                                    m_regionControls, m_log));
    const FaultLayer *layer = m_layers.back().get();
    m_listeners.push_back(std::make_unique<HttpsListener>(
        m_tls, [layer](const HttpRequest &request) { return layer->handle(request); }, m_options.idleTimeoutMs));
    return m_listeners.back().get();
}

// Opens the listeners one after another and records each real port in m_ports, stopping at the
// first that can't listen. The control listener comes last.
bool StandinServer::startListeners(QString &error)
{
    // Always returns false, so that a caller can set the message and leave in one statement.
    const auto fail = [&error](const QString &name, quint16 port, const QString &reason) {
        error = u"cannot listen for "_s + name + u" on 127.0.0.1:"_s + QString::number(port) + u": "_s + reason;
        return false;
    };
    const auto listenOn = [&](const QString &name, const QString &regionCode, const RouteTable &routes,
                              quint16 port) -> std::optional<quint16> {
        HttpsListener *listener = addHttps(name, regionCode, routes);
        if (!listener->listen(port)) {
            fail(name, port, listener->errorString());
            return std::nullopt;
        }
        // The port is read back from the listener because the wanted one may have been 0.
        m_ports.insert(name, listener->port());
        return listener->port();
    };

    if (!listenOn(u"backend"_s, {}, m_backendRoutes, m_options.backendPort)
        || !listenOn(u"futures"_s, {}, m_exchangeRoutes, m_options.futuresPort)
        || !listenOn(u"spot"_s, {}, m_spotRoutes, m_options.spotPort)
        || !listenOn(u"web"_s, {}, m_webRoutes, m_options.webPort))
        return false;

    QJsonArray regionPorts;
    // Each region serves the same backend routes under its own name and code, which is what lets
    // the fault layer tell the regions apart.
    for (std::size_t i = 0; i < m_regions.regions().size(); ++i) {
        const QString code = m_regions.regions().at(i).code;
        // With base 8450 and three regions the ports are 8450, 8451 and 8452; base 0 stays 0 for
        // each of them. parseStandinOptions has checked that the sum fits, so the cast loses
        // nothing.
        const quint16 wanted = m_options.regionBasePort == 0 ? 0 : quint16(m_options.regionBasePort + i);
        const std::optional<quint16> port = listenOn(u"region:"_s + code, code, m_backendRoutes, wanted);
        if (!port)
            return false;
        // listenOn has filed the port under the region's own key; it is taken out again because
        // ports() lists the regions together as one array. setPort must come before the region
        // list is seeded from m_regions below.
        m_ports.remove(u"region:"_s + code);
        m_regions.setPort(i, *port);
        regionPorts.append(*port);
    }
    m_ports.insert(u"regions"_s, regionPorts);
    // The administrators' region list starts from this run's own regions and their ports.
    if (!AppRegionTable(m_database).seed(m_regions)) {
        error = u"the region list could not be stored"_s;
        return false;
    }

    const StreamLimits streamLimits{.pingIntervalMs = m_options.streamPingMs,
                                    .maxQueuedBytes = m_options.streamQueueBytes,
                                    .connectionsPerClient = m_options.streamConnectionsPerClient};
    m_streams = std::make_unique<StreamListener>(m_tls, m_market, m_log, streamLimits);
    if (!m_streams->listen(m_options.wsPort))
        return fail(u"ws"_s, m_options.wsPort, m_streams->errorString());
    m_ports.insert(u"ws"_s, m_streams->port());
    // Registered here and not in start() because it needs the stream listener, and before the
    // control listener opens so that its routes are there from the first request.
    registerStreamControlRoutes(m_controlRoutes, *m_streams);

    // The control listener's own requests are printed but kept out of the log it serves.
    const RouteTable &control = m_controlRoutes;
    // Both names refer to members, so the handler's captures stay valid after this function
    // returns; a plain local captured the same way would not.
    RequestLog &log = m_log;
    // No FaultLayer is put in front, so faults set for the other listeners don't get in the way of
    // the requests that clear them.
    m_listeners.push_back(std::make_unique<HttpsListener>(m_tls, [&control, &log](const HttpRequest &request) {
        HttpOutcome outcome{.reply = control.dispatch(request)};
        RequestLog::Entry entry{u"control"_s, QString::fromLatin1(request.method), request.path, 0};
        // A finished reply is logged at once. One still pending has no status yet, so its entry
        // waits for the response.
        if (outcome.reply.isReady()) {
            entry.status = outcome.reply.response().status;
            log.print(entry);
            return outcome;
        }
        // Wraps the pending reply so that the entry is printed when the response arrives, which is
        // then passed on unchanged. The entry is captured by copy because this handler has
        // returned by then, and mutable lets the status be filled in.
        outcome.reply = HttpReply::after(outcome.reply.later(), [&log, entry](HttpResponse response) mutable {
            entry.status = response.status;
            log.print(entry);
            return response;
        });
        return outcome;
    }, m_options.idleTimeoutMs));
    if (!m_listeners.back()->listen(m_options.controlPort))
        return fail(u"control"_s, m_options.controlPort, m_listeners.back()->errorString());
    m_ports.insert(u"control"_s, m_listeners.back()->port());
    return true;
}

// The ports really in use, complete once start() has succeeded: a number under each listener's
// name and an array under "regions", in region order and empty when there are none.
QJsonObject StandinServer::ports() const
{
    return m_ports;
}

} // namespace vantorel::standin
