/*
 * Checks the functions that recognise stored English sentences about signals and rebuild them in
 * the chosen language. Each row names a kind, which translator() turns into one of five functions
 * with the same signature, so a single test slot serves them all. A sentence that fits no known
 * shape must give no result at all, which the rows write as kNone. Numbers, symbols and timeframes
 * are carried over unchanged, while the words around them are translated.
 */
#include <functional>

#include <QTest>

#include "l10n/signal_sentences.h"
#include "l10n_test_language.h"

using namespace Qt::StringLiterals;
using namespace vantorel;

namespace {
// Stands for an empty optional in the expected column, which holds plain strings.
const QString kNone = u"<none>"_s;

using Translator = std::function<std::optional<QString>(const AppLocalizations &, const QString &)>;

// Picks the function under test by kind. Names without a branch, "htf" among them, end at
// htfAlignmentText, so a new kind needs its own branch before the last return.
Translator translator(const QString &name)
{
    if (name == u"alignment"_s)
        return macdAlignmentText;
    if (name == u"trend"_s)
        return trendReasonText;
    if (name == u"macd"_s)
        return macdReasonText;
    if (name == u"collapse"_s)
        return collapseReasonText;
    return htfAlignmentText;
}
} // namespace

class SignalSentencesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void translates_data();
    void translates();
};

