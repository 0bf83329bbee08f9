/*
 * Puts the four registry screens and the systems menu in front of a local TLS fixture server and
 * checks both what is shown and what is sent. init() gives each test its own server and
 * AuthFixture; a typical test signs in, sets a canned reply, and lets open() build the screen,
 * push it and wait for its first load. Signing in comes before open(), since role and token decide
 * whether some screens ask for data at all. Labels are then read by object name, and requests by
 * method, target and body. The preset form tests drive MacdPresetForm directly.
 */
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include "account_flow_helpers.h"
#include "admin/registry/forecast_registry_card.h"
#include "admin/registry/forecast_registry_controller.h"
#include "admin/registry/forecast_registry_list.h"
#include "admin/registry/forecast_registry_screen.h"
#include "admin/registry/macd_preset_form.h"
#include "admin/registry/macd_presets_controller.h"
#include "admin/registry/macd_presets_screen.h"
#include "admin/registry/price_oi_thresholds_controller.h"
#include "admin/registry/price_oi_thresholds_screen.h"
#include "admin/registry/telegram_settings_controller.h"
#include "admin/registry/telegram_settings_screen.h"
#include "admin/systems_menu_page.h"
#include "auth_fixture.h"
#include "foundation/settings/app_language.h"
#include "foundation/widgets/form_field.h"
#include "foundation/widgets/switch_row.h"
#include "l10n/app_localizations.h"
#include "tls_fixture_server.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using namespace vantorel::test;

namespace {
// The same constants serve to set replies and to count requests. The query, such as
// ?timezone=Asia%2FTokyo, is part of a request's target but not of these paths.
const QByteArray kRegistryPath = "/dashboard/market-forecast/registry";
const QByteArray kThresholdsPath = "/settings/price-oi/thresholds";
const QByteArray kPresetsPath = "/admin/macd-profile-presets";
const QByteArray kTelegramPath = "/admin/telegram-settings";

TlsFixtureServer::Reply json(const QByteArray &body, int status = 200)
{
    TlsFixtureServer::Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

TlsFixtureServer::Reply json(const QJsonObject &body)
{
    return json(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// Text that does not parse, or whose top level is no object, gives an empty object. Comparing the
// parsed objects leaves key order and spacing out of the test.
QJsonObject objectOf(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// An absent label and a hidden one both give an empty string, so a comparison with QString() means
// that nothing is shown. isVisibleTo(root) judges the label within root, and so works on a form
// that has not been shown itself.
QString labelText(QWidget *root, const QString &key)
{
    auto *label = root->findChild<QLabel *>(key);
    return label && label->isVisibleTo(root) ? label->text() : QString();
}

QStringList visibleTexts(QWidget *root)
{
    QStringList texts;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->isVisibleTo(root))
            texts.append(label->text());
    }
    return texts;
}

// Two rows and a stray text. 5m has both values, no customised flag and zero samples; 1h lacks
// oi_threshold_pct, though its default is given, and has samples. The tests below lean on these
// gaps, above all on the missing OI value, which blocks a save until it is filled.
const QByteArray kThresholdAnswer = R"({"can_edit":true,"timeframes":[
    {"timeframe":"5m","price_threshold_pct":0.3,"oi_threshold_pct":0.5,"default_price_threshold_pct":0.3,
     "default_oi_threshold_pct":0.5,"guidance":{"samples":0}},
    {"timeframe":"1h","price_threshold_pct":1.2,"default_price_threshold_pct":1,"default_oi_threshold_pct":1.5,
     "customised":true,"guidance":{"samples":48,"price_median_pct":0.25,"price_p80_pct":0.5,"oi_median_pct":0.1,
     "oi_p80_pct":0.3}},
    "not a row"]})";
} // namespace

