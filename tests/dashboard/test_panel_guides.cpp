/*
 * Checks the panel guides from their data up to the open dialog: the shipped catalogue, the choice
 * of a guide by locale and id, the JSON parser, the button, the dialog's body and the whole
 * dialog. The tests of the catalogue, the button and the dialog work on the shipped guides, while
 * those of the lookup and the body use small guides made here, so their results do not depend on
 * the shipped wording. Language and theme are global; cleanup() puts them back after each test.
 */
#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>

#include "test_paths.h"
#include "dashboard/panel_kit/panel_guide.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/panel_guide_dialog.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "foundation/settings/theme_apply.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
const QString kShotsDir = vantorel::test::shotsDir();

// Every guide the panels open, with the tab keys their views report.
const QList<std::pair<QString, QStringList>> &guideIds()
{
    // catalogueIsComplete compares the number of guides with this list, so a guide that is added
    // or removed needs a change here too. An empty tab list means the guide must have no tabs at
    // all. The order of the tab keys does not matter, since they are compared as sets.
    static const QList<std::pair<QString, QStringList>> ids{
        {u"market-brief"_s, {}},
        {u"my-chart"_s, {}},
        {u"market-pulse"_s, {u"breadth"_s, u"signals"_s, u"macd"_s}},
        {u"market-confirmation-insights"_s, {}},
        {u"source-agreement"_s, {}},
        {u"price-oi-analysis"_s, {}},
        {u"market-forecast"_s, {u"forecast"_s, u"tradeRisk"_s, u"validation"_s}},
        {u"market-forecast-summary"_s, {}},
        {u"scanner-intelligence"_s,
         {u"rotation"_s, u"funnel"_s, u"replay"_s, u"leaders"_s, u"confluence"_s, u"outcomes"_s, u"recentBreakouts"_s}},
        {u"scanner-signal-analysis"_s, {u"tiles"_s, u"line"_s}},
        {u"scanner-signals"_s, {u"bar"_s, u"table"_s}},
        {u"strategy-signals"_s, {u"mega"_s, u"superSignal"_s, u"upcoming"_s}},
        {u"macd-shadow-books"_s, {}},
        {u"open-trades"_s, {}},
        {u"trends-info"_s, {}},
        {u"daily-report"_s, {}},
    };
    return ids;
}

// Fills every part of a guide with one fixed entry. dialogBody searches for these very words, such
// as "Compare coins." and "Do one.", so a change here has to be made there as well. The lookup
// test uses only the summary, to tell which catalogue entry was found.
PanelGuide guideWith(QString summary, QList<GuideTab> tabs = {})
{
    PanelGuide guide;
    guide.summary = std::move(summary);
    guide.flow = u"A → B"_s;
    guide.steps = {{u"First"_s, u"Do one."_s}};
    guide.fields = {{u"Score"_s, u"How strong."_s, u"Compare coins."_s}};
    guide.cryptoNote = u"Around the clock."_s;
    guide.stocksNote = u"Sessions."_s;
    guide.tabs = std::move(tabs);
    return guide;
}

// Collects the labels at every depth, hidden ones included. QLabel::text() returns rich text with
// its tags, which is why some checks search for "<b>".
QStringList texts(QWidget *root)
{
    QStringList out;
    for (QLabel *label : root->findChildren<QLabel *>())
        out.append(label->text());
    return out;
}

bool anyContains(const QStringList &list, const QString &part)
{
    return std::any_of(list.begin(), list.end(), [&](const QString &text) { return text.contains(part); });
}
} // namespace

