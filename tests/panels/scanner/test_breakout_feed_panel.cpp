/*
 * Opens a breakout feed panel through a fixture and checks it from outside, by object names,
 * widget properties, key presses and the fields of its state. Tests that need episodes hand over a
 * ready-made answer; the failure tests sign in and point the request layer at a local address
 * where the load fails. The names of the coin, timeframe, direction and lifecycle filters end in
 * the state's value, so changing a filter renames its widget. The fixture is made anew for each
 * data row, but theme, language, rising colour and API address are process-wide and have to be put
 * back.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

#include "../../standin/exchange_https.h"
#include "breakout_feed_fixture.h"
#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/collapsible_controls.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/panel_meta_chip.h"
#include "dashboard/panel_kit/panel_status_bar.h"
#include "dashboard/panel_kit/quick_pick_chip.h"
#include "dashboard/panel_kit/quick_pick_selector.h"
#include "dashboard/panel_kit/view_switch.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/net/api_base_url.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/busy_indicator.h"
#include "panels/scanner/lifecycle/breakout_feed_rules.h"
#include "foundation/widgets/compact_dropdown.h"
#include "foundation/widgets/selector_chip.h"
#include "foundation/settings/theme_apply.h"
#include "intelligence_standin_kit.h"
#include "rising_color_rows.h"
#include "l10n/app_localizations.h"
#include "panels/scanner/lifecycle/breakout_card_parts.h"
#include "panels/scanner/lifecycle/breakout_episode_card.h"
#include "panels/scanner/lifecycle/breakout_episode_list.h"

using namespace Qt::StringLiterals;
using namespace vantorel;
using vantorel::test::BreakoutFeedFixture;

Q_DECLARE_METATYPE(vantorel::ThemeMode)

namespace {
// A loopback port where nothing is expected to listen, so a load fails without leaving the
// machine.
const QString kUnreachable = u"https://127.0.0.1:9"_s;

// True when at least one widget of that name is not hidden, by itself or by a parent below the
// window. Several may share a name, and one scrolled out of view still counts as shown.
bool shown(const QWidget *root, const QString &key)
{
    for (const QWidget *widget : root->findChildren<QWidget *>(key)) {
        if (widget->isVisibleTo(root->window()))
            return true;
    }
    return false;
}
// Duplicates are kept, so two visible widgets with one name fail a list comparison. The sort makes
// the result independent of the order of the children.
QStringList shownKeys(const QWidget *root, const QString &prefix)
{
    QStringList keys;
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        if (widget->objectName().startsWith(prefix) && widget->isVisibleTo(root->window()))
            keys.append(widget->objectName());
    }
    keys.sort();
    return keys;
}

// Matches on the definition's key, which ends in the state's value, as in breakout-direction:ALL,
// so the caller must know the current value. Null means no match; the tests dereference the result
// at once.
CompactDropdown *dropdown(const QWidget *root, const QString &key)
{
    for (CompactDropdown *box : root->findChildren<CompactDropdown *>()) {
        if (box->definition().key == key)
            return box;
    }
    return nullptr;
}

// Runs drive on the options menu once it is open (the menu runs its own loop meanwhile).
void whenMenuOpens(std::function<void(QMenu *)> drive)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [drive, poll] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
            // Each timer runs its own copy of the function, so clearing the shared one afterwards
            // does not destroy the code now running. It breaks the cycle of a function that owns
            // the pointer to itself.
            drive(menu);
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, qApp, *poll);
    };
    // Nothing runs until control is back in an event loop, so call this before the key press that
    // opens the menu.
    QTimer::singleShot(0, qApp, *poll);
}

// Replaces the data member alone; whatever else breakoutAnswer(0) holds stays, even where it does
// not agree with the given episodes.
QJsonObject withData(QJsonArray data)
{
    QJsonObject answer = test::breakoutAnswer(0);
    answer.insert(u"data"_s, data);
    return answer;
}
} // namespace

// The Breakout Lifecycle view on screen: its filter bar and keys, status line, body states,
// cards, the list that builds only what is in view, and the keyboard.
class BreakoutFeedPanelTest final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BreakoutFeedFixture> m_fixture;

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { m_fixture = std::make_unique<BreakoutFeedFixture>(); }
    // Runs after a failed check too, which returns early from the test. The fixture goes first, so
    // its panel is gone before the theme and the language are set back.
    void cleanup()
    {
        m_fixture.reset();
        applyTheme(ThemeMode::Dark);
        AppLocalizations::setCurrent(AppLanguage::English);
    }


    // The expected names are in alphabetical order because keys() sorts what it finds; the bar
    // itself, breakout-feed-controls, falls between direction and lifecycle.
    void keys_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("the defaults") << false
                                      << QStringList{u"breakout-direction:ALL"_s, u"breakout-feed-controls"_s,
                                                     u"breakout-lifecycle:ALL"_s, u"breakout-symbol:ALL"_s,
                                                     u"breakout-timeframe:15m"_s};
        QTest::newRow("chosen values") << true
                                       << QStringList{u"breakout-direction:SHORT"_s, u"breakout-feed-controls"_s,
                                                      u"breakout-lifecycle:FAILED"_s, u"breakout-symbol:ETHUSDT"_s,
                                                      u"breakout-timeframe:1h"_s};
    }
    void keys()
    {
        QFETCH(bool, changed);
        BreakoutFeedPanel &panel = m_fixture->open({1000, 800}, m_fixture->owner(), test::breakoutAnswer(5));
        if (changed) {
            panel.state().changeSymbol(u"ETHUSDT"_s);
            panel.state().changeMinTimeframe(u"1h"_s);
            panel.state().changeDirection(u"SHORT"_s);
            panel.state().changeLifecycleStatus(u"FAILED"_s);
            QCOMPARE(m_fixture->picked, QStringList{u"ETHUSDT"_s});
            QCOMPARE(m_fixture->ownerCoins, QStringList{u"ETHUSDT"_s});
        }
        QStringList keys = shownKeys(&panel, u"breakout-symbol:"_s) + shownKeys(&panel, u"breakout-timeframe:"_s)
                           + shownKeys(&panel, u"breakout-direction:"_s) + shownKeys(&panel, u"breakout-lifecycle:"_s)
                           + shownKeys(&panel, u"breakout-feed-controls"_s);
        keys.sort();
        QTEST(keys, "keys");
    }

    // Covers the narrow layout at 500 px, where the filters fold away and three quick picks take
    // their place; direction and lifecycle state have no quick pick.
    void summaryAndCompactBar()
    {
        BreakoutFeedPanel &panel = m_fixture->open({500, 800}, m_fixture->owner(), test::breakoutAnswer(5));
        QCOMPARE(panel.filters()->summary(), u"All · 15m · All · All states · 24h"_s);
        QVERIFY(panel.isCompact());
        // Waited for, since the bar may fold only after the event loop has run; the checks below
        // need it folded.
        QTRY_VERIFY(panel.filters()->isCollapsed());
        QVERIFY(!shown(&panel, u"breakout-feed-controls"_s));
        QStringList chips = shownKeys(&panel, u"quick-pick-"_s);
        QCOMPARE(chips, (QStringList{u"quick-pick-symbol"_s, u"quick-pick-timeframe"_s, u"quick-pick-window"_s}));
        // The window's quick pick arrives as text.
        QuickPickChip *window = nullptr;
        // Hidden chips with the same id are passed over, so the callback comes from one that a
        // user could press.
        for (QuickPickChip *chip : panel.findChildren<QuickPickChip *>()) {
            if (chip->spec().id == u"window"_s && chip->isVisibleTo(&panel))
                window = chip;
        }
        QVERIFY(window);
        window->spec().onChanged(u"72"_s);
        QCOMPARE(panel.state().fields().windowHours, 72);
        QCOMPARE(panel.filters()->summary(), u"All · 15m · All · All states · 72h"_s);
    }

    // The owner gives DOGEUSDT while its coin list holds BTCUSDT alone. The state, the selector's
    // name and the summary keep DOGEUSDT; the selector's value and label fall back to All.
    void aCoinOutsideTheListShowsAll()
    {
        BreakoutFeedPanel &panel =
            m_fixture->open({1000, 800}, m_fixture->owner(u"DOGEUSDT"_s, true, {u"BTCUSDT"_s}));
        QCOMPARE(panel.state().fields().symbol, u"DOGEUSDT"_s);
        auto *selector = panel.findChild<QuickPickSelector *>(u"breakout-symbol:DOGEUSDT"_s);
        QVERIFY(selector);
        QCOMPARE(selector->chip()->spec().value, std::optional<QString>(u"ALL"_s));
        QCOMPARE(selector->chip()->chip()->label(), u"All"_s);
        QVERIFY(panel.filters()->summary().startsWith(u"DOGEUSDT · "_s));
        // Checked again at the end: showing the fallback must not write ALL into the state.
        QCOMPARE(panel.state().fields().symbol, u"DOGEUSDT"_s);
    }

    void fallbacksAreShownNotWritten()
    {
        // The state's 15m, ALL and 24 h are all missing from these choices. One window comes as
        // the text 48 beside the number 12, and both have to become segments.
        QJsonObject answer = test::breakoutAnswer(3);
        answer.insert(u"min_timeframe_choices"_s, QJsonArray{u"1h"_s, u"4h"_s});
        answer.insert(u"direction_choices"_s, QJsonArray{u"LONG"_s, u"SHORT"_s});
        answer.insert(u"lifecycle_status_choices"_s, QJsonArray{u"FRESH"_s});
        answer.insert(u"window_choices"_s, QJsonArray{12, u"48"_s});
        BreakoutFeedPanel &panel = m_fixture->open({1200, 800}, m_fixture->owner(), answer);
        QCOMPARE(dropdown(&panel, u"breakout-timeframe:15m"_s)->definition().current.toString(), u"1h"_s);
        QCOMPARE(dropdown(&panel, u"breakout-direction:ALL"_s)->definition().current.toString(), u"LONG"_s);
        // Lifecycle differs from direction here: ALL is missing from its choices too, yet it stays
        // the value shown instead of giving way to the first choice.
        QCOMPARE(dropdown(&panel, u"breakout-lifecycle:ALL"_s)->definition().current.toString(), u"ALL"_s);
        auto *windows = panel.findChild<ViewSwitch *>(u"breakout-window"_s);
        QCOMPARE(windows->count(), 2);
        // 24 is neither 12 nor 48, so the first segment is marked although the state still holds
        // 24.
        QCOMPARE(windows->current().toString(), u"12"_s);
        QVERIFY(windows->segment(0)->isChecked());
        // The direction list reads "All"-less labels; the status list by its labels.
        const QList<SelectorOption> &directions = dropdown(&panel, u"breakout-direction:ALL"_s)->definition().options;
        QCOMPARE(directions.at(0).label, u"Long"_s);
        const BreakoutFeedFields &fields = panel.state().fields();
        QCOMPARE(fields.minTimeframe, u"15m"_s);
        QCOMPARE(fields.direction, u"ALL"_s);
        QCOMPARE(fields.windowHours, 24);
        QCOMPARE(panel.filters()->summary(), u"All · 15m · All · All states · 24h"_s);
        QVERIFY(m_fixture->stores.preferences.keys().isEmpty());
        // Choosing the other segment passes its hours.
        windows->segment(1)->click();
        QCOMPARE(panel.state().fields().windowHours, 48);
    }

    // An empty answer object stands for no answer, so the row without a data key carries another
    // member; otherwise bodyStates() would not adopt it.
    void bodyStates_data()
    {
        QTest::addColumn<QJsonObject>("answer"); // empty: none
        QTest::addColumn<bool>("refreshing");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("cards");
        QTest::newRow("refreshing before an answer") << QJsonObject() << true << u"breakout-feed-loading"_s << 0;
        QTest::newRow("no data key") << QJsonObject{{u"long"_s, 0}} << false << u"breakout-feed-empty-box"_s << 0;
        // Entries that are not objects make no card; with none left the body is the empty box, not
        // a list without cards.
        QTest::newRow("no object in data") << withData({u"a"_s, 1}) << false << u"breakout-feed-empty-box"_s << 0;
        QTest::newRow("a text between two episodes")
            << withData({test::breakoutEpisode(0), u"between"_s, test::breakoutEpisode(1)}) << false
            << u"breakout-episode-list"_s << 2;
        QTest::newRow("a refresh keeps the cards")
            << withData({test::breakoutEpisode(0)}) << true << u"breakout-episode-list"_s << 1;
    }
    void bodyStates()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, refreshing);
        QFETCH(QString, body);
        QFETCH(int, cards);
        BreakoutFeedPanel &panel = m_fixture->open();
        if (!answer.isEmpty())
            panel.state().adoptBreakoutFeedAnswer(answer);
        panel.state().setBreakoutFeedRefreshing(refreshing);
        test::settle();
        QCOMPARE(panel.bodyContent()->objectName(), body);
        if (body == u"breakout-feed-empty-box"_s)
            QCOMPARE(panel.findChild<QLabel *>(u"breakout-feed-empty"_s)->text(),
                     u"No breakout episodes in this window."_s);
        QCOMPARE(panel.list() ? panel.list()->shownCards().size() : 0, cards);
        // The status line never spins.
        QVERIFY(!panel.statusBar()->spinner()->isVisibleTo(&panel));
    }

    void aFailedFirstLoadShowsOnlyRetry()
    {
        // The allowed list is set before the address, as in startScannerStandin(). Both, and the
        // sign-in, come before open(), so the first load already meets them.
        setAllowedBaseUrls({kUnreachable});
        QVERIFY(setApiBaseUrl(kUnreachable));
        m_fixture->stores.signIn(u"token-1"_s, true);
        BreakoutFeedPanel &panel = m_fixture->open();
        QTRY_VERIFY_WITH_TIMEOUT(panel.state().fields().error && !panel.state().fields().refreshing, 20000);
        QCOMPARE(panel.bodyContent()->objectName(), u"breakout-feed-retry-box"_s);
        auto *retry = panel.findChild<QAbstractButton *>(u"breakout-feed-retry"_s);
        QCOMPARE(retry->text(), u"Retry"_s);
        // Only the button: the failure's text is not shown.
        const QString failure = *panel.state().fields().error;
        for (const QLabel *label : panel.findChildren<QLabel *>())
            QVERIFY(!label->isVisibleTo(&panel) || !label->text().contains(failure));
        // The counter is read before the key press and must be one higher right after it, without
        // a wait: Space starts a single load at once.
        const int loads = panel.state().loadGeneration();
        retry->setFocus();
        QTest::keyClick(retry, Qt::Key_Space);
        QCOMPARE(panel.state().loadGeneration(), loads + 1);
        // The retried load is let run to its end before the address is reset, so it does not
        // finish under another test's setting.
        QTRY_VERIFY_WITH_TIMEOUT(!panel.state().fields().refreshing, 20000);
        resetApiBaseUrlState();
    }

    // A width of 500 is compact, 1200 is not. The time chip depends on the legend in the compact
    // layout alone, so one row of the four loses it.
    void legendAndLastRefreshed_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("legend");
        QTest::addColumn<bool>("timeShown");
        QTest::newRow("wide, legend on") << 1200 << true << true;
        QTest::newRow("wide, legend off") << 1200 << false << true;
        QTest::newRow("compact, legend on") << 500 << true << true;
        QTest::newRow("compact, legend off: nothing") << 500 << false << false;
    }
    void legendAndLastRefreshed()
    {
        QFETCH(int, width);
        QFETCH(bool, legend);
        QFETCH(bool, timeShown);
        BreakoutFeedPanel &panel =
            m_fixture->open({width, 800}, m_fixture->owner(u"ALL"_s, legend), test::breakoutAnswer(6));
        test::settle();
        QCOMPARE(shown(&panel, u"breakout-feed-legend"_s), legend);
        QCOMPARE(panel.statusBar()->timeChip()->isVisibleTo(&panel), timeShown);
        // Read even when the legend is hidden: the widget has to exist in both cases, since it is
        // dereferenced here. The 6 episodes count as 4 Bullish and 2 Bearish.
        const QStringList labels = [&] {
            QStringList texts;
            for (const QLabel *label : panel.findChild<QWidget *>(u"breakout-feed-legend"_s)->findChildren<QLabel *>())
                texts.append(label->text());
            return texts;
        }();
        QCOMPARE(labels, (QStringList{u"Bullish 4"_s, u"Bearish 2"_s}));
        // The owner's switch reaches a built view.
        panel.setOwnerInputs(m_fixture->owner(u"ALL"_s, !legend));
        QCOMPARE(shown(&panel, u"breakout-feed-legend"_s), !legend);
    }

    void cardParts()
    {
        QJsonObject bare{{u"symbol"_s, QString()}, {u"price"_s, 1}};
        const QString longCoin = u"AVERYLONGCOINNAMETHATNEVERFITSONONELINEUSDT"_s;
        BreakoutFeedPanel &panel = m_fixture->open(
            {420, 800}, m_fixture->owner(),
            withData({test::breakoutEpisode(0, longCoin), bare, test::breakoutEpisode(2)}));
        test::settle();
        const QList<BreakoutEpisodeCard *> cards = panel.list()->shownCards();
        QCOMPARE(cards.size(), 3);
        CoinLinkButton *link = cards.at(0)->coinLink();
        QCOMPARE(link->objectName(), u"breakout-coin-link:"_s + longCoin);
        // An ellipsis at the end and a height under two text lines together show that the name is
        // cut, not wrapped.
        QVERIFY2(link->shownText().endsWith(u"…"_s), qPrintable(link->shownText()));
        QVERIFY(link->height() < 2 * link->fontMetrics().height());
        QCOMPARE(link->toolTip(), u"Trend lanes"_s);
        QCOMPARE(link->focusPolicy(), Qt::StrongFocus);
        QVERIFY(cards.at(0)->badge()->pointsUp());
        QCOMPARE(cards.at(0)->badge()->arrowSize(), 18);
        QCOMPARE(cards.at(0)->statusChip()->label(), u"Fresh"_s);
        QCOMPARE(cards.at(0)->directionChip()->label(), u"Long"_s);
        QCOMPARE(cards.at(0)->timeframeChip()->label(), u"15m"_s);
        // Every metric stays inside the card's width: they wrap.
        BreakoutMetricsLine *metrics = cards.at(0)->metricsLine();
        // QRect::right() is left + width - 1, so an item ending flush with a 300 px line has right
        // 299 and passes.
        for (const QRect &rect : metrics->itemRects(metrics->width()))
            QVERIFY(rect.right() < metrics->width());
        QVERIFY(metrics->height() > 2 * metrics->fontMetrics().height());
        // No coin: no link action; no direction: no chip; no state: Pending in blue grey.
        BreakoutEpisodeCard *plain = cards.at(1);
        QCOMPARE(plain->coinLink()->focusPolicy(), Qt::NoFocus);
        QVERIFY(!plain->coinLink()->isEnabled());
        QVERIFY(!plain->directionChip()->isVisibleTo(plain));
        QCOMPARE(plain->statusChip()->label(), u"Pending"_s);
        QCOMPARE(plain->statusChip()->tone(), QColor(0xFF607D8B));
        QCOMPARE(plain->confidenceChip()->label(), u"—"_s);
        QVERIFY(!plain->badge()->pointsUp());
        // The disabled link is clicked first and must open nothing; the click on the SOLUSDT link
        // then shows that a working one is recorded.
        QTest::mouseClick(plain->coinLink(), Qt::LeftButton);
        QVERIFY(m_fixture->opened.isEmpty());
        QTest::mouseClick(cards.at(2)->coinLink(), Qt::LeftButton);
        QCOMPARE(m_fixture->opened, QStringList{u"SOLUSDT"_s});
    }

    void coloursFollowTheRisingColour_data()
    {
        // This call has to come first: it adds the rising column, and its row maker streams that
        // value ahead of the two colours. It also puts the setting into the row name, so the equal
        // names below do not clash.
        const auto row = test::risingColorRows();
        QTest::addColumn<QColor>("rise");
        QTest::addColumn<QColor>("extended");
        row("LONG, the Bullish dot and EXTENDED", RisingColor::Green) << QColor(0xFF4CAF50) << QColor(0xFF009688);
        row("LONG, the Bullish dot and EXTENDED", RisingColor::Red) << QColor(0xFFFF5252) << QColor(0xFFE57373);
    }
    void coloursFollowTheRisingColour()
    {
        QFETCH(RisingColor, rising);
        QFETCH(QColor, rise);
        QFETCH(QColor, extended);
        test::useRisingColor(rising);
        // Episode 3 is a LONG one that has EXTENDED.
        BreakoutFeedPanel &panel = m_fixture->open({1000, 800}, m_fixture->owner(),
                                                   withData({test::breakoutEpisode(3), test::breakoutEpisode(1)}));
        test::settle();
        const QList<BreakoutEpisodeCard *> cards = panel.list()->shownCards();
        QCOMPARE(cards.at(0)->directionChip()->tone(), rise);
        QCOMPARE(cards.at(0)->badge()->color(), rise);
        QCOMPARE(cards.at(0)->confidenceChip()->tone(), rise);
        QCOMPARE(cards.at(0)->statusChip()->tone(), extended);
        QVERIFY(cards.at(1)->directionChip()->tone() != rise);
        // The Bullish dot, as painted.
        QWidget *legend = panel.findChild<QWidget *>(u"breakout-feed-legend"_s);
        QWidget *dot = nullptr;
        // The dot is found by its size, as the first 9 by 9 child of the legend, so a change of
        // that size breaks this lookup.
        for (QWidget *child : legend->findChildren<QWidget *>()) {
            if (!dot && child->size() == QSize(9, 9))
                dot = child;
        }
        QVERIFY(dot);
        const QImage picture = dot->grab().toImage();
        // Pixel 4,4 is the middle of 0 to 8, away from the edge of the dot. rgb() leaves out
        // alpha, so the colour alone is compared.
        QCOMPARE(picture.pixelColor(4, 4).rgb(), rise.rgb());
        // The choice outlives the fixture, so it goes back to Green here.
        test::useRisingColor(RisingColor::Green);
    }

    // Runs 500 episodes through a small pool of cards. shownCards() gives those in the viewport,
    // while cards() also counts the ones kept beyond it.
    void onlyTheCardsInViewAreBuilt()
    {
        BreakoutFeedPanel &panel = m_fixture->open({1000, 800}, m_fixture->owner(), test::breakoutAnswer(500));
        test::settle();
        BreakoutEpisodeList *list = panel.list();
        QCOMPARE(list->count(), 500);
        const int page = list->viewport()->height();
        // Row numbers must rise by one, the first card must start at or above the top edge, and
        // the last must reach the bottom edge unless it is row 499, the end of the data.
        const auto covers = [&] {
            // The shown rows run on without a gap and cover the viewport.
            const QList<BreakoutEpisodeCard *> cards = list->shownCards();
            for (int i = 1; i < cards.size(); ++i) {
                if (cards.at(i)->row() != cards.at(i - 1)->row() + 1)
                    return false;
            }
            const int top = list->verticalScrollBar()->value();
            return !cards.isEmpty() && cards.first()->geometry().top() <= 0
                   && (cards.last()->geometry().bottom() >= page || cards.last()->row() == 499) && top >= 0;
        };
        QVERIFY(covers());
        // Cards for the rows in view and half a screen either side, no more.
        int shortest = page;
        for (const BreakoutEpisodeCard *card : list->shownCards())
            shortest = std::min(shortest, card->height());
        // Built rows span about two screens, one in view and half on each side, and 3 more allow
        // for rows cut by the edges. With a 700 px page and 100 px cards that is 14 + 3 = 17.
        const qsizetype bound = 2 * page / shortest + 3;
        QVERIFY2(list->cards().size() <= bound, qPrintable(QString::number(list->cards().size())));
        QScrollBar *bar = list->verticalScrollBar();
        // One page down there are rows above as well as below, so made counts a full pool; at the
        // very top the half screen above is missing.
        bar->setValue(page);
        const qsizetype made = list->cards().size();
        // setValue() stops at the maximum, which ends the loop. The maximum is read anew on each
        // pass, in case it moves while scrolling.
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + page / 2);
            QVERIFY(covers());
        }
        // Reused as it scrolls: the same handful of cards, now showing the last episodes.
        QVERIFY2(list->cards().size() <= made + 1, qPrintable(QString::number(list->cards().size())));
        BreakoutEpisodeCard *last = list->shownCards().last();
        QCOMPARE(last->row(), 499);
        QCOMPARE(last->coinLink()->coin(), test::breakoutEpisode(499).value(u"symbol"_s).toString());
        QCOMPARE(last->statusChip()->label(), lifecycleStatusLabel(
                                                  test::breakoutEpisode(499).value(u"lifecycle_status"_s).toString()));
        QVERIFY(last->geometry().bottom() <= page);
    }

    void theWholeViewWorksByKeyboard()
    {
        BreakoutFeedPanel &panel = m_fixture->open({1000, 700}, m_fixture->owner(), test::breakoutAnswer(40));
        test::settle();
        // Tab runs from the first filter through the list into the cards.
        QWidget *first = panel.findChild<QuickPickSelector *>(u"breakout-symbol:ALL"_s)->chip()->chip();
        first->setFocus(Qt::TabFocusReason);
        QStringList visited{QApplication::focusWidget()->objectName()};
        // At most 14 tabs, so a broken tab order ends in a failed comparison rather than an
        // endless loop.
        for (int i = 0; i < 14 && visited.last() != u"breakout-coin-link:BTCUSDT"_s; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The window segments are one stop, whichever of them takes it.
            visited.append(QApplication::focusWidget()->objectName().section(u':', 0, 0) == u"breakout-window"_s
                               ? u"breakout-window"_s
                               : QApplication::focusWidget()->objectName());
        }
        // mid(1) drops the starting widget, which was focused by hand. The list is a stop of its
        // own before its first card.
        QCOMPARE(visited.mid(1), (QStringList{u"breakout-timeframe:15m"_s, u"breakout-direction:ALL"_s,
                                              u"breakout-lifecycle:ALL"_s, u"breakout-window"_s,
                                              u"breakout-episode-list"_s, u"breakout-coin-link:BTCUSDT"_s}));
        // Space on the coin link opens its replay.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(m_fixture->opened, QStringList{u"BTCUSDT"_s});
        // Tab on through the cards: each one comes into view.
        BreakoutEpisodeList *list = panel.list();
        // One Tab per row, as the coin link is the single stop in a card. Its rectangle is mapped
        // into the viewport and must lie in it whole, so a half-scrolled link fails.
        for (int row = 1; row < 12; ++row) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto *link = qobject_cast<CoinLinkButton *>(QApplication::focusWidget());
            QVERIFY(link);
            const QRect inList(link->mapTo(list->viewport(), QPoint(0, 0)), link->size());
            QVERIFY(list->viewport()->rect().contains(inList));
        }
        QVERIFY(list->verticalScrollBar()->value() > 0);
        // The list scrolls by its keys.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
        QCOMPARE(list->shownCards().last()->row(), 39);
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        QTest::keyClick(list, Qt::Key_PageDown);
        QVERIFY(list->verticalScrollBar()->value() > 0);
        // A filter by its menu: Space opens it, the arrows and Return choose; the focus stays there.
        QWidget *direction = dropdown(&panel, u"breakout-direction:ALL"_s)->chip();
        direction->setFocus(Qt::TabFocusReason);
        // Armed before the key press, because the menu's own loop holds up the code after it. From
        // ALL, one Down and Return choose LONG.
        whenMenuOpens([](QMenu *menu) {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::keyClick(direction, Qt::Key_Space);
        QCOMPARE(panel.state().fields().direction, u"LONG"_s);
        // The window's focus child: the offscreen window need not be active again after the menu.
        const auto focusedKey = [&panel] {
            const QWidget *focused = panel.window()->focusWidget();
            return focused ? focused->objectName() : QString();
        };
        // The filter is renamed with its new value, and the focus may come back a little after the
        // menu is gone, hence the wait.
        QTRY_COMPARE(focusedKey(), u"breakout-direction:LONG"_s);
        // A window segment by Space.
        auto *windows = panel.findChild<ViewSwitch *>(u"breakout-window"_s);
        windows->segment(2)->setFocus();
        QTest::keyClick(windows->segment(2), Qt::Key_Space);
        QCOMPARE(panel.state().fields().windowHours, 72);
    }

    // Looked at by eye: the list, the empty text and Retry.
    void shots_data() { test::addShotRows(AppLanguage::SimplifiedChinese); }
    void shots()
    {
        QFETCH(ThemeMode, theme);
        QFETCH(AppLanguage, language);
        QFETCH(int, width);
        // Set before open(), so the panel is built in this theme and language; cleanup() puts both
        // back.
        applyTheme(theme);
        AppLocalizations::setCurrent(language);
        const QString name = test::shotName(u"breakout"_s, theme, language, width);
        BreakoutFeedPanel &panel = m_fixture->open({width, 900}, m_fixture->owner(), test::breakoutAnswer(40));
        test::settle();
        QVERIFY(panel.list());
        QVERIFY(panel.grab().save(name + u"_list.png"_s));
        panel.state().adoptBreakoutFeedAnswer(QJsonObject{{u"data"_s, QJsonArray()}});
        test::settle();
        QVERIFY(shown(&panel, u"breakout-feed-empty"_s));
        QVERIFY(panel.grab().save(name + u"_empty.png"_s));

        // Retry belongs to a panel that never had an answer, so a new fixture replaces the first.
        // The old one is destroyed here, and the reference panel must not be used after this.
        m_fixture = std::make_unique<BreakoutFeedFixture>();
        setAllowedBaseUrls({kUnreachable});
        QVERIFY(setApiBaseUrl(kUnreachable));
        m_fixture->stores.signIn(u"token-1"_s, true);
        BreakoutFeedPanel &failed = m_fixture->open({width, 900});
        QTRY_VERIFY_WITH_TIMEOUT(failed.state().fields().error && !failed.state().fields().refreshing, 20000);
        test::settle();
        QVERIFY(shown(&failed, u"breakout-feed-retry"_s));
        QVERIFY(failed.grab().save(name + u"_retry.png"_s));
        resetApiBaseUrlState();
    }
};

// Makes the QApplication that widgets need and runs the test slots. The class is declared in this
// .cpp, so its moc output is included right below.
QTEST_MAIN(BreakoutFeedPanelTest)
#include "test_breakout_feed_panel.moc"
