/*
 * Turns a synthetic futures market into heat-map cells of technical indicators. Closed candles are
 * first gathered into parallel lists, oldest first, and the indicator helpers then read those
 * lists by index, so highs, lows, closes and opens must stay equally long. The cell builder
 * combines a short-term trend, MACD votes from several profiles, RSI, KDJ and BBI into one JSON
 * object, and can finally distort one field on request. Nothing is kept between calls except
 * constant tables, so the same bars, clock and arguments give the same cell.
 */
#include "backend/market_pulse_cells.h"

#include <algorithm>
#include <cmath>

#include <QDateTime>
#include <QJsonDocument>
#include <QTimeZone>

#include "exchange/exchange_answers.h"
#include "exchange/kline_answer.h"
#include "exchange/page_window.h"
#include "market/symbol_market.h"
#include "market/synthetic_market.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {
namespace {
constexpr qint64 kMinuteMs = 60000;

double rounded(double value, int places)
{
    // For places = 1 the scale is 10, so 61.6667 becomes 616.667, rounds to 617 and returns as
    // 61.7. Halves round away from zero.
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

QString isoTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(Qt::ISODate);
}

// Averages the count values before end, which is exclusive: passing size() includes the newest
// value, passing size() - 1 gives the same average one bar earlier. The caller must ensure end >=
// count and count > 0.
double mean(const QList<double> &values, qsizetype end, int count)
{
    double sum = 0;
    for (qsizetype i = end - count; i < end; ++i)
        sum += values[i];
    return sum / count;
}

QString sideWord(int sign)
{
    return sign > 0 ? u"BULLISH"_s : sign < 0 ? u"BEARISH"_s : u"NEUTRAL"_s;
}

// The open time of the newest bar at which the series' sign changed; the first bar when it never did.
qint64 lastSignChange(const QList<double> &series, const QList<qint64> &opens)
{
    // Walks back from the newest bar so the first hit is the latest change. Zero counts with the
    // negatives: a move from 0 to -1 is no change, one from 0 to 1 is. Both lists must have the
    // same length, since the index found in one is used in the other.
    for (qsizetype i = series.size() - 1; i > 0; --i) {
        if ((series[i] > 0) != (series[i - 1] > 0))
            return opens[i];
    }
    return opens.isEmpty() ? 0 : opens.first();
}
} // namespace

std::optional<PulseBars> pulseBars(SyntheticMarket &market, const QString &pair, const QString &timeframe, int count)
{
    // The slash is removed from a copy because the market is asked for "BTCUSDT", not "BTC/USDT".
    SymbolMarket *symbol = market.futures(QString(pair).remove(u'/'));
    const qint64 now = market.nowMs();
    if (!symbol || symbol->listedAtMs() > now)
        return std::nullopt;
    PulseBars bars;
    bars.stepMs = klineIntervalMinutes(timeframe) * kMinuteMs;
    const int decimals = symbol->spec().priceDecimals;
    // The bar containing now is still forming, so the newest closed one starts a full step
    // earlier. With 5-minute bars at 10:07, aligning down gives 10:05 and the newest open time is
    // 10:00.
    const qint64 newest = alignDown(now, bars.stepMs) - bars.stepMs;
    for (qint64 open = newest - (count - 1) * bars.stepMs; open <= newest; open += bars.stepMs) {
        // A recently listed coin therefore yields fewer bars than count rather than padded ones,
        // and callers must check the length.
        if (open < symbol->listedAtMs())
            continue;
        if (const std::optional<MarketCandle> candle = symbol->candle(open, bars.stepMs, now)) {
            // Candle prices are held in units scaled by the symbol's decimals; going through their
            // text gives the double nearest to the printed price. All four lists grow together
            // here, which keeps their indexes matched.
            bars.highs.append(unitsText(candle->high, decimals).toDouble());
            bars.lows.append(unitsText(candle->low, decimals).toDouble());
            bars.closes.append(unitsText(candle->close, decimals).toDouble());
            bars.opens.append(open);
        }
    }
    return bars;
}

const QList<PulseProfile> &pulseProfiles()
{
    static const QList<PulseProfile> profiles{
        {u"Classic 12/26/9"_s, 12, 26, 9}, {u"Fast 8/21/5"_s, 8, 21, 5}, {u"Slow 19/39/9"_s, 19, 39, 9}};
    return profiles;
}

QJsonArray pulseProfileNames()
{
    QJsonArray names;
    for (const PulseProfile &profile : pulseProfiles())
        names.append(profile.name);
    return names;
}

