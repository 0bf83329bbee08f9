#include <QAbstractButton>
#include <QDialog>
#include <QPainter>
#include <QStandardPaths>
#include <QTest>

#include "../../standin/exchange_https.h"
#include "dashboard/panel_kit/ranked_summary.h"
#include "foundation/net/api_base_url.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/line_clamp_label.h"
#include "intelligence_panel_fixture.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/intelligence/intelligence_header.h"
#include "intelligence_standin_kit.h"
#include "standin_process.h"
#include "test_paths.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::settle;
using vantorel::test::IntelligencePanelFixture;

namespace {
// Used both to count requests and to aim faults, so the two refer to the same endpoint.
const QString kPath = u"/dashboard/scanner-intelligence"_s;
const QString kDemo = u"demo@vantorel.local"_s;

bool shown(const QWidget *root, const QString &key)
{
    for (const QWidget *widget : root->findChildren<QWidget *>(key)) {
        if (widget->isVisibleTo(root->window()))
            return true;
    }
    return false;
}

// The Summary's rows on screen, by key.
QStringList summaryRows(const QWidget *root)
{
    QStringList keys;
    for (const RankedSummaryTile *tile : root->findChildren<RankedSummaryTile *>()) {
        if (tile->isVisibleTo(root->window()))
            keys.append(tile->objectName());
    }
    return keys;
}

// Lets the rows lay themselves out at their width before a picture is taken.

QString freshnessText(const QWidget *root)
{
    // fullText() is compared because a clamped label may paint less than its whole text. Without
    // the label the result is empty, which matches none of the expected texts.
    const auto *text = root->findChild<LineClampLabel *>(u"scanner-intelligence-freshness-text"_s);
    return text ? text->fullText() : QString();
}
} // namespace