void SignalSentencesTest::translates_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Fixes the order kind, language, text, expected, which must stay that of the columns added
    // above.
    const auto row = [](const char *name, const QString &kind, const QString &language, const QString &text,
                        const QString &expected) { QTest::newRow(name) << kind << language << text << expected; };

    const QString a = u"alignment"_s;
    // Even in English the sentence is rebuilt: long becomes Long and bull= becomes Bullish=, while
    // 2.5 and -1 are copied.
    row("preset en", a, u"en"_s, u"Preset MACD long; confirmations=3; bull=2.5 bear=-1"_s,
        u"Preset MACD Long; Confirmations=3; Bullish=2.5 Bearish=-1"_s);
    row("preset any case", a, u"en"_s, u"preset macd SHORT; confirmations=0; bull=0 bear=3.25"_s,
        u"Preset MACD Short; Confirmations=0; Bullish=0 Bearish=3.25"_s);
    // The spacing of the input does not survive: the missing blanks after the semicolons are added
    // and the double blank becomes one.
    row("preset zh", a, u"zh"_s, u"Preset MACD LONG;confirmations=3;bull=2.5  bear=-1"_s,
        u"预设 MACD 做多; 确认数=3; 看涨=2.5 看跌=-1"_s);
    row("no preset ms", a, u"ms"_s, u"No preset MACD alignment: bull=1 bear=2"_s,
        u"Tiada penjajaran MACD pratetap: Menaik=1 Menurun=2"_s);
    // The words before the direction are free text and are copied, so "fast 15m" stays while SHORT
    // is translated.
    row("profile words copied", a, u"zh_Hant"_s, u"fast 15m SHORT; confirmations=2; bull=0.5 bear=1.5"_s,
        u"fast 15m 做空; 確認數=2; 看漲=0.5 看跌=1.5"_s);
    row("no fast en", a, u"en"_s, u"No fast MACD alignment: fast 5m=long; bull=1 bear=0"_s,
        u"No fast MACD alignment: fast 5m=Long; Bullish=1 Bearish=0"_s);
    // A decimal point must be followed by digits. "1." spoils the whole sentence, not just its own
    // field.
    row("point without decimals", a, u"en"_s, u"Preset MACD LONG; confirmations=3; bull=1. bear=2"_s, kNone);
    // A bare direction code is not a sentence, so the caller has to label it by other means.
    row("unknown shape", a, u"en"_s, u"LONG"_s, kNone);

    const QString t = u"trend"_s;
    // Matching ignores case, and the result takes its capitals from the catalogue, not from the
    // input.
    row("fixed sentence in capitals", t, u"en"_s, u"LOW 4H ADX OR ATR"_s, u"Low 4h ADX or ATR"_s);
    row("fixed sentence zh", t, u"zh"_s, u"daily uptrend with confirmed 4h recovery"_s, u"日线上升趋势，4小时回升已确认"_s);
    row("requirement list en", t, u"en"_s, u"insufficient pro-grade trend history: 4h candles 120/200, 1d candles 30/60"_s,
        u"Insufficient pro-grade trend history: 4h candles 120/200, 1d candles 30/60"_s);
    // The blank after the colon is optional on input but is written in the English result.
    row("requirement without blank", t, u"en"_s, u"Insufficient pro-grade trend history:4h candles 1/2"_s,
        u"Insufficient pro-grade trend history: 4h candles 1/2"_s);
    row("requirement zh_Hant", t, u"zh_Hant"_s, u"Insufficient pro-grade trend history: 4h candles 120/200"_s,
        u"專業級趨勢歷史不足：4h K線 120/200"_s);
    row("requirement ms", t, u"ms"_s, u"Insufficient pro-grade trend history: 1h candles 10/50"_s,
        u"Sejarah trend gred pro tidak mencukupi: 1h lilin 10/50"_s);
    // The first piece is valid, yet the result is empty: a list is translated whole or not at all,
    // so no half-translated text appears.
    row("one piece fails", t, u"en"_s, u"Insufficient pro-grade trend history: 4h candles 120/200, oops"_s, kNone);

    const QString m = u"macd"_s;
    row("macd reason", m, u"ms"_s, u"NO SHORT-TERM MACD SETUP"_s, u"Tiada persediaan MACD jangka pendek"_s);
    // The input differs from the catalogue text only in its first letter, which the result
    // restores.
    row("macd reason en capitals restored", m, u"en"_s,
        u"bearish crossover remains above zero; wait for zero/MA confirmation"_s,
        u"Bearish crossover remains above zero; wait for zero/MA confirmation"_s);
    row("macd unknown", m, u"en"_s, u"something"_s, kNone);

    const QString c = u"collapse"_s;
    // English output equals the input here, so it takes the translated rows that follow to show
    // that each part is replaced on its own.
    row("activation with alert-only tail", c, u"en"_s,
        u"BTCUSDT 1h drop=5%>=4%; fast breadth=30/50 (60%); alert-only fast watch"_s,
        u"BTCUSDT 1h drop=5%>=4%; fast breadth=30/50 (60%); alert-only fast watch"_s);
    row("activation zh", c, u"zh"_s, u"BTCUSDT 1h drop=5%>=4%; fast breadth=30/50 (60%); alert-only fast watch"_s,
        u"BTCUSDT 1h 跌幅=5%>=4%; 快速广度=30/50 (60%); 仅提醒的快速观察"_s);
    // Both "fast" and the tail are optional, and a missing blank after the semicolon is accepted.
    row("activation without tail", c, u"zh_Hant"_s, u"ETHUSDT 4h drop=6.5%>=4%;breadth=20/40 (50%)"_s,
        u"ETHUSDT 4h 跌幅=6.5%>=4%; 廣度=20/40 (50%)"_s);
    row("activation below threshold", c, u"ms"_s, u"ETHUSDT 4h drop=6%>=4%; BREADTH=20/40 (50%) below activation threshold"_s,
        u"ETHUSDT 4h penurunan=6%>=4%; keluasan=20/40 (50%) di bawah ambang pengaktifan"_s);
    // Recovery is written with < where activation has >=, and it ends in a tail of its own.
    row("recovery", c, u"en"_s, u"SOLUSDT 15m drop=2%<4%; breadth=5/50 (10%); monitoring recovery"_s,
        u"SOLUSDT 15m drop=2%<4%; breadth=5/50 (10%); monitoring recovery"_s);
    row("recovery zh", c, u"zh"_s, u"SOLUSDT 15m drop=2%<4%; breadth=5/50 (10%); monitoring recovery"_s,
        u"SOLUSDT 15m 跌幅=2%<4%; 广度=5/50 (10%); 监控复苏"_s);
    row("collapse unknown", c, u"en"_s, u"BTCUSDT 1h crashed"_s, kNone);

    const QString h = u"htf"_s;
    row("htf en", h, u"en"_s, u"HTF alignment: 4h bullish ✓, 1d bullish ✓"_s, u"HTF Alignment: 4h Bullish ✓, 1d Bullish ✓"_s);
    // The check marks are optional and are not added when missing.
    row("htf without marks ms", h, u"ms"_s, u"htf alignment: 1h BEARISH, 4h bearish"_s,
        u"Penjajaran HTF: 1h Menurun, 4h Menurun"_s);
    // One timeframe without a bullish or bearish direction rejects the sentence, although the
    // first one is valid.
    row("htf neutral is no direction", h, u"en"_s, u"HTF alignment: 4h bullish, 1d neutral"_s, kNone);
}

void SignalSentencesTest::translates()
{
    QFETCH(QString, kind);
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // value_or turns an empty optional into the marker, so a row expecting kNone passes only when
    // the function gave no result.
    QCOMPARE(translator(kind)(test::language(language), text).value_or(kNone), expected);
}

QTEST_GUILESS_MAIN(SignalSentencesTest)
#include "test_signal_sentences.moc"