// The four registry screens over a fixture backend.
class RegistryScreensTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each row of a table too. The server has to listen before the fixture is built
    // from its base URL.
    void init()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        m_server = std::make_unique<TlsFixtureServer>();
        QVERIFY(m_server->listen());
        m_app = std::make_unique<AuthFixture>(m_server->baseUrl());
    }

    // The app goes before the server it talks to; the reverse order would leave its requests
    // without a peer.
    void cleanup()
    {
        takeMessages();
        m_app.reset();
        m_server.reset();
    }

    void menuEntriesOpenTheScreens_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QByteArray>("path"); // what the screen asks first
        QTest::newRow("registry, sub-administrator") << false << u"systems-forecast-registry"_s
                                                     << u"forecast_registry_screen"_s << kRegistryPath;
        QTest::newRow("price / oi, sub-administrator") << false << u"systems-price-oi"_s
                                                       << u"price_oi_thresholds_screen"_s << kThresholdsPath;
        QTest::newRow("telegram, administrator") << true << u"systems-telegram"_s << u"telegram_settings_screen"_s
                                                 << kTelegramPath;
        QTest::newRow("profile presets") << true << u"macd-settings-profile-presets"_s << u"macd_presets_screen"_s
                                         << kPresetsPath;
    }
    void menuEntriesOpenTheScreens()
    {
        QFETCH(bool, admin);
        QFETCH(QString, entry);
        QFETCH(QString, screen);
        QFETCH(QByteArray, path);
        // One flag drives both roles, so a row is either administrator or sub-administrator, not
        // both.
        signIn(admin, !admin);
        // A 503 is enough: the test is about which screen opens and that it asks its path once,
        // not about its content.
        m_server->reply(path, json(QByteArray("{}"), 503));
        m_app->navigator().push(new SystemsMenuPage(m_app->services));
        // Entries starting with macd-settings sit one menu deeper, so the page between is opened
        // first and becomes the top.
        if (entry.startsWith(u"macd-settings"_s)) {
            m_app->navigator().top()->findChild<QAbstractButton *>(u"systems-macd-settings"_s)->click();
            QCOMPARE(m_app->navigator().top()->objectName(), u"macd_settings_menu_page"_s);
        }
        auto *row = m_app->navigator().top()->findChild<QAbstractButton *>(entry);
        QVERIFY(row);
        QTest::keyClick(row, Qt::Key_Return);
        QCOMPARE(m_app->navigator().top()->objectName(), screen);
        // Its first request answered before the next test's server takes the port.
        QTRY_COMPARE(m_server->requestCount(path), 1);
        QTest::qWait(100);
    }

    // Forecast registry ------------------------------------------------------------------------

    void registryStates_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("counts"); // empty: no totals line
        QTest::addColumn<QString>("empty");
        // With no coins the totals line is hidden even though counts came along; with coins but no
        // counts it is shown with zeros.
        QTest::newRow("empty data") << QByteArray(R"({"data":[],"counts":{"promising":3}})") << QString()
                                    << u"No trained models yet."_s;
        QTest::newRow("missing counts") << QByteArray(R"({"data":[{"symbol":"BTCUSDT"}]})")
                                        << u"0 PROMISING · 0 drifting · 0 horizons"_s << QString();
        QTest::newRow("counts") << QByteArray(R"({"data":[{"symbol":"BTCUSDT"}],"counts":{"promising":2,"drift":1,"horizons":9}})")
                                << u"2 PROMISING · 1 drifting · 9 horizons"_s << QString();
    }
    void registryStates()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, counts);
        QFETCH(QString, empty);
        signIn(false, true);
        m_server->reply(kRegistryPath, json(body));
        auto *screen = open<ForecastRegistryScreen>();
        QCOMPARE(labelText(screen, u"forecast-registry-counts"_s), counts);
        QCOMPARE(labelText(screen, u"forecast-registry-empty"_s), empty);
        // The session's zone goes along percent-encoded: the slash of Asia/Tokyo becomes %2F.
        QCOMPARE(m_server->requests.last().target, QByteArray(kRegistryPath + "?timezone=Asia%2FTokyo"));
    }

    void registryCardExpandsToItsBlocks()
    {
        signIn(true, false);
        // One coin built for its gaps: a 60-minute horizon with no edge, empty inputs and several
        // numbers absent; a 240 given as text; and the same 240 as a number. Of these three, two
        // make a chip.
        m_server->reply(kRegistryPath, json(QByteArray(R"({"data":[{"symbol":"SOLUSDT","active_version":"abcdef123456",
            "horizons":[{"horizon_minutes":60,"variant":"linear","quality":"NO_EDGE","drift_status":"INPUT_SHIFT",
                         "inputs":[],"advantage_established":false,"drifted_features":["funding_rate"],
                         "retained_from":"0123456789ab","train_effective_n":900},
                        {"horizon_minutes":"240","quality":"PROMISING"},
                        {"horizon_minutes":240,"quality":"PROMISING","inputs":["btc_return_1h","funding_rate"]}],
            "versions":[{"version":"abcdef123456","trained_at":"2026-12-01T00:00:00+08:00","active":true,
                         "quality":{"60":"NO_EDGE"}}]}]})")));
        auto *screen = open<ForecastRegistryScreen>();
        auto *card = screen->findChild<ForecastRegistryCard *>(u"forecast-registry-SOLUSDT"_s);
        QVERIFY(card);
        QVERIFY(!card->isExpanded());
        // The horizon of a text minute count is left out of the header and the blocks.
        QCOMPARE(card->header()->chips().size(), 2);
        // 60 minutes read as 1h and 240 as 4h. The first chip names the variant, the linear
        // baseline, ahead of its NO_EDGE quality; the second has no variant and names its quality.
        QCOMPARE(card->header()->chips()[0].text, u"1h · Linear baseline"_s);
        QCOMPARE(card->header()->chips()[1].text, u"4h · Promising research evidence"_s);
        // The blocks are made on expansion; before that the lookup finds nothing.
        QVERIFY(!card->findChild<QWidget *>(u"forecast-registry-horizon-60"_s));
        QTest::keyClick(card->header(), Qt::Key_Space);
        QVERIFY(card->isExpanded());
        auto *block = card->findChild<QWidget *>(u"forecast-registry-horizon-60"_s);
        QVERIFY(block);
        auto *head = block->findChild<ForecastRegistryChipRow *>();
        QCOMPARE(head->title(), u"1h · Linear baseline"_s);
        QCOMPARE(head->chips()[0].text, u"No demonstrated edge"_s);
        QCOMPARE(head->chips()[1].text, u"Input shift"_s);
        // Numbers the answer lacks are shown as dashes, an empty inputs list reads as candles
        // only, and the retained version is cut to eight characters: 0123456789ab becomes
        // 01234567.
        QCOMPARE(block->findChild<ForecastRegistryLines *>(u"forecast-registry-horizon-60-lines"_s)->text(),
                 u"Held-out skill: Brier — · MAE —\n"
                 u"Independent targets: train 900 · calibration — · held-out —\n"
                 u"Inputs: Candles only\n"
                 u"Kept from 01234567\n"
                 u"Failing checks: 99% advantage interval not above zero"_s);
        QCOMPARE(block->findChild<ForecastRegistryLines *>(u"forecast-registry-horizon-60-drifted"_s)->text(),
                 u"Input shift: funding_rate"_s);
        auto *promising = card->findChild<QWidget *>(u"forecast-registry-horizon-240"_s);
        const QString promisingLines =
            promising->findChild<ForecastRegistryLines *>(u"forecast-registry-horizon-240-lines"_s)->text();
        QVERIFY(promisingLines.contains(u"Inputs: btc_return_1h, funding_rate"_s));
        QVERIFY(!promisingLines.contains(u"Failing checks"_s));
        // Without drifted features the line is not made at all, rather than left empty.
        QVERIFY(!promising->findChild<QWidget *>(u"forecast-registry-horizon-240-drifted"_s));
        // The trained_at in the answer belongs to the version entry, so the active line has a dash
        // for it while the versions line below prints it in full. There the quality map's key is
        // printed as 60m, not 1h.
        QCOMPARE(card->findChild<ForecastRegistryLines *>(u"forecast-registry-SOLUSDT-active"_s)->text(),
                 u"Active abcdef12 · Trained —"_s);
        QCOMPARE(card->findChild<ForecastRegistryLines *>(u"forecast-registry-SOLUSDT-versions"_s)->text(),
                 u"abcdef12  2026-12-01T00:00:00+08:00  ●  60m No demonstrated edge"_s);
        QCOMPARE(card->findChild<ForecastRegistryLines *>(u"forecast-registry-SOLUSDT-events"_s)->text(),
                 u"No registry events yet."_s);
    }

    void registryEventWithoutMinutes()
    {
        signIn(true, false);
        m_server->reply(kRegistryPath, json(QByteArray(R"({"data":[{"symbol":"ETHUSDT","events":[
            {"created_at":"2026-12-01 09:00","horizon_minutes":60,"event_type":"DRIFT_CLEARED"},
            {"horizon_minutes":1.5,"event_type":"RETRAINED"}]}]})")));
        auto *screen = open<ForecastRegistryScreen>();
        auto *card = screen->findChild<ForecastRegistryCard *>(u"forecast-registry-ETHUSDT"_s);
        card->setExpanded(true);
        // A line is time, two blanks, horizon and type. The second event has no time, its 1.5 is
        // not a whole number of minutes and becomes a dash, and RETRAINED is printed as the code
        // itself, where DRIFT_CLEARED gets a wording.
        QCOMPARE(card->findChild<ForecastRegistryLines *>(u"forecast-registry-ETHUSDT-events"_s)->lines(),
                 (QStringList{u"2026-12-01 09:00  1h Drift cleared"_s, u"  — RETRAINED"_s}));
    }

    // The list makes cards for the part in view and drops those scrolled far away. With 200 coins
    // the live count must stay below 40 both at the top and at the end of the list.
    void registryMakesOnlyTheCardsInView()
    {
        signIn(true, false);
        QJsonArray data;
        // Three digits padded with zeros: 7 gives C007USDT, so the names run from C000USDT to
        // C199USDT.
        for (int i = 0; i < 200; ++i)
            data.append(QJsonObject{{u"symbol"_s, u"C%1USDT"_s.arg(i, 3, 10, QChar(u'0'))},
                                    {u"horizons"_s, QJsonArray{QJsonObject{{u"horizon_minutes"_s, 60},
                                                                           {u"quality"_s, u"PROMISING"_s}}}}});
        m_server->reply(kRegistryPath, json(QJsonObject{{u"data"_s, data}}));
        auto *screen = open<ForecastRegistryScreen>();
        auto *list = screen->findChild<ForecastRegistryList *>();
        QTRY_VERIFY(list->liveCardCount() > 0);
        QCOMPARE(list->coinCount(), 200);
        QVERIFY2(list->liveCardCount() < 40, qPrintable(QString::number(list->liveCardCount())));
        auto *first = screen->findChild<ForecastRegistryCard *>(u"forecast-registry-C000USDT"_s);
        // An expanded card is taller than the others, which tests that positions further down
        // follow real heights and that the state survives the trip to the end and back.
        first->setExpanded(true);
        auto *scroll = screen->findChild<QScrollArea *>(u"forecast-registry-scroll"_s);
        // The expanded card grows the list after its next layout: follow the end until it is there.
        const auto atTheEnd = [&] {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            return screen->findChild<ForecastRegistryCard *>(u"forecast-registry-C199USDT"_s) != nullptr;
        };
        QTRY_VERIFY(atTheEnd());
        QVERIFY(!screen->findChild<ForecastRegistryCard *>(u"forecast-registry-C005USDT"_s));
        QVERIFY(list->liveCardCount() < 40);
        // The last card ends where the list does: the heights it was sized by are the cards' own.
        auto *last = screen->findChild<ForecastRegistryCard *>(u"forecast-registry-C199USDT"_s);
        // QRect::bottom() is the last row inside the rectangle: a card at y 100 with height 50
        // gives 149, so 1 is added to reach its edge.
        QTRY_COMPARE(last->geometry().bottom() + 1, list->height());
        scroll->verticalScrollBar()->setValue(0);
        QTRY_VERIFY(screen->findChild<ForecastRegistryCard *>(u"forecast-registry-C000USDT"_s)->isExpanded());
        // Tab from card to card scrolls each into view, making the next.
        auto *next = screen->findChild<ForecastRegistryCard *>(u"forecast-registry-C001USDT"_s);
        next->header()->setFocus();
        // A collapsed card is one Tab stop, so 30 steps from C001 reach C031. The target is asked
        // for anew on each step, because the focus has moved on.
        for (int i = 0; i < 30; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), u"forecast-registry-C031USDT-header"_s);
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
    }

    // Three answers in a row: 503 gives the unavailable line, a good one gives a card, and [] is
    // valid JSON but no object, so it counts as a failure. The card of the last good answer stays
    // on screen after it.
    void registryFailureKeepsTheAnswer()
    {
        signIn(false, true);
        m_server->reply(kRegistryPath, json(QByteArray("{}"), 503));
        auto *screen = open<ForecastRegistryScreen>();
        QCOMPARE(labelText(screen, u"forecast-registry-unavailable"_s), u"Unavailable"_s);
        m_server->reply(kRegistryPath, json(QByteArray(R"({"data":[{"symbol":"BTCUSDT"}]})")));
        runTask(screen->controller().loadForecastRegistry());
        QTRY_VERIFY(screen->findChild<ForecastRegistryCard *>(u"forecast-registry-BTCUSDT"_s));
        m_server->reply(kRegistryPath, json(QByteArray("[]")));
        runTask(screen->controller().loadForecastRegistry());
        QVERIFY(screen->controller().hasFailed());
        QVERIFY(screen->findChild<ForecastRegistryCard *>(u"forecast-registry-BTCUSDT"_s));
    }

    void registryWithoutTokenAsksNothing()
    {
        // The role is set without a sign-in, so there is no token. The progress widget is then
        // expected to stay, which is why open() is told not to wait for the load.
        m_app->session.setIsSubadmin(true);
        auto *screen = open<ForecastRegistryScreen>(false);
        QTest::qWait(100);
        QCOMPARE(m_server->requestCount(kRegistryPath), 0);
        QVERIFY(screen->findChild<QWidget *>(u"forecast-registry-progress"_s)->isVisibleTo(screen));
    }

    // The request still goes out once here, and its answer is kept off the screen. The presets and
    // Telegram screens differ: without the role they need, they send nothing.
    void registryRefusesUsersWithoutRole()
    {
        signIn(false, false);
        m_server->reply(kRegistryPath, json(QByteArray(R"({"data":[{"symbol":"BTCUSDT"}]})")));
        auto *screen = open<ForecastRegistryScreen>();
        QCOMPARE(labelText(screen, u"forecast-registry-access-required"_s), u"Administrator access required"_s);
        QVERIFY(!screen->findChild<QToolButton *>(u"forecast-registry-refresh"_s)->isVisibleTo(screen));
        QCOMPARE(m_server->requestCount(kRegistryPath), 1);
        QVERIFY(!screen->findChild<ForecastRegistryCard *>(u"forecast-registry-BTCUSDT"_s));
    }

    // Price / OI thresholds ----------------------------------------------------------------------

    void thresholdsReadOnly_data()
    {
        // The fragment carries its own trailing comma, so the empty one leaves valid JSON. Editing
        // needs a JSON true; an absent flag and the text "true" both count as read-only.
        QTest::addColumn<QByteArray>("canEdit");
        QTest::newRow("false") << QByteArray(R"("can_edit":false,)");
        QTest::newRow("absent") << QByteArray();
        QTest::newRow("a text") << QByteArray(R"("can_edit":"true",)");
    }
    void thresholdsReadOnly()
    {
        QFETCH(QByteArray, canEdit);
        signIn(false, true);
        m_server->reply(kThresholdsPath, json("{" + canEdit + R"("timeframes":[{"timeframe":"5m","price_threshold_pct":0.3}]})"));
        auto *screen = open<PriceOiThresholdsScreen>();
        QVERIFY(screen->findChild<QLabel *>(u"price-oi-thresholds-read-only"_s)->isVisibleTo(screen));
        QVERIFY(!screen->priceField(u"5m"_s)->input()->isEnabled());
        QVERIFY(!screen->oiField(u"5m"_s)->input()->isEnabled());
        QVERIFY(!screen->findChild<QPushButton *>(u"price-oi-thresholds-save"_s)->isVisibleTo(screen));
        QVERIFY(!screen->findChild<QPushButton *>(u"price-oi-thresholds-reset"_s)->isVisibleTo(screen));
    }

    void thresholdsCards()
    {
        signIn(true, false);
        m_server->reply(kThresholdsPath, json(kThresholdAnswer));
        auto *screen = open<PriceOiThresholdsScreen>();
        QVERIFY(!screen->findChild<QLabel *>(u"price-oi-thresholds-read-only"_s)->isVisibleTo(screen));
        QCOMPARE(screen->priceField(u"1h"_s)->text(), u"1.2"_s);
        // No oi_threshold_pct came for 1h; the field shows a dash and does not fall back to the
        // default of 1.5.
        QCOMPARE(screen->oiField(u"1h"_s)->text(), u"-"_s);
        QVERIFY(screen->findChild<QWidget *>(u"price-oi-threshold-1h-changed"_s));
        QVERIFY(!screen->findChild<QWidget *>(u"price-oi-threshold-5m-changed"_s));
        QCOMPARE(labelText(screen, u"price-oi-threshold-1h-guidance"_s),
                 u"Last 2 days - price: median 0.25%, top 20% from 0.5% · OI: median 0.1%, top 20% from 0.3%"_s);
        // Zero samples give no guidance label, so the lookup is null and not just hidden.
        QVERIFY(!screen->findChild<QLabel *>(u"price-oi-threshold-5m-guidance"_s));
        QVERIFY(visibleTexts(screen).contains(u"Default: price 1% · OI 1.5%"_s));
        // The element that is no object is skipped.
        QCOMPARE(screen->findChildren<QFrame *>(QRegularExpression(u"^price-oi-threshold-card-"_s)).size(), 2);
        QVERIFY(m_server->requests.last().target.endsWith("?timezone=Asia%2FTokyo"));
    }

    void thresholdsTypingKeepsTheLeadingNumber()
    {
        signIn(true, false);
        m_server->reply(kThresholdsPath, json(kThresholdAnswer));
        auto *screen = open<PriceOiThresholdsScreen>();
        auto *input = static_cast<QLineEdit *>(screen->priceField(u"5m"_s)->input());
        input->clear();
        // The keys arrive one by one. The fifth decimal is refused, not rounded, so 1.23456 ends
        // as 1.2345; in the next case the second point and the x are refused and 2.5 stays.
        QTest::keyClicks(input, u"1.23456"_s);
        QCOMPARE(input->text(), u"1.2345"_s);
        input->clear();
        QTest::keyClicks(input, u"2.5.x"_s);
        QCOMPARE(input->text(), u"2.5"_s);
    }

    void thresholdsMissingValueBlocksSave()
    {
        signIn(true, false);
        m_server->reply(kThresholdsPath, json(kThresholdAnswer));
        auto *screen = open<PriceOiThresholdsScreen>();
        // The dash in the 1h OI field is no number, so validation stops the save: the count stays
        // at 1, the first load, and the error stands at that field while its neighbour has none.
        screen->findChild<QPushButton *>(u"price-oi-thresholds-save"_s)->click();
        QCOMPARE(m_server->requestCount(kThresholdsPath), 1);
        QCOMPARE(labelText(screen, u"price-oi-threshold-1h-oi_error"_s), u"Enter a value between 0.01% and 5%"_s);
        QCOMPARE(labelText(screen, u"price-oi-threshold-1h-price_error"_s), QString());
        // 2 lies within the 0.01 to 5 that the error text names, so the save now goes out.
        screen->oiField(u"1h"_s)->setText(u"2"_s);
        m_server->reply(kThresholdsPath, json(kThresholdAnswer));
        screen->submitPriceOiThresholds(false);
        QTRY_COMPARE(m_server->requestCount(kThresholdsPath), 2);
        const TlsFixtureServer::Request &put = m_server->requests.last();
        QCOMPARE(put.method, QByteArray("PUT"));
        // The whole table is sent, the untouched 5m row included, and the typed 2 goes as a JSON
        // number.
        QCOMPARE(objectOf(put.body), objectOf(R"({"thresholds":[
            {"timeframe":"5m","price_threshold_pct":0.3,"oi_threshold_pct":0.5},
            {"timeframe":"1h","price_threshold_pct":1.2,"oi_threshold_pct":2}]})"));
        QTRY_VERIFY(!screen->controller().isSaving());
        QCOMPARE(takeMessages(), QStringList{u"Thresholds saved"_s});
    }

    void thresholdsResetSendsDefaults()
    {
        signIn(true, false);
        m_server->reply(kThresholdsPath, json(kThresholdAnswer));
        auto *screen = open<PriceOiThresholdsScreen>();
        // Neither text may reach the body: a reset sends the defaults of the last answer, 0.3 and
        // 0.5 for 5m, 1 and 1.5 for 1h, and takes nothing from the fields.
        screen->priceField(u"5m"_s)->setText(u"99"_s);
        screen->oiField(u"5m"_s)->setText(QString());
        // The later answer no longer lists 1h.
        m_server->reply(kThresholdsPath, json(QByteArray(R"({"can_edit":true,"timeframes":[{"timeframe":"5m",
            "price_threshold_pct":0.3,"oi_threshold_pct":0.5,"default_price_threshold_pct":0.3,
            "default_oi_threshold_pct":0.5}]})")));
        screen->findChild<QPushButton *>(u"price-oi-thresholds-reset"_s)->click();
        QTRY_VERIFY(!screen->controller().isSaving());
        QCOMPARE(objectOf(m_server->requests.last().body), objectOf(R"({"thresholds":[
            {"timeframe":"5m","price_threshold_pct":0.3,"oi_threshold_pct":0.5},
            {"timeframe":"1h","price_threshold_pct":1,"oi_threshold_pct":1.5}]})"));
        QCOMPARE(screen->priceField(u"5m"_s)->text(), u"0.3"_s);
        QCOMPARE(screen->oiField(u"5m"_s)->text(), u"0.5"_s);
        QVERIFY(!screen->findChild<QFrame *>(u"price-oi-threshold-card-1h"_s));
        // Its fields stay until the screen closes.
        QVERIFY(screen->priceField(u"1h"_s));
        QVERIFY(!screen->priceField(u"1h"_s)->isVisibleTo(screen));
    }

    void thresholdsFailedSaveKeepsTheTexts()
    {
        signIn(true, false);
        m_server->reply(kThresholdsPath, json(kThresholdAnswer));
        auto *screen = open<PriceOiThresholdsScreen>();
        // Fills the gap in the 1h row; without it validation would stop the save before the 422
        // could come back.
        screen->oiField(u"1h"_s)->setText(u"1.7"_s);
        m_server->reply(kThresholdsPath, json(QByteArray(R"({"error":{"code":"validation_failed","message":"x"}})"), 422));
        screen->submitPriceOiThresholds(false);
        QTRY_VERIFY(!screen->controller().isSaving());
        // The refused text is kept for another try, and the failure is told in one message.
        QCOMPARE(screen->oiField(u"1h"_s)->text(), u"1.7"_s);
        const QStringList messages = takeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith(u"Error: "_s));
    }

    // MACD profile presets -----------------------------------------------------------------------

    void presetsRefuseSubadministrators()
    {
        signIn(false, true);
        auto *screen = open<MacdPresetsScreen>(false);
        // The 100 ms give a wrongly sent request time to arrive before the count is read.
        QTest::qWait(100);
        QCOMPARE(m_server->requestCount(kPresetsPath), 0);
        QCOMPARE(labelText(screen, u"macd-presets-access-required"_s), u"Administrator access required"_s);
        QVERIFY(!screen->findChild<QPushButton *>(u"macd-presets-add"_s)->isVisibleTo(screen));
        // Made an administrator while the screen is open, the user gets the list.
        m_server->reply(kPresetsPath, json(QByteArray(R"([{"preset_key":"desk","sort_order":10}])")));
        // The screen follows the session: the role change alone starts the load, with no
        // reopening.
        m_app->session.setIsAdmin(true);
        QTRY_VERIFY(screen->findChild<QFrame *>(u"macd-preset-desk"_s));
        QVERIFY(screen->findChild<QPushButton *>(u"macd-presets-add"_s)->isVisibleTo(screen));
    }

    void presetsListAndCards()
    {
        signIn(true, false);
        // system_baseline is a key the app has its own wording for, so the name Mine from the
        // answer is not shown. The text element is left out, which makes two presets.
        m_server->reply(kPresetsPath, json(QByteArray(R"([{"preset_key":"system_baseline","name":"Mine",
            "sort_order":50,"profiles":[{"role":"confirm","fast_period":12,"slow_period":26,"signal_period":9},
            {"role":"trend","fast_period":24,"slow_period":52,"signal_period":18}]},
            {"preset_key":"desk","name":"Desk","description":"Ours","sort_order":10},"skipped"])")));
        auto *screen = open<MacdPresetsScreen>();
        QCOMPARE(screen->controller().presets().size(), 2);
        auto *baseline = screen->findChild<QFrame *>(u"macd-preset-system_baseline"_s);
        QCOMPARE(labelText(baseline, u"macd-preset-title"_s), u"System Baseline (system_baseline)"_s);
        QCOMPARE(labelText(baseline, u"macd-preset-subtitle"_s),
                 u"Confirm: 12-26-9  •  Trend: 24-52-18\nThe system-tested baseline and default recommendation."_s);
        // Loaded in the order received.
        const QList<QFrame *> cards = screen->findChildren<QFrame *>(QRegularExpression(u"^macd-preset-[a-z_]+$"_s));
        // A QLabel is a QFrame too, and macd-preset-title fits the pattern, so more than the cards
        // can match; the check rests on the first hit. The preset of order 50 stays ahead of the
        // one of order 10.
        QCOMPARE(cards.first()->objectName(), u"macd-preset-system_baseline"_s);
    }

    void presetSavesMergeAndSort()
    {
        signIn(true, false);
        m_server->reply(kPresetsPath, json(QByteArray(R"([{"preset_key":"b","sort_order":30},
            {"preset_key":"a/x","sort_order":20,"name":"old"}])")));
        auto *screen = open<MacdPresetsScreen>();
        // An edit goes to the key's path as one encoded segment, without the key in the body.
        m_server->reply(kPresetsPath + "/a%2Fx",
                        json(QByteArray(R"({"preset_key":"a/x","sort_order":40,"name":"new"})")));
        // The edit raises a/x from 20 to 40. Had the list kept the old entry, sorting would have
        // put it ahead of b at 30.
        runTask(screen->controller().saveMacdPreset(screen->controller().presets()[1].toObject(),
                                                    R"({"name":"new","sort_order":40})"));
        QCOMPARE(m_server->requests.last().method, QByteArray("PUT"));
        QCOMPARE(m_server->requests.last().target, QByteArray(kPresetsPath + "/a%2Fx"));
        QStringList keys;
        for (const QJsonValue &preset : screen->controller().presets())
            keys.append(preset.toObject().value(u"preset_key"_s).toString());
        QCOMPARE(keys, (QStringList{u"b"_s, u"a/x"_s}));
        m_server->reply(kPresetsPath, json(QByteArray(R"({"preset_key":"c","sort_order":10})")));
        // No preset given means adding, which is a POST to the list path. The body has no order;
        // the 10 in the answer puts c in front.
        runTask(screen->controller().saveMacdPreset(std::nullopt, R"({"preset_key":"c"})"));
        QCOMPARE(m_server->requests.last().method, QByteArray("POST"));
        keys.clear();
        for (const QJsonValue &preset : screen->controller().presets())
            keys.append(preset.toObject().value(u"preset_key"_s).toString());
        QCOMPARE(keys, (QStringList{u"c"_s, u"b"_s, u"a/x"_s}));
        QVERIFY(screen->findChild<QFrame *>(u"macd-preset-c"_s));
    }

    void presetFormRoles_data()
    {
        QTest::addColumn<QByteArray>("preset"); // empty: adding
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("sortOrder");
        // A preset without profiles gives the pair confirm and trend. Given profiles decide the
        // roles but not their order: trend before early in the preset comes out as early, trend.
        // 55.7 is cut to 55, not rounded to 56.
        QTest::newRow("adding") << QByteArray() << QStringList{u"confirm"_s, u"trend"_s} << true << u"100"_s;
        QTest::newRow("trend and early")
            << QByteArray(R"({"preset_key":"k","profiles":[{"role":"trend","fast_period":24,"slow_period":52,
               "signal_period":9},{"role":"early","fast_period":5,"slow_period":13,"signal_period":4}],"sort_order":20})")
            << QStringList{u"early"_s, u"trend"_s} << true << u"20"_s;
        QTest::newRow("disabled, 55.7") << QByteArray(R"({"preset_key":"k","status":"DISABLED","sort_order":55.7})")
                                        << QStringList{u"confirm"_s, u"trend"_s} << false << u"55"_s;
    }
    void presetFormRoles()
    {
        QFETCH(QByteArray, preset);
        QFETCH(QStringList, roles);
        QFETCH(bool, enabled);
        QFETCH(QString, sortOrder);
        MacdPresetForm form(preset.isEmpty() ? std::nullopt : std::optional(objectOf(preset)));
        QCOMPARE(form.roles(), roles);
        QCOMPARE(form.enabledSwitch()->isChecked(), enabled);
        QCOMPARE(form.sortOrder()->currentText(), sortOrder);
        // An existing preset's key cannot be edited, so that field exists when adding and is null
        // when editing.
        QCOMPARE(form.field(u"preset_key"_s) != nullptr, preset.isEmpty());
        QCOMPARE(form.windowTitle(), preset.isEmpty() ? u"Add MACD preset"_s : u"Edit MACD preset"_s);
    }

    void presetFormSendsTheRolesShownAndKeepsAnOddOrder()
    {
        MacdPresetForm form(objectOf(R"({"preset_key":"k","name":"N","description":"D","noise_level":"HIGH",
            "suggested_use":"U","sort_order":55.7,"profiles":[{"role":"trend","fast_period":24,"slow_period":52,
            "signal_period":9},{"role":"early","fast_period":5,"slow_period":13,"signal_period":4}]})"));
        form.submitMacdPresetForm();
        QVERIFY(form.result());
        const QJsonObject body = objectOf(*form.result());
        // The key of an edited preset travels in the request path, not in the body.
        QVERIFY(!body.contains(u"preset_key"_s));
        // 55 is what the form made of 55.7, and it is sent as long as no other choice is picked.
        QCOMPARE(body.value(u"sort_order"_s).toInt(), 55);
        QCOMPARE(body.value(u"status"_s), u"ENABLED"_s);
        const QJsonArray profiles = body.value(u"profiles"_s).toArray();
        QCOMPARE(profiles.size(), 2);
        QCOMPARE(profiles[0].toObject().value(u"role"_s), u"early"_s);
        QCOMPARE(profiles[1].toObject().value(u"role"_s), u"trend"_s);
        // Picking a choice replaces the odd order.
        MacdPresetForm picked(objectOf(R"({"preset_key":"k","name":"N","description":"D","noise_level":"HIGH",
            "suggested_use":"U","sort_order":55.7,"profiles":[{"role":"trend","fast_period":24,"slow_period":52,
            "signal_period":9}]})"));
        picked.sortOrder()->setCurrentIndex(picked.sortOrder()->findText(u"200"_s));
        // The preset has no status and starts enabled, so this click turns it off.
        picked.enabledSwitch()->click();
        picked.submitMacdPresetForm();
        QCOMPARE(objectOf(*picked.result()).value(u"sort_order"_s).toInt(), 200);
        QCOMPARE(objectOf(*picked.result()).value(u"status"_s), u"DISABLED"_s);
    }

    void presetFormRefusals()
    {
        MacdPresetForm form(std::nullopt);
        form.field(u"preset_key"_s)->setText(u"desk"_s);
        form.field(u"name"_s)->setText(u"Desk"_s);
        form.field(u"description"_s)->setText(u"D"_s);
        form.field(u"noise_level"_s)->setText(u"HIGH"_s);
        form.field(u"suggested_use"_s)->setText(u"U"_s);
        for (const QString &role : {u"confirm"_s, u"trend"_s}) {
            form.field(role + u"-fast"_s)->setText(u"12"_s);
            form.field(role + u"-slow"_s)->setText(u"26"_s);
            form.field(role + u"-signal"_s)->setText(u"9"_s);
        }
        // Blanks count as missing. Such a field gets its own error text and no message, while the
        // 12.5 further down is filled but not whole and is refused by a message.
        form.field(u"trend-slow"_s)->setText(u"   "_s);
        form.submitMacdPresetForm();
        QVERIFY(!form.result());
        QCOMPARE(labelText(&form, u"macd-preset-form-trend-slow_error"_s), u"This field is required"_s);
        QCOMPARE(takeMessages(), QStringList());
        form.field(u"trend-slow"_s)->setText(u"12.5"_s);
        form.submitMacdPresetForm();
        QVERIFY(!form.result());
        QCOMPARE(takeMessages(), QStringList{u"Profile periods must be whole numbers"_s});
        // The same form is submitted a third time: a refusal leaves it usable, and an added preset
        // sends its key in the body.
        form.field(u"trend-slow"_s)->setText(u"52"_s);
        form.submitMacdPresetForm();
        QVERIFY(objectOf(*form.result()).contains(u"preset_key"_s));
    }

    // Telegram -----------------------------------------------------------------------------------

    void telegramNullShowsTheEnvironmentDefault()
    {
        signIn(false, true);
        // Answers by method: a PUT is echoed, so the screen gets back what it sent, and a load
        // gets null.
        m_server->route(kTelegramPath, [](const TlsFixtureServer::Request &request) {
            return json(request.method == "PUT" ? request.body : QByteArray(R"({"language":null})"));
        });
        auto *screen = open<TelegramSettingsScreen>();
        auto *language = screen->findChild<QComboBox *>(u"telegram-settings-language"_s);
        QCOMPARE(language->currentText(), u"Use environment default"_s);
        QCOMPARE(language->count(), 5);
        screen->findChild<QPushButton *>(u"telegram-settings-save"_s)->click();
        QTRY_VERIFY(!screen->controller().isSaving());
        // The default is sent as an explicit null, not left out and not as a word.
        QCOMPARE(m_server->requests.last().body, QByteArray(R"({"language":null})"));
        language->setCurrentIndex(language->findData(u"zh_Hant"_s));
        // Setting the index in code does not emit activated, so the user's choice is imitated by
        // hand.
        Q_EMIT language->activated(language->currentIndex());
        screen->findChild<QPushButton *>(u"telegram-settings-save"_s)->click();
        QTRY_VERIFY(!screen->controller().isSaving());
        QCOMPARE(m_server->requests.last().body, QByteArray(R"({"language":"zh_Hant"})"));
        QCOMPARE(takeMessages(), (QStringList{u"Telegram language saved."_s, u"Telegram language saved."_s}));
    }

    void telegramUnknownCodeIsAnExtraChoice()
    {
        signIn(true, false);
        m_server->reply(kTelegramPath, json(QByteArray(R"({"language":"fr"})")));
        auto *screen = open<TelegramSettingsScreen>();
        auto *language = screen->findChild<QComboBox *>(u"telegram-settings-language"_s);
        QCOMPARE(language->count(), 6);
        QCOMPARE(language->currentText(), u"fr"_s);
    }

    void telegramFailedSaveLocksUntilRefresh()
    {
        signIn(false, true);
        m_server->reply(kTelegramPath, json(QByteArray(R"({"language":"en"})")));
        auto *screen = open<TelegramSettingsScreen>();
        m_server->reply(kTelegramPath, json(QByteArray(R"({"detail":"down"})"), 500));
        screen->findChild<QPushButton *>(u"telegram-settings-save"_s)->click();
        QTRY_VERIFY(!screen->controller().isSaving());
        auto *language = screen->findChild<QComboBox *>(u"telegram-settings-language"_s);
        auto *save = screen->findChild<QPushButton *>(u"telegram-settings-save"_s);
        auto *refresh = screen->findChild<QPushButton *>(u"telegram-settings-refresh"_s);
        // After the failed save the screen locks the choice and the save button and offers a
        // refresh; a good load, here with ms, unlocks both and hides the refresh again.
        QVERIFY(!labelText(screen, u"telegram-settings-error"_s).isEmpty());
        QVERIFY(!language->isEnabled());
        QVERIFY(!save->isEnabled());
        QVERIFY(refresh->isVisibleTo(screen));
        m_server->reply(kTelegramPath, json(QByteArray(R"({"language":"ms"})")));
        refresh->click();
        QTRY_VERIFY(!screen->controller().isLoading());
        QVERIFY(language->isEnabled());
        QVERIFY(save->isEnabled());
        QCOMPARE(language->currentText(), u"Bahasa Malaysia"_s);
        QVERIFY(!refresh->isVisibleTo(screen));
    }

    void telegramRefusesUsersWithoutRole()
    {
        signIn(false, false);
        auto *screen = open<TelegramSettingsScreen>(false);
        // No request is expected, so there is no condition to wait for; the 600 ms leave time for
        // one that should not come.
        QTest::qWait(600);
        QCOMPARE(m_server->requestCount(kTelegramPath), 0);
        QCOMPARE(labelText(screen, u"telegram-settings-access-required"_s), u"Administrator access required"_s);
        // Calls the controller past the screen, to show that the role is checked there too and not
        // just by what the screen displays.
        runTask(screen->controller().saveTelegramLanguage());
        QCOMPARE(m_server->requestCount(kTelegramPath), 0);
    }

private:
    // Both flags false give a signed-in user without a role, which is not the same as having no
    // token. The zone Asia/Tokyo is what the request targets are checked for.
    void signIn(bool admin, bool subadmin)
    {
        runTask(m_app->session.signInSession({.token = u"tok"_s,
                                              .email = u"staff@vantorel.local"_s,
                                              .isAdmin = admin,
                                              .isSubadmin = subadmin,
                                              .timezone = u"Asia/Tokyo"_s}));
    }

    // Pass false for a screen that is not expected to load. The inner lambda is there because
    // QTRY_VERIFY leaves with a plain return on failure, which a function returning a pointer does
    // not allow; the screen is therefore returned either way.
    template <typename Screen>
    Screen *open(bool wait = true)
    {
        auto *screen = new Screen(m_app->services);
        m_app->navigator().push(screen);
        if (wait)
            [&] { QTRY_VERIFY(!screen->controller().isLoading()); }();
        return screen;
    }

    std::unique_ptr<TlsFixtureServer> m_server;
    std::unique_ptr<AuthFixture> m_app;
};

QTEST_MAIN(RegistryScreensTest)
#include "test_registry_screens.moc"
