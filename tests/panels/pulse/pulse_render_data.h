/*
 * Builds the two JSON answers that the pulse heat map and the Source Agreement list are rendered
 * from. Everything is derived by modular arithmetic from the coin's index and a running cell
 * number, without a clock or randomness, so the same count of coins gives the same answer each
 * time. Changing a factor or the order of a list therefore changes which coin gets which state.
 */
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace vantorel::test {

// A heat map of `coins` coins on 15m .. 1d with every kind of cell, and the summary's sides.
inline QJsonObject pulseAnswer(int coins)
{
    const QStringList timeframes{QStringLiteral("15m"), QStringLiteral("1h"), QStringLiteral("4h"), QStringLiteral("1d")};
    const QStringList alignments{QStringLiteral("BULLISH_ALIGNED"), QStringLiteral("BEARISH_ALIGNED"),
                                 QStringLiteral("MIXED"), QStringLiteral("NEUTRAL"), QStringLiteral("BEARISH_DIVERGENCE"),
                                 QStringLiteral("CONFLICT")};
    // COMPLETE fills five of the eight places, so it is the common case; the cell number modulo 8
    // picks STALE at 3, SCANNER_ONLY at 5 and MISSING_SCANNER at 7.
    const QStringList statuses{QStringLiteral("COMPLETE"), QStringLiteral("COMPLETE"), QStringLiteral("COMPLETE"),
                               QStringLiteral("STALE"), QStringLiteral("COMPLETE"), QStringLiteral("SCANNER_ONLY"),
                               QStringLiteral("COMPLETE"), QStringLiteral("MISSING_SCANNER")};
    QJsonArray cells;
    int n = 0;
    for (int coin = 0; coin < coins; ++coin) {
        // From the third coin on, names are made up and padded to three digits: index 2 gives
        // C002/USDT.
        const QString symbol = coin == 0 ? QStringLiteral("BTC/USDT")
                               : coin == 1 ? QStringLiteral("ETH/USDT")
                                           : QStringLiteral("C%1/USDT").arg(coin, 3, 10, QChar(u'0'));
        for (const QString &timeframe : timeframes) {
            // Counted before the skip, so a left-out cell still uses up its number and the later
            // cells keep their pattern. The first gap is n = 11, the 4h cell of the third coin;
            // with one or two coins there is none.
            ++n;
            if (n % 11 == 0)
                continue; // a timeframe without a cell
            // The first cell has n = 1 and coin = 0, so 7 % 6 = 1 picks BEARISH_ALIGNED. CONFLICT
            // first comes at n = 9 with coin = 2, since 65 % 6 = 5, so it takes three coins to see
            // all six alignments.
            const QString alignment = alignments[(n * 7 + coin) % alignments.size()];
            const bool bullish = alignment.startsWith(QStringLiteral("BULLISH"));
            const bool bearish = alignment.startsWith(QStringLiteral("BEARISH"));
            // The two profile counts add up to 3 in each case: 3 and 0, 0 and 3, or 1 and 2 when
            // the alignment is neither bullish nor bearish. The alignment score runs from 40 to 99
            // and the confidence from 30 to 93, and the delta cycles through 0, 0.0125 and
            // -0.0125. macd_direction follows the parity of n, not the alignment, so the first
            // cell is BEARISH_ALIGNED with a BULLISH direction. The ages fit last_updated: from
            // 07:45 to 08:02:30 is 17 whole minutes, from 06:00 it is 122.
            cells.append(QJsonObject{
                {QStringLiteral("symbol"), symbol},
                {QStringLiteral("timeframe"), timeframe},
                {QStringLiteral("source_status"), statuses[n % statuses.size()]},
                {QStringLiteral("alignment"), alignment},
                {QStringLiteral("alignment_score"), 40 + (n * 13) % 60},
                {QStringLiteral("confidence_score"), 30 + (n * 7) % 70},
                {QStringLiteral("macd_direction"), n % 2 ? QStringLiteral("BULLISH") : QStringLiteral("BEARISH")},
                {QStringLiteral("bullish_profiles"), bullish ? 3 : bearish ? 0 : 1},
                {QStringLiteral("bearish_profiles"), bearish ? 3 : bullish ? 0 : 2},
                {QStringLiteral("macd_histogram_delta"), (n % 3 - 1) * 0.0125},
                {QStringLiteral("technical_status"), QStringLiteral("ALIGNED")},
                {QStringLiteral("technical_direction"), QStringLiteral("BULLISH")},
                {QStringLiteral("kdj_tag"), QStringLiteral("KDJ_BULLISH_ALIGNMENT")},
                {QStringLiteral("bbi_tag"), QStringLiteral("BBI_BULLISH_CROSS")},
                {QStringLiteral("scanner_signal_timestamp"), QStringLiteral("2026-01-01T07:45:00Z")},
                {QStringLiteral("scanner_age_minutes"), 17},
                {QStringLiteral("macd_signal_timestamp"), QStringLiteral("2026-01-01T06:00:00Z")},
                {QStringLiteral("macd_age_minutes"), 122},
                {QStringLiteral("profile_details"),
                 QJsonArray{QJsonObject{{QStringLiteral("macd_profile"), QStringLiteral("Classic 12/26/9")},
                                        {QStringLiteral("source_status"), QStringLiteral("COMPLETE")},
                                        {QStringLiteral("direction"), bullish ? QStringLiteral("BULLISH") : QStringLiteral("BEARISH")},
                                        {QStringLiteral("histogram"), 1.5 - n * 0.01},
                                        {QStringLiteral("histogram_delta"), 0.000123 * n}}}}});
        }
    }
    // The timeframes list stays complete even where cells were skipped, so a reader has to look
    // cells up by symbol and timeframe and not by position.
    return {{QStringLiteral("timeframes"), QJsonArray::fromStringList(timeframes)},
            {QStringLiteral("macd_profiles"),
             QJsonArray{QStringLiteral("Classic 12/26/9"), QStringLiteral("Fast 8/21/5"), QStringLiteral("Slow 19/39/9")}},
            {QStringLiteral("last_updated"), QStringLiteral("2026-01-01 08:02:30")},
            {QStringLiteral("summary_top_limit"), 10},
            {QStringLiteral("combined_heatmap"), cells}};
}

// Source Agreement rows of every consensus for `coins` coins.
inline QJsonObject sourcesAnswer(int coins)
{
    const QStringList codes{QStringLiteral("LONG"), QStringLiteral("SHORT"), QStringLiteral("NEUTRAL"),
                            QStringLiteral("NO_DATA")};
    const QStringList keys{QStringLiteral("trend_states"), QStringLiteral("scanner_signals"),
                           QStringLiteral("macd_states"), QStringLiteral("reversal_states")};
    QJsonArray data;
    int conflicts = 0, aligned = 0, quiet = 0;
    for (int coin = 0; coin < coins; ++coin) {
        QJsonObject sources;
        int longs = 0, shorts = 0;
        for (int k = 0; k < keys.size(); ++k) {
            // The step between sources is 1, 2 or 3. Steps 1 and 3 visit each of the four codes
            // once, so coins 0, 2 and 3 hold one LONG and one SHORT. Step 2 repeats two codes:
            // coin 1 gets NO_DATA and SHORT twice, coin 4 gets LONG and NEUTRAL twice.
            const QString code = codes[(coin * 3 + k * (coin % 3 + 1)) % codes.size()];
            longs += code == QStringLiteral("LONG");
            shorts += code == QStringLiteral("SHORT");
            sources.insert(keys[k], code);
        }
        // The majority wins, and a tie is SPLIT only if somebody voted. Coin 0 with one against
        // one is SPLIT; coin 1 with no LONG and two SHORT is SHORT.
        const QString consensus = longs > shorts   ? QStringLiteral("LONG")
                                  : shorts > longs ? QStringLiteral("SHORT")
                                  : longs          ? QStringLiteral("SPLIT")
                                                   : QStringLiteral("NO_DATA");
        const int agree = consensus == QStringLiteral("LONG") ? longs : consensus == QStringLiteral("SHORT") ? shorts : 0;
        // Agreement and opposition are counted from the side of the consensus, and both stay 0
        // without a direction. The tally that follows puts each row in exactly one bucket, and
        // opposition makes a conflict even where there is a majority. Five coins give 3 conflicts
        // (0, 2 and 3) and 2 aligned (1 and 4).
        const int against = consensus == QStringLiteral("LONG") ? shorts : consensus == QStringLiteral("SHORT") ? longs : 0;
        (consensus == QStringLiteral("SPLIT") || against ? conflicts : consensus == QStringLiteral("NO_DATA") ? quiet : aligned)++;
        data.append(QJsonObject{{QStringLiteral("symbol"), coin == 0 ? QStringLiteral("BTCUSDT")
                                                                    : QStringLiteral("C%1USDT").arg(coin, 3, 10, QChar(u'0'))},
                                {QStringLiteral("sources"), sources},
                                {QStringLiteral("consensus"), consensus},
                                {QStringLiteral("agree"), agree},
                                {QStringLiteral("disagree"), against}});
    }
    // The symbols here carry no slash, unlike those in pulseAnswer: BTCUSDT, not BTC/USDT.
    return {{QStringLiteral("data"), data},
            {QStringLiteral("sources"), QJsonArray::fromStringList(keys)},
            {QStringLiteral("window_choices"), QJsonArray{1, 6, 24, 48}},
            {QStringLiteral("sort_choices"),
             QJsonArray{QStringLiteral("conflicts"), QStringLiteral("agreement"), QStringLiteral("symbol")}},
            {QStringLiteral("conflicts"), conflicts},
            {QStringLiteral("aligned"), aligned},
            {QStringLiteral("quiet"), quiet},
            {QStringLiteral("last_updated"), QStringLiteral("2026-01-01 08:02:30")}};
}

} // namespace vantorel::test
