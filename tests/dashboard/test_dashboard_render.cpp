/*
 * Builds a DashboardPage inside an AuthFixture and checks what a user sees and operates: which
 * parts show at each width, what keys do, how often a refresh reloads a panel, and how a detail
 * page covers a section. The page tests empty the shared PreferencesStore, set a profile, size the
 * root, hand a new page to the navigator and wait until dashboardBusy is false. Stored preferences
 * carry the profile's email in their key and are written before the page is built. The last test
 * needs no page and drives one chart button through the OpenInChartRequest singleton.
 */
#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QStandardPaths>
#include <QTest>

#include "test_paths.h"
#include "auth_fixture.h"
#include "await.h"
#include "dashboard/page/dashboard_page.h"
#include "dashboard/page/dashboard_page_state.h"
#include "dashboard/page/navigation_rail.h"
#include "dashboard/selection/open_in_chart_request.h"
#include "dashboard/panel_kit/open_in_my_chart_button.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"
#include "layout_check.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Filled during static initialisation, before main creates the application, so shotsDir() has to
// work without one.
const QString kShotsDir = vantorel::test::shotsDir();

// Pairs the enum that AppLocalizations takes with the tag that goes to the locale service, the row
// name and the screenshot name, so one row sets them all alike.
struct Language
{
    AppLanguage language;
    const char *tag;
};
constexpr Language kLanguages[] = {{AppLanguage::English, "en"},
                                   {AppLanguage::Malay, "ms"},
                                   {AppLanguage::SimplifiedChinese, "zh"},
                                   {AppLanguage::TraditionalChinese, "zh_Hant"}};

// isVisibleTo(root) tells whether the widget would show if root did, so the answer doesn't depend
// on the window being on screen. A hidden parent between the two makes it false. A missing widget
// also counts as not shown, so a negative check passes for absent and hidden widgets alike.
bool shown(QWidget *root, const QString &key)
{
    auto *widget = root->findChild<QWidget *>(key);
    return widget && widget->isVisibleTo(root);
}
} // namespace