QList<double> emaSeries(const QList<double> &values, int period)
{
    // The first value seeds the average, so early results lean on it until enough values have
    // followed. For period 9, k is 0.2: after 100, a value of 110 gives 110 * 0.2 + 100 * 0.8 =
    // 102. Empty input gives an empty series.
    QList<double> out;
    out.reserve(values.size());
    const double k = 2.0 / (period + 1);
    for (qsizetype i = 0; i < values.size(); ++i)
        out.append(i == 0 ? values[0] : values[i] * k + out[i - 1] * (1 - k));
    return out;
}

QList<double> macdHistogram(const QList<double> &closes, int fast, int slow, int signal)
{
    // Both averages start at the first close, so the first MACD and histogram values are 0. Every
    // intermediate series keeps one entry per close, which lets callers pair the histogram with
    // the bars' open times.
    const QList<double> fastLine = emaSeries(closes, fast);
    const QList<double> slowLine = emaSeries(closes, slow);
    QList<double> macd;
    macd.reserve(closes.size());
    for (qsizetype i = 0; i < closes.size(); ++i)
        macd.append(fastLine[i] - slowLine[i]);
    const QList<double> signalLine = emaSeries(macd, signal);
    QList<double> histogram;
    histogram.reserve(closes.size());
    for (qsizetype i = 0; i < closes.size(); ++i)
        histogram.append(macd[i] - signalLine[i]);
    return histogram;
}

// Uses plain sums of the last period changes before end, without smoothing. Each change needs the
// close before it, so end must be at least period + 1. Gains of 3 against losses of 1 give 100 -
// 100 / 4 = 75.
double rsiOf(const QList<double> &closes, qsizetype end, int period)
{
    double gain = 0;
    double loss = 0;
    for (qsizetype i = end - period; i < end; ++i) {
        const double change = closes[i] - closes[i - 1];
        (change > 0 ? gain : loss) += std::abs(change);
    }
    // With no losses the ratio would divide by zero, so the result is 100, even when the price did
    // not move at all.
    return loss == 0 ? 100 : 100 - 100 / (1 + gain / loss);
}

QString pulseScannerTrend(const PulseBars &bars, int variant)
{
    const QList<double> &c = bars.closes;
    // Index size - 6 is five bars before the last, so at least six closes are required. A move
    // from 100 to 100.4 is 0.004 and counts as bullish; 100 to 100.2 stays neutral.
    const double change = (c.last() - c[c.size() - 6]) / c[c.size() - 6];
    static const QStringList bullish{u"BULLISH"_s, u"Bullish"_s, u"bullish"_s};
    static const QStringList bearish{u"BEARISH"_s, u"Bearish"_s, u"bearish"_s};
    if (change > 0.003)
        return bullish[variant % 3];
    if (change < -0.003)
        return bearish[variant % 3];
    // Neutral has two spellings and the other trends three, so variant 4 gives "Bullish" but
    // "NEUTRAL". The variant must not be negative, because it is used as a list index.
    return variant % 2 ? u"Neutral"_s : u"NEUTRAL"_s;
}