class PanelGuidesTest final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Saving a picture does not create its folder, so the dialog shots would fail without
        // this. mkpath() also makes missing parents and succeeds when the folder is already there.
        QDir().mkpath(kShotsDir);
    }
    // Runs after every data row, even a failed one. A failed check returns from the test at once,
    // so a reset at the end of the test itself would be skipped and the next test would start in
    // the wrong language.
    void cleanup()
    {
        AppLocalizations::setCurrent(AppLanguage::English);
        applyTheme(ThemeMode::Dark);
    }

    // The shipped guides: every id in every language, complete, and translated.
    void catalogueIsComplete_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *language : {"en", "ms", "zh", "zh_Hant"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }
    void catalogueIsComplete()
    {
        QFETCH(QString, language);
        const PanelGuideCatalogue &catalogue = panelGuideCatalogue();
        QVERIFY(catalogue.contains(language));
        const QHash<QString, PanelGuide> &guides = catalogue.value(language);
        const QHash<QString, PanelGuide> &english = catalogue.value(u"en"_s);
        // Equal counts, together with the contains() check for each id below, also rule out a
        // shipped guide that is not in the list.
        QCOMPARE(guides.size(), guideIds().size());
        for (const auto &[id, tabKeys] : guideIds()) {
            QVERIFY2(guides.contains(id), qPrintable(id));
            // QHash::value() returns a copy; binding it to a const reference keeps that copy alive
            // until the end of the loop body.
            const PanelGuide &guide = guides.value(id);
            QVERIFY2(!guide.summary.isEmpty() && guide.flow.contains(u" → "), qPrintable(id));
            QVERIFY2(guide.steps.size() >= 4 && guide.steps.size() <= 7, qPrintable(id));
            QVERIFY2(!guide.fields.isEmpty(), qPrintable(id));
            QVERIFY2(!guide.cryptoNote.isEmpty() && !guide.stocksNote.isEmpty(), qPrintable(id));
            for (const GuideNote &step : guide.steps)
                QVERIFY2(!step.title.isEmpty() && !step.text.isEmpty(), qPrintable(id));
            for (const GuideField &field : guide.fields)
                QVERIFY2(!field.name.isEmpty() && !field.meaning.isEmpty() && !field.howToUse.isEmpty(), qPrintable(id));
            QStringList keys;
            for (const GuideTab &tab : guide.tabs) {
                keys.append(tab.key);
                QVERIFY2(!tab.note.title.isEmpty() && !tab.note.text.isEmpty(), qPrintable(id + u':' + tab.key));
            }
            // The sets catch a missing or unknown key but hide a repeated one: breadth, breadth,
            // signals, macd gives the same set as the three expected keys. The size check after it
            // catches that, with 4 against 3.
            QCOMPARE(QSet<QString>(keys.begin(), keys.end()), QSet<QString>(tabKeys.begin(), tabKeys.end()));
            QCOMPARE(keys.size(), tabKeys.size());
            // The checks below demand texts that differ from the English, which the English guide
            // compared with itself could never pass.
            if (language == u"en")
                continue;
            // Same shape as the English, and never the English text itself.
            const PanelGuide &source = english.value(id);
            // A failed comparison ends the test here, so the loop below can index both step lists
            // with the same i without running past the shorter one.
            QCOMPARE(guide.steps.size(), source.steps.size());
            QCOMPARE(guide.fields.size(), source.fields.size());
            QVERIFY2(guide.summary != source.summary, qPrintable(id));
            for (int i = 0; i < guide.steps.size(); ++i) {
                QVERIFY2(guide.steps[i].title != source.steps[i].title, qPrintable(id));
                QVERIFY2(guide.steps[i].text != source.steps[i].text, qPrintable(id));
            }
        }
    }

    // Pins the shipped English wording: the whole flow and the titles of the first and fourth
    // steps. Editing those texts in the guide means editing them here.
    void marketBriefOpensAsWritten()
    {
        const PanelGuide guide = *lookupPanelGuide(LocaleTag::parse(u"en"_s), u"market-brief"_s);
        QCOMPARE(guide.flow, u"Timeframe → How's the market? → Since your last visit / Your coin → Where to look next → "
                             u"Recent Alerts → open a coin"_s);
        QCOMPARE(guide.steps.first().title, u"Pick the timeframe"_s);
        QCOMPARE(guide.steps.at(3).title, u"Review Where to look next"_s);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("summary"); // empty: none
        QTest::newRow("english") << u"en"_s << u"a"_s << u"en a"_s;
        QTest::newRow("malay") << u"ms"_s << u"a"_s << u"ms a"_s;
        // The fallback works per id, not per language: Malay has a guide of its own for "a" but
        // none for "b", so only "b" comes from English.
        QTest::newRow("malay falls back to english") << u"ms"_s << u"b"_s << u"en b"_s;
        QTest::newRow("zh with Hant") << u"zh_Hant"_s << u"a"_s << u"hant a"_s;
        QTest::newRow("zh-Hant-TW") << u"zh-Hant-TW"_s << u"a"_s << u"hant a"_s;
        QTest::newRow("zh without a script") << u"zh"_s << u"a"_s << u"zh a"_s;
        // Only a script subtag leads to the zh_Hant texts. The region TW alone does not, so this
        // row gets the plain zh guide, while zh-Hant-TW above gets the Hant one.
        QTest::newRow("zh_TW has no script") << u"zh_TW"_s << u"a"_s << u"zh a"_s;
        QTest::newRow("unknown language") << u"fr"_s << u"a"_s << u"en a"_s;
        // "z" is in neither the Malay nor the English part, so no guide is found. The empty
        // summary stands for that outcome, and the test turns it into the expected has_value().
        QTest::newRow("unknown id") << u"ms"_s << u"z"_s << QString();
    }
    void lookup()
    {
        QFETCH(QString, locale);
        QFETCH(QString, id);
        QFETCH(QString, summary);
        PanelGuideCatalogue catalogue;
        catalogue[u"en"_s] = {{u"a"_s, guideWith(u"en a"_s)}, {u"b"_s, guideWith(u"en b"_s)}};
        catalogue[u"ms"_s] = {{u"a"_s, guideWith(u"ms a"_s)}};
        catalogue[u"zh"_s] = {{u"a"_s, guideWith(u"zh a"_s)}};
        catalogue[u"zh_Hant"_s] = {{u"a"_s, guideWith(u"hant a"_s)}};
        const std::optional<PanelGuide> found = lookupPanelGuide(catalogue, LocaleTag::parse(locale), id);
        QCOMPARE(found.has_value(), !summary.isEmpty());
        if (found)
            QCOMPARE(found->summary, summary);
    }

    void malformedEntriesAreSkipped()
    {
        // Each broken entry is dropped alone: the number 3 among the steps leaves one step, the
        // tab without a key leaves no tabs, and "bad", being a number, leaves only "ok". Text that
        // is not JSON gives an empty result.
        const QHash<QString, PanelGuide> guides = parsePanelGuides(
            R"({"guides": {"ok": {"summary": "S", "steps": [{"title": "T", "text": "X"}, 3], "tabs": [{"title": "no key"}]},
                            "bad": 7}})");
        QCOMPARE(guides.keys(), QStringList{u"ok"_s});
        QCOMPARE(guides.value(u"ok"_s).steps.size(), 1);
        QVERIFY(guides.value(u"ok"_s).tabs.isEmpty());
        QVERIFY(parsePanelGuides("not json").isEmpty());
    }

    void buttonHidesWithoutAGuide()
    {
        QWidget host;
        auto *known = new PanelGuideButton(u"market-brief"_s, u"Market Brief"_s, std::nullopt, &host);
        auto *unknown = new PanelGuideButton(u"no-such-guide"_s, u"Nothing"_s, std::nullopt, &host);
        // A child counts as visible only once its parent is shown. Without this both buttons would
        // be invisible, and the last check would pass whatever the button does.
        host.show();
        QVERIFY(known->isVisible());
        QVERIFY(known->findChild<QAbstractButton *>(u"widget-guide:market-brief"_s));
        QCOMPARE(known->button()->toolTip(), u"How to read"_s);
        QVERIFY(!unknown->isVisible());
    }

    void dialogBody_data()
    {
        QTest::addColumn<int>("tabCount");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("tabsHeader"); // empty: no header
        QTest::addColumn<int>("tabItems");
        // The current tab moves out of the list into a box of its own: with t1 open, two of three
        // tabs remain under "Other tabs". When the key is unknown or absent there is no box, and
        // all three are listed under "Tabs". A guide whose single tab is open has nothing left to
        // list, so the header goes as well.
        QTest::newRow("known tab") << 3 << u"t1"_s << true << u"Other tabs"_s << 2;
        QTest::newRow("unknown tab") << 3 << u"zz"_s << false << u"Tabs"_s << 3;
        QTest::newRow("no tab given") << 3 << QString() << false << u"Tabs"_s << 3;
        QTest::newRow("single tab, current") << 1 << u"t0"_s << true << QString() << 0;
        QTest::newRow("no tabs") << 0 << u"t0"_s << false << QString() << 0;
    }
    void dialogBody()
    {
        QFETCH(int, tabCount);
        QFETCH(QString, current);
        QFETCH(bool, box);
        QFETCH(QString, tabsHeader);
        QFETCH(int, tabItems);
        QList<GuideTab> tabs;
        for (int i = 0; i < tabCount; ++i)
            tabs.append({u"t"_s + QString::number(i), {u"Tab "_s + QString::number(i), u"About tab."_s}});
        std::unique_ptr<QWidget> body(
            buildPanelGuideBody(guideWith(u"Summary."_s, tabs), current.isEmpty() ? std::nullopt : std::optional(current)));
        auto *boxWidget = body->findChild<QWidget *>(u"widget-guide-current-tab"_s);
        QCOMPARE(boxWidget != nullptr, box);
        // The keys are t0, t1 and so on, with titles Tab 0, Tab 1. mid(1) cuts the "t", so the key
        // t1 expects "This tab: Tab 1" in the box.
        if (box)
            QVERIFY(anyContains(texts(boxWidget), u"This tab: Tab "_s + current.mid(1)));
        auto *header = body->findChild<QLabel *>(u"widget-guide-tabs"_s);
        QCOMPARE(header ? header->text() : QString(), tabsHeader);
        const QStringList all = texts(body.get());
        int items = 0;
        // Counts the listed tabs by how their labels begin. The label in the current tab's box
        // must not begin this way: for t1 of three tabs the expected count is 2, not 3.
        for (const QString &text : all)
            items += text.startsWith(u"<b>Tab "_s) ? 1 : 0;
        QCOMPARE(items, tabItems);
        QVERIFY(anyContains(all, u"How to use it: Compare coins."_s));
        QVERIFY(anyContains(all, u"<b>1. First: </b>Do one."_s));
    }

    void emptyGuideShowsSummaryFlowAndNotice()
    {
        PanelGuide guide;
        guide.summary = u"Only this."_s;
        guide.flow = u"One → Two"_s;
        std::unique_ptr<QWidget> body(buildPanelGuideBody(guide, u"x"_s));
        QStringList keys;
        // The names show which parts were built, and the label count after them catches a label
        // without a name, such as a heading left over an empty list. The tab key "x" matches
        // nothing and must add no box. Sorting frees the check from the order of the children.
        for (QWidget *child : body->findChildren<QWidget *>()) {
            if (!child->objectName().isEmpty())
                keys.append(child->objectName());
        }
        keys.sort();
        QCOMPARE(keys, (QStringList{u"widget-guide-flow"_s, u"widget-guide-notice"_s, u"widget-guide-summary"_s}));
        QCOMPARE(body->findChildren<QLabel *>().size(), 3);
    }

    void dialogInEveryLanguage_data()
    {
        QTest::addColumn<AppLanguage>("language");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("title");
        QTest::newRow("en") << AppLanguage::English << u"en"_s << u"How to read Market Brief"_s;
        QTest::newRow("ms") << AppLanguage::Malay << u"ms"_s << u"Cara membaca Ringkasan Pasaran"_s;
        QTest::newRow("zh") << AppLanguage::SimplifiedChinese << u"zh"_s << u"如何解读市场简报"_s;
        QTest::newRow("zh_Hant") << AppLanguage::TraditionalChinese << u"zh_Hant"_s << u"如何解讀市場簡報"_s;
    }
    // The shots are looked at by eye: the Market Brief guide, and Scanner Intelligence opened on its
    // lifecycle tab, in both themes.
    void dialogInEveryLanguage()
    {
        QFETCH(AppLanguage, language);
        QFETCH(QString, tag);
        QFETCH(QString, title);
        AppLocalizations::setCurrent(language);
        // pickText() chooses by the current language, so these titles are made after the language
        // is set. The arguments come in the order English, Malay, Simplified and Traditional
        // Chinese.
        const QString panelTitles[] = {pickText(u"Market Brief", u"Ringkasan Pasaran", u"市场简报", u"市場簡報"),
                                       pickText(u"Scanner Intelligence", u"Kecerdasan Pengimbas", u"扫描智能分析",
                                                u"掃描智能分析")};
        for (const ThemeMode theme : {ThemeMode::Dark, ThemeMode::Light}) {
            // Applied before the dialogs are built; each pass makes new ones, so no dialog has to
            // follow a theme change while it is open.
            applyTheme(theme);
            const QString themeName = theme == ThemeMode::Dark ? u"dark"_s : u"light"_s;
            const std::optional<PanelGuide> brief = lookupPanelGuide(currentGuideLocale(), u"market-brief"_s);
            QVERIFY(brief);
            std::unique_ptr<QDialog> dialog(buildPanelGuideDialog(*brief, std::nullopt, panelTitles[0]));
            QCOMPARE(dialog->windowTitle(), title);
            QVERIFY(anyContains(texts(dialog.get()), brief->summary));
            dialog->resize(600, 760);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            QVERIFY(dialog->grab().save(kShotsDir + u"/guide_market_brief_%1_%2.png"_s.arg(tag, themeName)));

            const std::optional<PanelGuide> scanner = lookupPanelGuide(currentGuideLocale(), u"scanner-intelligence"_s);
            QVERIFY(scanner);
            std::unique_ptr<QDialog> onTab(buildPanelGuideDialog(*scanner, u"recentBreakouts"_s, panelTitles[1]));
            auto *box = onTab->findChild<QWidget *>(u"widget-guide-current-tab"_s);
            QVERIFY(box);
            // The title comes from the guide itself rather than from fixed words, so this holds in
            // each language and still proves that the box belongs to the requested tab.
            QVERIFY(anyContains(texts(box), scanner->tab(u"recentBreakouts"_s)->title));
            onTab->resize(600, 760);
            onTab->show();
            QVERIFY(QTest::qWaitForWindowExposed(onTab.get()));
            QVERIFY(onTab->grab().save(kShotsDir + u"/guide_scanner_recent_%1_%2.png"_s.arg(tag, themeName)));
            // The close action is the dialog's only button.
            auto *close = onTab->findChild<QAbstractButton *>(u"widget-guide-dialog_main"_s);
            QVERIFY(close);
            QCOMPARE(close->text(), pickText(u"Close", u"Tutup", u"关闭", u"關閉"));
            QVERIFY(!onTab->findChild<QAbstractButton *>(u"widget-guide-dialog_dismiss"_s));
            // click() runs the connected slots before it returns, so the result can be read right
            // away. The dialog still belongs to the unique_ptr and stays valid after closing.
            close->click();
            QCOMPARE(onTab->result(), int(QDialog::Accepted));
        }
    }
};

QTEST_MAIN(PanelGuidesTest)
#include "test_panel_guides.moc"