// The panel against the stand-in backend: the building notice, a failed refresh over shown rows,
// the full-screen form, and its pictures in both themes and two languages.
class IntelligenceStandinTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::StandinProcess> m_standin;
    std::unique_ptr<IntelligencePanelFixture> m_fixture;
    QString m_token;

    // Signs in before the panel is opened, so its first load already has a session. The wait ends
    // when an answer is there, which may be before the loading flag drops; tests that need a quiet
    // panel wait for that flag themselves. A timeout is not reported here but shows in the checks
    // that follow.
    ScannerIntelligencePanel &open(QSize size = {1000, 800}, bool fullScreen = false)
    {
        test::runTask(m_fixture->stores.session.signInSession(
            {.token = m_token, .email = kDemo, .timezone = u"UTC"_s}));
        ScannerIntelligencePanel &panel = m_fixture->open(size, fullScreen);
        std::ignore = QTest::qWaitFor([&] { return panel.state().fields().data.has_value(); }, 60000);
        return panel;
    }
    int requests() { return m_standin->requestCount(kPath, "GET"); }
    // Arms one failure: with a count of 1 the next request to the path gets status 500 and the one
    // after it is answered normally. A failed QCOMPARE marks the test as failed but returns from
    // this helper only.
    void failNext()
    {
        m_standin->control("POST", u"/control/faults"_s, {{u"path"_s, kPath}, {u"count"_s, 1}, {u"status"_s, 500}});
        QCOMPARE(m_standin->lastControlStatus(), 200);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(test::startScannerStandin(m_standin, m_token)); }
    void cleanupTestCase() { resetApiBaseUrlState(); }
    // The server outlives the rows, so faults and the building flag of an earlier row are cleared
    // before the new panel can send a request.
    void init()
    {
        QVERIFY(m_standin->resetControls());
        m_standin->control("POST", u"/control/scanner"_s, {{u"reset"_s, true}});
        m_fixture = std::make_unique<IntelligencePanelFixture>();
    }
    void cleanup()
    {
        // The panel goes first, so it does not have to follow the change of theme and language,
        // which are shared by the whole process.
        m_fixture.reset();
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }

    void buildingShowsTheNotice()
    {
        m_standin->control("POST", u"/control/scanner"_s, {{u"building"_s, true}});
        ScannerIntelligencePanel &panel = open();
        QTRY_VERIFY(!panel.state().fields().loading);
        QVERIFY(shown(&panel, u"scanner-intelligence-building"_s));
        QVERIFY(summaryRows(&panel).isEmpty());
        // The history is rolled up from nothing: an empty bar under the line.
        QVERIFY(shown(&panel, u"scanner-intelligence-freshness-progress"_s));

        // Lifting the flag on the server changes nothing on screen by itself; the panel learns of
        // it through the refresh below.
        m_standin->control("POST", u"/control/scanner"_s, {{u"building"_s, false}});
        panel.findChild<QAbstractButton *>(u"scanner-intelligence-refresh"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!summaryRows(&panel).isEmpty(), 60000);
        QVERIFY(!shown(&panel, u"scanner-intelligence-building"_s));
        QVERIFY(!shown(&panel, u"scanner-intelligence-freshness-progress"_s));
    }

    void aFailedRefreshKeepsTheRowsAndOffersRetry()
    {
        ScannerIntelligencePanel &panel = open();
        QTRY_VERIFY(!panel.state().fields().loading);
        const QStringList rows = summaryRows(&panel);
        QVERIFY(!rows.isEmpty());
        QVERIFY(freshnessText(&panel).startsWith(u"Data age: "_s));
        QVERIFY(!shown(&panel, u"scanner-intelligence-freshness-retry"_s));

        failNext();
        // Read after loading has ended, so the differences below count just the two clicks: one
        // request for the refresh, with no automatic second try, and one for Retry.
        const int before = requests();
        panel.findChild<QAbstractButton *>(u"scanner-intelligence-refresh"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(panel.state().fields().loadErrorText.has_value(), 30000);
        QTRY_VERIFY(!panel.state().fields().loading);
        QCOMPARE(requests(), before + 1);
        QCOMPARE(summaryRows(&panel), rows);
        QCOMPARE(freshnessText(&panel), u"Update failed — showing last successful data"_s);
        auto *retry = panel.findChild<QAbstractButton *>(u"scanner-intelligence-freshness-retry"_s);
        QVERIFY(retry->isVisibleTo(&panel));
        QVERIFY(retry->isEnabled());
        QVERIFY(shown(&panel, u"scanner-intelligence-freshness-refreshed"_s));

        retry->click();
        QTRY_VERIFY_WITH_TIMEOUT(!panel.state().fields().loadErrorText && !panel.state().fields().loading, 30000);
        QCOMPARE(requests(), before + 2);
        QVERIFY(!retry->isVisibleTo(&panel));
        QVERIFY(freshnessText(&panel).startsWith(u"Data age: "_s));
    }

    void fullScreenHasNoHeader()
    {
        ScannerIntelligencePanel &panel = open({1000, 800}, true);
        QVERIFY(!panel.findChild<IntelligenceHeader *>());
        QVERIFY(!panel.findChild<QWidget *>(u"scanner-intelligence-refresh"_s));
        QCOMPARE(panel.layout()->contentsMargins(), QMargins(12, 12, 12, 12));
        QTRY_VERIFY(!summaryRows(&panel).isEmpty());
        QVERIFY(shown(&panel, u"scanner-intelligence-view-tabs"_s));
        QVERIFY(m_fixture->refreshing.isEmpty()); // the full-screen host takes no refreshing flag
    }

    // Looked at by eye: Summary, the open sheet and a failed refresh.
    void shots_data() { test::addShotRows(AppLanguage::SimplifiedChinese); }
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        // Theme and language are set before the panel exists, so it is built with them from the
        // start.
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        const QString name = test::shotName(u"intelligence"_s, theme, language, width);
        ScannerIntelligencePanel &panel = open({width, width < 1000 ? 1100 : 900});
        QTRY_VERIFY(!panel.state().fields().loading);
        QTRY_VERIFY(!summaryRows(&panel).isEmpty());
        QWidget *window = m_fixture->root.get();
        settle();
        QVERIFY(window->grab().save(name + u"_summary.png"_s));

        // The task is not waited for; the test finds the dialog by polling, takes its picture and
        // closes it.
        QCoro::Task<> sheet = panel.openScannerFilters();
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = window->findChild<QDialog *>(u"scanner-filters"_s)) && dialog->isVisible());
        settle();
        // The dialog is a window of its own, so grabbing the main window leaves it out. Its
        // picture is painted on top at its mapped position, and the inner block ends the painter
        // before the pixmap is saved.
        QPixmap both = window->grab();
        {
            QPainter painter(&both);
            painter.drawPixmap(dialog->mapTo(window, QPoint(0, 0)), dialog->grab());
        }
        QVERIFY(both.save(name + u"_sheet.png"_s));
        dialog->reject();
        QTRY_VERIFY(!dialog->isVisible());

        failNext();
        panel.findChild<QAbstractButton *>(u"scanner-intelligence-refresh"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(panel.state().fields().loadErrorText && !panel.state().fields().loading, 30000);
        settle();
        QVERIFY(window->grab().save(name + u"_failed.png"_s));
    }
};

QTEST_MAIN(IntelligenceStandinTest)
#include "test_intelligence_standin.moc"
