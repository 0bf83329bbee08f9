/*
 * Checks the legend entries first as plain data (order, colour, marker, key, tooltip) and then the
 * widgets built from them. The entry functions take the localizations and the market colours as
 * arguments, so translations and the rise colour are tested without a widget. macdEventLegend is
 * tested in both layouts its bool chooses between. The layout tests never show a widget: they set
 * a size and read the items' geometry. No state is shared between the tests.
 */
#include <QScrollArea>
#include <QTest>

#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"
#include "panels/macd/insights/macd_insight_labels.h"
#include "panels/macd/insights/macd_legend.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Reduces the entries to their texts in order, so that one comparison covers both the sequence and
// the number of entries.
QStringList textsOf(const QList<MacdLegendEntry> &entries)
{
    QStringList texts;
    for (const MacdLegendEntry &entry : entries)
        texts.append(entry.text);
    return texts;
}
} // namespace

// The legends of the panel's status line: their entries, and how the widget lays them out.
class MacdLegendTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The profile keys come first, one entry for each key with duplicates and spaces kept,
    // followed by ten fixed entries. With four keys the fixed ones therefore start at index 4.
    void eventLegendEntries()
    {
        const MarketColors green(RisingColor::Green);
        const QList<MacdLegendEntry> entries =
            macdEventLegendEntries({u"a"_s, u"b"_s, u"a"_s, u" c "_s}, AppLocalizations::english(), green);
        QCOMPARE(textsOf(entries),
                 (QStringList{u"a"_s, u"b"_s, u"a"_s, u" c "_s, u"Bullish crossover"_s, u"Bearish crossover"_s,
                              u"Direction changed"_s, u"Momentum acceleration"_s, u"Confirm Long"_s,
                              u"Confirm Short"_s, u"Exit Long / Exit Short"_s, u"Pullback"_s, u"Early Watch"_s,
                              u"Divergence"_s}));
        QCOMPARE(entries[0].color, macdProfilePalette()[0]);
        QCOMPARE(entries[1].color, macdProfilePalette()[1]);
        QCOMPARE(entries[2].color, macdProfilePalette()[0]); // the repeated key keeps its first colour
        QCOMPARE(entries[3].color.name(), u"#9e9e9e"_s);      // looked up as given: none
        // Index 4 is the bullish crossover, which takes the rising colour, green here.
        QCOMPARE(entries[4].color.name(), u"#4caf50"_s);
        QCOMPARE(entries[6].marker, MacdLegendEntry::Marker::square);
        QCOMPARE(entries[8].key, u"macd-event-legend:CONFIRM_LONG"_s);
        QCOMPARE(entries[8].marker, MacdLegendEntry::Marker::eventLine);
        QCOMPARE(entries.last().key, u"macd-event-legend:BULLISH_DIVERGENCE"_s);
        QCOMPARE(entries.last().color.name(), u"#e040fb"_s);
        // A profile key has no tooltip, while the divergence entry has one.
        QVERIFY(entries.last().tooltip && !entries[0].tooltip);
    }

    void legendTexts_data()
    {
        // An index into the languages array of legendTexts(), where 0 is English. The numbers here
        // and the order there must change together.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("exit");
        QTest::addColumn<QString>("bullish");
        QTest::newRow("Malay") << 1 << u"Keluar Posisi Beli / Keluar Posisi Jual"_s << u"Menaik"_s;
        QTest::newRow("Simplified Chinese") << 2 << u"退出多仓 / 退出空仓"_s << u"看涨"_s;
        QTest::newRow("Traditional Chinese") << 3 << u"退出多倉 / 退出空倉"_s << u"看漲"_s;
    }
    void legendTexts()
    {
        QFETCH(int, language);
        QFETCH(QString, exit);
        QFETCH(QString, bullish);
        const AppLocalizations *languages[] = {&AppLocalizations::english(), &AppLocalizations::malay(),
                                               &AppLocalizations::simplifiedChinese(),
                                               &AppLocalizations::traditionalChinese()};
        const MarketColors colors(RisingColor::Green);
        // Without profile keys the fixed entries start at 0, so the exit entry is at 6; with the
        // four keys of the first test it is at 10.
        QCOMPARE(macdEventLegendEntries({}, *languages[language], colors)[6].text, exit);
        QCOMPARE(macdDirectionLegendEntries(*languages[language], colors).first().text, bullish);
    }

    // Rise and fall swap colours with the setting, but the order of the entries and the grey of
    // Neutral stay.
    void directionLegendFollowsTheRiseColour()
    {
        const QList<MacdLegendEntry> red = macdDirectionLegendEntries(AppLocalizations::english(),
                                                                      MarketColors(RisingColor::Red));
        QCOMPARE(textsOf(red), (QStringList{u"Bullish"_s, u"Neutral"_s, u"Bearish"_s}));
        QCOMPARE(red[0].color.name(), u"#f44336"_s);
        QCOMPARE(red[1].color.name(), u"#9e9e9e"_s);
        QCOMPARE(red[2].color.name(), u"#4caf50"_s);
    }

    void wrapsOrScrolls()
    {
        QWidget host;
        QWidget *wrapped = macdEventLegend({u"fast"_s, u"slow"_s}, AppLocalizations::english(), false, &host);
        // With false the legend itself comes back, with true a scroll area around it. The cast
        // gives null for the other kind, so each branch is checked before use.
        auto *legend = qobject_cast<MacdLegend *>(wrapped);
        QVERIFY(legend);
        // Two profile keys and the ten fixed entries.
        QCOMPARE(legend->items().size(), 12);
        // An item is found by its object name, which is the key of its entry.
        QVERIFY(legend->findChild<MacdLegendItem *>(u"macd-event-legend:PULLBACK"_s));
        const int oneLine = legend->heightForWidth(5000);
        QVERIFY(legend->heightForWidth(300) > 2 * oneLine);
        legend->resize(300, legend->heightForWidth(300));
        // right() is x + width - 1, so an item that reaches the edge of the 300 px ends at 299 and
        // still passes.
        for (MacdLegendItem *item : legend->items())
            QVERIFY2(item->geometry().right() < 300, qPrintable(item->entry().text));

        QWidget *row = macdEventLegend({u"fast"_s}, AppLocalizations::english(), true, &host);
        auto *scroll = qobject_cast<QScrollArea *>(row);
        QVERIFY(scroll);
        auto *inner = qobject_cast<MacdLegend *>(scroll->widget());
        QVERIFY(inner);
        for (MacdLegendItem *item : inner->items())
            QCOMPARE(item->geometry().top(), 0);
        // One key and the ten fixed entries side by side need more than 600 px, which is why this
        // layout has to scroll.
        QVERIFY(inner->width() > 600);
    }

    void aLongTextIsCutWithinTheRow()
    {
        QWidget host;
        const QString long_ = u"an exceptionally long profile key that cannot possibly fit on one line of a narrow legend"_s;
        auto *legend = qobject_cast<MacdLegend *>(macdEventLegend({long_}, AppLocalizations::english(), false, &host));
        // The size has to be set before the geometry is read, and the height is the one the legend
        // asks for at this width.
        legend->resize(120, legend->heightForWidth(120));
        MacdLegendItem *item = legend->items().first();
        QVERIFY(item->geometry().width() <= 120);
        // Two lines of text plus 8 px are the most an item may take; a text that went on wrapping
        // would be taller.
        QVERIFY(item->height() <= 2 * QFontMetrics(item->font()).lineSpacing() + 8);
    }
};

QTEST_MAIN(MacdLegendTest)
#include "test_macd_legend.moc"