QJsonObject pulseCell(const QString &pair, const QString &timeframe, const PulseBars &bars, qint64 nowMs, int variant,
                      int oddForm)
{
    // At least 25 bars are needed: the previous BBI averages 24 closes ending one bar before the
    // newest.
    const QList<double> &c = bars.closes;
    const qsizetype n = c.size();
    const QString trend = pulseScannerTrend(bars, variant);
    // The trend may arrive in any of its letter cases, so the sign is taken from an upper-case
    // copy while the cell keeps the original spelling.
    const QString scanner = trend.toUpper();
    const int scannerSign = scanner == u"BULLISH" ? 1 : scanner == u"BEARISH" ? -1 : 0;

    QJsonArray details;
    int bullish = 0;
    int bearish = 0;
    double deltaSum = 0;
    int measured = 0;
    QList<double> firstHistogram;
    for (const PulseProfile &profile : pulseProfiles()) {
        QJsonObject detail{{u"macd_profile"_s, profile.name}};
        // A profile needs slow + signal + 1 closes: 36 for Classic, 27 for Fast and 49 for Slow.
        // With 40 bars Slow is reported as MISSING and casts no vote, which also makes the whole
        // cell INCOMPLETE.
        if (n < profile.slow + profile.signal + 1) {
            detail.insert(u"source_status"_s, u"MISSING"_s);
            details.append(detail);
            continue;
        }
        const QList<double> histogram = macdHistogram(c, profile.fast, profile.slow, profile.signal);
        // The first profile with enough bars dates the MACD signal below. With 30 bars that is
        // Fast, as Classic is skipped.
        if (firstHistogram.isEmpty())
            firstHistogram = histogram;
        const double last = histogram.last();
        const double delta = last - histogram[n - 2];
        // A histogram of exactly zero votes for neither side, so the two counts can add up to less
        // than the measured profiles.
        bullish += last > 0;
        bearish += last < 0;
        deltaSum += delta;
        ++measured;
        detail.insert(u"source_status"_s, u"COMPLETE"_s);
        detail.insert(u"direction"_s, sideWord(last > 0 ? 1 : last < 0 ? -1 : 0));
        detail.insert(u"histogram"_s, rounded(last, 6));
        detail.insert(u"histogram_delta"_s, rounded(delta, 6));
        details.append(detail);
    }
    const int profiles = int(pulseProfiles().size());
    // Profiles that disagree are MIXED whatever the scanner says. The aligned and divergent words
    // need a vote from all profiles, so a skipped one leaves NEUTRAL, as does a neutral scanner.
    QString alignment = u"NEUTRAL"_s;
    if (bullish > 0 && bearish > 0)
        alignment = u"MIXED"_s;
    else if (scannerSign > 0 && bullish == profiles)
        alignment = u"BULLISH_ALIGNED"_s;
    else if (scannerSign < 0 && bearish == profiles)
        alignment = u"BEARISH_ALIGNED"_s;
    else if (scannerSign < 0 && bullish == profiles)
        alignment = u"BULLISH_DIVERGENCE"_s;
    else if (scannerSign > 0 && bearish == profiles)
        alignment = u"BEARISH_DIVERGENCE"_s;

    // Agreement with the scanner is worth up to 70 points and the five-bar move up to 30, reached
    // at 2 %. Two of three profiles agreeing on a 1 % move give 46.7 + 15 = 61.7.
    const int agreeing = scannerSign > 0 ? bullish : scannerSign < 0 ? bearish : 0;
    const double change = std::abs((c.last() - c[n - 6]) / c[n - 6]);
    const double score = 70.0 * agreeing / profiles + 30.0 * std::min(1.0, change / 0.02);
    const double strength = rsiOf(c, n, 14);

    // KDJ over 9 bars and BBI (the mean of the 3, 6, 12 and 24 bar averages).
    double k = 50;
    double d = 50;
    double previousK = 50;
    double previousD = 50;
    // The first full window of nine bars ends at index 8. From the starting 50s, an rsv of 80
    // gives k = 60 and d = 53.3. A window without any range counts as 50, avoiding a division by
    // zero.
    for (qsizetype i = 8; i < n; ++i) {
        double high = bars.highs[i];
        double low = bars.lows[i];
        for (qsizetype j = i - 8; j < i; ++j) {
            high = std::max(high, bars.highs[j]);
            low = std::min(low, bars.lows[j]);
        }
        const double rsv = high > low ? (c[i] - low) / (high - low) * 100 : 50;
        // Saved before the update, so after the loop these hold the values of the bar before the
        // newest, which the cross tests compare against.
        previousK = k;
        previousD = d;
        k = (2 * k + rsv) / 3;
        d = (2 * d + k) / 3;
    }
    const double j = 3 * k - 2 * d;
    QString kdjTag = u"KDJ_NEUTRAL"_s;
    int kdjSign = 0;
    // The order matters: a cross counts as such only below 30 or above 70, and elsewhere falls
    // through to the plain alignment words. The j extremes come before those and leave the sign at
    // 0, so an overbought or oversold reading gives no direction.
    if (previousK <= previousD && k > d && k < 30) {
        kdjTag = u"KDJ_BULLISH_CROSS_OVERSOLD"_s;
        kdjSign = 1;
    } else if (previousK >= previousD && k < d && k > 70) {
        kdjTag = u"KDJ_BEARISH_CROSS_OVERBOUGHT"_s;
        kdjSign = -1;
    } else if (j > 100) {
        kdjTag = u"KDJ_OVERBOUGHT"_s;
    } else if (j < 0) {
        kdjTag = u"KDJ_OVERSOLD"_s;
    } else if (k > d) {
        kdjTag = u"KDJ_BULLISH_ALIGNMENT"_s;
        kdjSign = 1;
    } else if (k < d) {
        kdjTag = u"KDJ_BEARISH_ALIGNMENT"_s;
        kdjSign = -1;
    }
    const double bbi = (mean(c, n, 3) + mean(c, n, 6) + mean(c, n, 12) + mean(c, n, 24)) / 4;
    const double previousBbi = (mean(c, n - 1, 3) + mean(c, n - 1, 6) + mean(c, n - 1, 12) + mean(c, n - 1, 24)) / 4;
    QString bbiTag = u"BBI_NEUTRAL"_s;
    int bbiSign = 0;
    if (c.last() > bbi) {
        bbiSign = 1;
        // A cross means the previous close was on the other side of, or exactly on, the BBI of its
        // own bar; otherwise the price was already on this side.
        bbiTag = c[n - 2] <= previousBbi ? u"BBI_BULLISH_CROSS"_s : u"BBI_BULLISH_ALIGNMENT"_s;
    } else if (c.last() < bbi) {
        bbiSign = -1;
        bbiTag = c[n - 2] >= previousBbi ? u"BBI_BEARISH_CROSS"_s : u"BBI_BEARISH_ALIGNMENT"_s;
    }
    const QString technicalStatus = kdjSign != 0 && kdjSign == bbiSign ? u"ALIGNED"_s
                                    : kdjSign != 0 && bbiSign != 0     ? u"CONFLICT"_s
                                    : kdjSign != 0 || bbiSign != 0     ? u"WATCH"_s
                                                                       : u"NEUTRAL"_s;
    // Equal signs pass through, opposite signs cancel to 0, and when just one is set the sum
    // returns that one.
    const int technicalSign = kdjSign == bbiSign ? kdjSign : kdjSign != 0 && bbiSign != 0 ? 0 : kdjSign + bbiSign;

    // The scanner's signal: the newest bar whose five-bar change crossed zero.
    QList<double> scannerChange;
    // The first five bars have no bar five places earlier and stand as 0, which keeps this list as
    // long as the opens.
    for (qsizetype i = 0; i < n; ++i)
        scannerChange.append(i < 5 ? 0 : c[i] - c[i - 5]);
    // A signal is known only once its bar has closed, so the step is added to the open time and
    // the ages count from the close.
    const qint64 scannerAt = lastSignChange(scannerChange, bars.opens) + bars.stepMs;
    const qint64 macdAt = (firstHistogram.isEmpty() ? bars.opens.last() : lastSignChange(firstHistogram, bars.opens))
                          + bars.stepMs;

    QJsonObject cell{{u"symbol"_s, pair},
                     {u"timeframe"_s, timeframe},
                     {u"scanner_trend"_s, trend},
                     {u"source_status"_s, measured == profiles ? u"COMPLETE"_s : u"INCOMPLETE"_s},
                     {u"alignment"_s, alignment},
                     {u"alignment_score"_s, rounded(score, 1)},
                     {u"confidence_score"_s, rounded(std::min(100.0, std::abs(strength - 50) * 2), 1)},
                     {u"macd_direction"_s, sideWord(bullish - bearish)},
                     {u"bullish_profiles"_s, bullish},
                     {u"bearish_profiles"_s, bearish},
                     {u"macd_histogram_delta"_s, rounded(measured ? deltaSum / measured : 0, 6)},
                     {u"technical_status"_s, technicalStatus},
                     {u"technical_direction"_s, sideWord(technicalSign)},
                     {u"kdj_tag"_s, kdjTag},
                     {u"bbi_tag"_s, bbiTag},
                     {u"scanner_signal_timestamp"_s, isoTime(scannerAt)},
                     {u"scanner_age_minutes"_s, int((nowMs - scannerAt) / kMinuteMs)},
                     {u"macd_signal_timestamp"_s, isoTime(macdAt)},
                     {u"macd_age_minutes"_s, int((nowMs - macdAt) / kMinuteMs)},
                     {u"profile_details"_s, details}};
    // Inserting an existing key replaces its value, so each form alters one field of an otherwise
    // regular cell. Form 7 sends the delta as text instead of a number.
    switch (oddForm) {
    case 1: // the details as JSON text
        cell.insert(u"profile_details"_s, QString::fromUtf8(QJsonDocument(details).toJson(QJsonDocument::Compact)));
        break;
    case 2: // text that is not JSON
        cell.insert(u"profile_details"_s, u"[{\"macd_profile\": "_s);
        break;
    case 3:
        cell.insert(u"source_status"_s, u"complete"_s);
        break;
    case 4:
        cell.insert(u"source_status"_s, u"STALE"_s);
        break;
    case 5:
        cell.insert(u"source_status"_s, u"SCANNER_ONLY"_s);
        break;
    case 6:
        cell.insert(u"source_status"_s, u"MISSING_SCANNER"_s);
        break;
    case 7:
        cell.insert(u"macd_histogram_delta"_s, QString::number(rounded(measured ? deltaSum / measured : 0, 6)));
        break;
    default:
        break;
    }
    return cell;
}

} // namespace vantorel::standin