// The page frame drawn at both sides of the 700 px switch, in every language and both themes.
// The session has no token, so nothing is fetched and every shot is the same each run.
class DashboardRenderTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Test mode moves the QStandardPaths locations to separate test directories. It has to
        // come first, because a path already handed out doesn't change.
        QStandardPaths::setTestModeEnabled(true);
        // Saving an image doesn't create directories, so without this the save check at the end of
        // frame() would fail on a fresh checkout.
        QDir().mkpath(kShotsDir);
    }
    // frame() sets language and theme through global calls and leaves its last row's choice in
    // force; this puts them back once after the last test.
    void cleanupTestCase()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
    }

    // Four languages, two themes and two roles make 16 combinations. Each runs once at 699 px and
    // twice at 700 px, collapsed and expanded, which gives 48 rows.
    void frame_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<ThemeMode>("theme");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("staff");
        QTest::addColumn<bool>("expanded");
        for (const Language &language : kLanguages) {
            for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
                const char *themeName = theme == ThemeMode::Dark ? "dark" : "light";
                for (const int width : {699, 700}) {
                    for (const bool staff : {false, true}) {
                        for (const bool expanded : {false, true}) {
                            // The rail isn't shown below 700 px, so an expanded row there would
                            // repeat the collapsed one.
                            if (width == 699 && expanded)
                                continue;
                            // The tag names all the values that vary, for example "en dark 700
                            // staff expanded", so a failing row can be run alone by its name.
                            QTest::addRow("%s %s %d %s%s", language.tag, themeName, width, staff ? "staff" : "user",
                                          expanded ? " expanded" : "")
                                << language.language << QString::fromLatin1(language.tag) << theme << width << staff
                                << expanded;
                        }
                    }
                }
            }
        }
    }
    void frame()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, tag);
        QFETCH(ThemeMode, theme);
        QFETCH(int, width);
        QFETCH(bool, staff);
        QFETCH(bool, expanded);
        // The store is shared by the whole process, so values written by the row before would
        // otherwise shape this page.
        PreferencesStore::shared().removeAll(PreferencesStore::shared().keys());
        test::AuthFixture fixture(u"https://127.0.0.1:9"_s);
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        fixture.locale.setLocaleTag(tag);
        fixture.session.updateSessionProfile(
            {.email = u"trader7@example.com"_s, .isAdmin = staff, .name = std::nullopt});
        const bool narrow = width < 700;
        PreferencesStore &store = PreferencesStore::shared();
        // The narrow rows open on trend_tracker because the header and pin checks below look for
        // keys with that section's name. The wide rows open on overview, where the same header key
        // must not show.
        store.setString(u"dashboard_selected_section_trader7@example.com"_s, narrow ? u"trend_tracker"_s : u"overview"_s);
        store.setBool(u"dashboard_mobile_announcements_visible_trader7@example.com"_s, true);
        store.setBool(u"dashboard_navigation_expanded_trader7@example.com"_s, expanded);
        store.setStringList(u"dashboard_pinned_widgets_trader7@example.com"_s, {u"market_pulse"_s});
        fixture.root->resize(width, 820);
        auto *page = new DashboardPage(fixture.services, u"dashboard-settings-0"_s, false, std::nullopt);
        // The page is handed over here, and the test itself doesn't delete it.
        fixture.navigator().replaceAll(page);
        // Polls while the event loop runs, since loading ends asynchronously; checks made earlier
        // could see the page half built.
        QTRY_VERIFY(!page->state().state().dashboardBusy);
        if (!narrow) {
            const auto *rail = fixture.root->findChild<NavigationRail *>(u"navigation_rail"_s);
            QVERIFY(rail);
            // The width is polled because it may still be changing once the page is idle. The
            // layout check and the screenshot below need it settled.
            QTRY_COMPARE(rail->width(), expanded ? NavigationRail::expandedWidth : NavigationRail::collapsedWidth);
        }

        QWidget *root = fixture.root.get();
        // The narrow and the wide controls exclude each other. Comparing with narrow or !narrow
        // checks both directions, so a control that shows in both layouts fails as well.
        QCOMPARE(shown(root, u"dashboard_bottom_bar"_s), narrow);
        QCOMPARE(shown(root, u"navigation_rail"_s), !narrow);
        QCOMPARE(shown(root, u"mobile_announcements_toggle"_s), narrow);
        QCOMPARE(shown(root, u"announcements_toggle"_s), !narrow);
        for (const QString &key : {u"dashboard_contact_us_button"_s, u"dashboard_settings_button"_s,
                                   u"dashboard_logout_button"_s})
            QCOMPARE(shown(root, key), !narrow);
        QCOMPARE(shown(root, u"trend_tracker"_s), narrow); // the compact header, keyed by the section
        // The narrow rows get the strip from the mobile flag stored above. The wide rows store no
        // flag for it and rely on the default.
        QCOMPARE(shown(root, u"announcement_strip"_s), true);
        // pick() is given its texts in the same language order as kLanguages, so the Malay rows
        // expect "Hai Trader7".
        QCOMPARE(page->findChild<QAbstractButton *>(u"dashboard_title"_s)->text(),
                 AppLocalizations::current().pick(u"Hi ", u"Hai ", u"你好，", u"你好，") + u"Trader7"_s);
        if (narrow) {
            // Destinations are numbered from 0. For staff number 4 must show and number 5 must
            // not, which pins the count at five; for a user the pair is 3 and 4.
            const int destinations = staff ? 5 : 4;
            QVERIFY(shown(root, u"bottom-destination:"_s + QString::number(destinations - 1)));
            QVERIFY(!shown(root, u"bottom-destination:"_s + QString::number(destinations)));
            QVERIFY(shown(root, u"pin-widget:trend_tracker"_s));
        } else {
            QCOMPARE(shown(root, u"rail-section:daily_report"_s), staff);
            QCOMPARE(shown(root, u"pin-widget:market_pulse"_s), expanded);
            // The plain numbers pin the widths themselves: a changed class constant passes the
            // check above but fails here.
            QTRY_COMPARE(root->findChild<QWidget *>(u"navigation_rail"_s)->width(), expanded ? 256 : 68);
        }
        // The problems are joined into one message, so a failing row reports them all at once.
        const QStringList problems = test::layoutProblems(root);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u"\n"_s)));
        // arg() fills the lowest markers left: the first call takes 1 to 3, the width takes 4 and
        // the last call takes 5 and 6. English, dark, 700, staff and expanded give
        // dashboard_en_dark_700_staff_expanded.png.
        const QString name = u"%1/dashboard_%2_%3_%4_%5%6.png"_s.arg(kShotsDir, tag,
                                                                    theme == ThemeMode::Dark ? u"dark"_s : u"light"_s)
                                 .arg(width)
                                 .arg(staff ? u"staff"_s : u"user"_s, expanded ? u"_expanded"_s : QString());
        QVERIFY(root->grab().save(name));
    }

    void keyboard_data()
    {
        // The widths 1200 and 650 lie on either side of the 700 px switch. Rows that just flip a
        // flag expect overview, the section a page opens on with an empty store. Key codes travel
        // as int and are cast back in keyboard().
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("press");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("changed"); // which flag flips: "expanded", "strip" or none
        QTest::newRow("rail row, Space") << 1200 << u"rail-section:market_pulse"_s << int(Qt::Key_Space)
                                         << u"market_pulse"_s << QString();
        QTest::newRow("rail row, Enter") << 1200 << u"rail-section:price_candlestick"_s << int(Qt::Key_Return)
                                         << u"price_candlestick"_s << QString();
        QTest::newRow("rail toggle, Enter") << 1200 << u"navigation_rail_toggle"_s << int(Qt::Key_Return)
                                            << u"overview"_s << u"expanded"_s;
        // Key_Enter is the key on the number pad and Key_Return the main one, so the rows cover
        // both.
        QTest::newRow("strip toggle, Enter") << 1200 << u"announcements_toggle"_s << int(Qt::Key_Enter)
                                             << u"overview"_s << u"strip"_s;
        QTest::newRow("header strip toggle, Space") << 650 << u"mobile_announcements_toggle"_s << int(Qt::Key_Space)
                                                    << u"overview"_s << u"strip"_s;
        QTest::newRow("bottom bar, Enter") << 650 << u"bottom-destination:2"_s << int(Qt::Key_Return)
                                           << u"price_candlestick"_s << QString();
        // The profile in keyboard() doesn't set isAdmin, and the indexes are counted for such a
        // user; frame() expects one destination more for staff.
        QTest::newRow("bottom bar Me, Space") << 650 << u"bottom-destination:3"_s << int(Qt::Key_Space) << u"me"_s
                                              << QString();
    }
    void keyboard()
    {
        QFETCH(int, width);
        QFETCH(QString, key);
        QFETCH(int, press);
        QFETCH(QString, selected);
        QFETCH(QString, changed);
        PreferencesStore::shared().removeAll(PreferencesStore::shared().keys());
        test::AuthFixture fixture(u"https://127.0.0.1:9"_s);
        fixture.session.updateSessionProfile({.email = u"keys@example.com"_s});
        fixture.root->resize(width, 800);
        auto *page = new DashboardPage(fixture.services, u"dashboard-settings-0"_s, false, std::nullopt);
        fixture.navigator().replaceAll(page);
        QTRY_VERIFY(!page->state().state().dashboardBusy);
        // A widget gets the keyboard focus only in an active window, so hasFocus() below would
        // stay false without this wait.
        QVERIFY(QTest::qWaitForWindowActive(fixture.root->window()));
        // Taken as a copy, because the state is read again after the key press and a reference
        // could show the new values.
        const DashboardState before = page->state().state();
        auto *target = fixture.root->findChild<QWidget *>(key);
        QVERIFY(target && target->isVisible());
        // StrongFocus and WheelFocus contain the TabFocus bit, so the mask accepts them too, while
        // NoFocus and plain ClickFocus fail.
        QCOMPARE(target->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
        QTest::keyClick(target, Qt::Key(press));
        // Rows that stay on overview pass this at once without waiting, so their flag has to flip
        // while the key click itself is handled.
        QTRY_COMPARE(page->state().state().selectedSection, selected);
        const DashboardState &after = page->state().state();
        QCOMPARE(after.navigationExpanded != before.navigationExpanded, changed == u"expanded"_s);
        // Wide and narrow layouts keep separate strip flags, and a change in either counts. When
        // changed is empty, both comparisons demand that nothing flipped.
        const bool stripFlipped = after.announcementsVisible != before.announcementsVisible
                                  || after.mobileAnnouncementsVisible != before.mobileAnnouncementsVisible;
        QCOMPARE(stripFlipped, changed == u"strip"_s);
    }

    // Each way of asking for a refresh runs the staged refresh once: it reloads the open panel.
    void refreshGestures_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("pull past the top") << u"wheel"_s;
        QTest::newRow("F5") << u"f5"_s;
        QTest::newRow("the greeting") << u"title"_s;
    }
    void refreshGestures()
    {
        QFETCH(QString, gesture);
        PreferencesStore::shared().removeAll(PreferencesStore::shared().keys());
        // The refresh is measured by the reload count of the Chart panel, so the page has to open
        // on the chart section.
        PreferencesStore::shared().setString(u"dashboard_selected_section_pull@example.com"_s, u"price_candlestick"_s);
        test::AuthFixture fixture(u"https://127.0.0.1:9"_s);
        fixture.session.updateSessionProfile({.email = u"pull@example.com"_s});
        fixture.root->resize(1200, 800);
        auto *page = new DashboardPage(fixture.services, u"dashboard-settings-0"_s, false, std::nullopt);
        fixture.navigator().replaceAll(page);
        QTRY_VERIFY(!page->state().state().dashboardBusy);
        QVERIFY(QTest::qWaitForWindowActive(fixture.root->window()));
        const int before = page->state().state().reloadOf(HostedPanel::Chart);
        auto *scroll = page->findChild<QScrollArea *>(u"dashboard_scroll"_s);
        if (gesture == u"wheel") {
            QWidget *viewport = scroll->viewport();
            const QPointF at(viewport->width() / 2.0, 40);
            // Both notches turn upwards while the page stands at its top, so there is nothing left
            // to scroll. Together they must cause a single refresh.
            for (int notch = 0; notch < 2; ++notch) {
                QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(viewport, &wheel);
            }
        } else if (gesture == u"f5") {
            QTest::keyClick(page, Qt::Key_F5);
        } else {
            page->findChild<QAbstractButton *>(u"dashboard_title"_s)->click();
        }
        // The count is compared twice. The first wait sees the reload start; once the page is idle
        // again, a second refresh from the same gesture would show as before + 2.
        QTRY_COMPARE(page->state().state().reloadOf(HostedPanel::Chart), before + 1);
        QTRY_VERIFY(!page->state().state().dashboardBusy);
        QCOMPARE(page->state().state().reloadOf(HostedPanel::Chart), before + 1);
    }

    void detailPageTakesTheSectionsPlace()
    {
        PreferencesStore::shared().removeAll(PreferencesStore::shared().keys());
        test::AuthFixture fixture(u"https://127.0.0.1:9"_s);
        fixture.session.updateSessionProfile({.email = u"detail@example.com"_s});
        fixture.root->resize(1200, 800);
        auto *page = new DashboardPage(fixture.services, u"dashboard-settings-0"_s, false, std::nullopt);
        fixture.navigator().replaceAll(page);
        QTRY_VERIFY(!page->state().state().dashboardBusy);
        // Both stay empty until the page runs an inlineBuilder, and calling an empty std::function
        // throws. Each newly built view overwrites them, so they act on the view shown last.
        std::function<void()> close;
        std::function<void()> openFull;
        const auto detail = [&](const QString &name) {
            // name is captured by value because the builders can run after detail() has returned;
            // close and openFull are captured by reference and live in the test body.
            return InlineDetailPage{
                .inlineBuilder = [&, name](std::function<void()> onClose, std::function<void()> onOpenFullPage) {
                    close = std::move(onClose);
                    openFull = std::move(onOpenFullPage);
                    auto *view = new QLabel(name);
                    view->setObjectName(name);
                    return static_cast<QWidget *>(view);
                },
                .fullPageBuilder = [name] {
                    auto *screen = new QLabel(name);
                    screen->setObjectName(name + u"-page"_s);
                    return static_cast<QWidget *>(screen);
                }};
        };
        page->state().showDetailPage(detail(u"table-a"_s));
        QVERIFY(shown(page, u"table-a"_s));
        QVERIFY(!shown(page, u"market-brief"_s));
        page->state().showDetailPage(detail(u"table-b"_s)); // another table replaces it
        QVERIFY(shown(page, u"table-b"_s));
        // The replaced view may be deleted at once or later from the event loop, so gone and
        // hidden are both accepted.
        QVERIFY(!page->findChild<QWidget *>(u"table-a"_s) || !shown(page, u"table-a"_s));
        // The callback now belongs to table-b, so its full page goes on top of the dashboard and
        // makes the depth 2.
        openFull();
        QCOMPARE(fixture.navigator().depth(), 2);
        QCOMPARE(fixture.navigator().top()->objectName(), u"table-b-page"_s);
        fixture.navigator().pop();
        QVERIFY(page->state().state().detailPage); // the inline view stays
        close();
        QVERIFY(!page->state().state().detailPage);
        QVERIFY(shown(page, u"market-brief"_s));
        page->state().showDetailPage(detail(u"table-c"_s));
        test::runTask(page->state().switchSection(u"market_pulse"_s)); // a section switch closes it
        QVERIFY(!page->state().state().detailPage);
        QVERIFY(shown(page, u"coming-panel-title"_s));
    }

    void openInMyChartButtonFollowsTheRequest()
    {
        // The request object is a singleton, and a handler left in it would show the button from
        // the start.
        OpenInChartRequest::resetForTests();
        QWidget window;
        window.resize(1200, 800);
        auto *layout = new QVBoxLayout(&window);
        auto *button = new OpenInMyChartButton(u"ETHUSDT"_s, std::nullopt, 14);
        // The layout gives the button to the window, which deletes it when the test ends.
        layout->addWidget(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!button->isShown());
        QObject owner;
        QString opened;
        OpenInChartRequest::instance().registerHandler(
            &owner,
            [&opened](QString pair, std::optional<QString> timeframe) -> QCoro::Task<> {
                // A dash stands for no timeframe, so "ETH/USDT|-" proves that the handler received
                // an empty optional.
                opened = pair + u"|"_s + timeframe.value_or(u"-"_s);
                co_return;
            },
            nullptr);
        QVERIFY(button->isShown());
        // The key holds the pair with a slash, although the button was given ETHUSDT, and ends in
        // a colon because there is no timeframe.
        auto *press = window.findChild<QAbstractButton *>(u"open-in-my-chart:ETH/USDT:"_s);
        QVERIFY(press && press->isVisible());
        QCOMPARE(press->size(), QSize(28, 28)); // 14 scales to 16 on a wide window, plus 12
        press->click();
        QTRY_COMPARE(opened, u"ETH/USDT|-"_s);
        OpenInChartRequest::instance().clear(&window); // not the owner: stays
        QVERIFY(button->isShown());
        OpenInChartRequest::instance().clear(&owner);
        QVERIFY(!button->isShown());
    }
};

// The widgets need the full QApplication that QTEST_MAIN creates. The moc file is included because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(DashboardRenderTest)
#include "test_dashboard_render.moc"
