/*
 * Computes the numbers, texts and colours of a stacked bar chart with one bar per coin.
 * signalBarValues flattens the rows into one list of doubles, which can be interpolated, and
 * signalBarGroups cuts such a list back into coloured bars. The two must agree on the order and
 * the number of parts per bar. The other functions give the scale, the sizes, the captions and the
 * tooltip lines, and none of them keeps state.
 */
#include "panels/scanner/signals/scanner_signal_bars.h"

#include <algorithm>
#include <cmath>

#include "foundation/values/fixed_decimals.h"
#include "l10n/app_localizations.h"
#include "l10n/column_labels.h"
#include "panels/scanner/signals/scanner_signals_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {

SignalBarScale signalBarScale(const QList<ScannerSignalRow> &rows)
{
    qint64 largest = 0;
    for (const ScannerSignalRow &row : rows)
        largest = std::max(largest, row.samples);
    // The floor of 1 keeps the scale from collapsing when there are no rows or all samples are 0.
    // A largest count of 23 gives a top of 23 and lines every 5, as 4.6 is rounded up.
    const double top = std::max<double>(1.0, double(largest));
    return {top, std::max(1.0, std::ceil(top / 5.0))};
}

// With 20 rows the slots need 1440, so a view 800 wide has to scroll; with 5 rows they need 360
// and the chart fills the view.
double signalChartWidth(double available, qsizetype rows)
{
    return std::max(available, kSignalBarSlot * double(rows));
}

double signalBottomBand(const QString &sort)
{
    // The trend sorts get the taller band because their captions can take two lines.
    return sort == u"ALL" ? 42.0 : 56.0;
}

// The count that the sort is about comes first, so "BEARISH" swaps the two lines. "ALL" and any
// unknown sort fall through to the confidence without decimals.
QStringList signalCaptionLines(const ScannerSignalRow &row, const QString &sort)
{
    const QString up = u"▲"_s + QString::number(row.bullish);
    const QString down = u"▼"_s + QString::number(row.bearish);
    if (sort == u"BULLISH" || sort == u"MIXED")
        return {up, down};
    if (sort == u"BEARISH")
        return {down, up};
    if (sort == u"NEUTRAL")
        return {u"●"_s + QString::number(row.neutral)};
    return {formatFixed(row.confidence, 0)};
}

QString signalCoinCaption(const QString &symbol)
{
    const qsizetype slash = symbol.lastIndexOf(u'/');
    return (slash < 0 ? symbol : symbol.mid(slash + 1)).toUpper();
}

// The order of the lines is the order shown, as the chart joins them with line breaks.
QStringList signalTooltipLines(const ScannerSignalRow &row, const AppLocalizations &language)
{
    const auto label = [&language](const QString &key) { return columnLabel(language, key) + u": "_s; };
    return {
        row.symbol,
        label(u"trend"_s) + signalTrendLabel(row.trend, language),
        label(u"price"_s) + formatSignalPrice(row.price),
        label(u"confidence_score"_s) + formatFixed(row.confidence, 1),
        scannerSignalsText::bullish() + u": "_s + QString::number(row.bullish) + u"  "_s
            + scannerSignalsText::bearish() + u": "_s + QString::number(row.bearish),
        scannerSignalsText::neutral() + u": "_s + QString::number(row.neutral) + u"  "_s
            + scannerSignalsText::samples() + u": "_s + QString::number(row.samples),
        scannerSignalsText::earlySignal() + u": ↑"_s + QString::number(row.earlyLong) + u"  ↓"_s
            + QString::number(row.earlyShort),
        label(u"timeframe"_s) + QString::number(row.timeframes),
    };
}

std::vector<double> signalBarValues(const QList<ScannerSignalRow> &rows)
{
    std::vector<double> values;
    values.reserve(std::size_t(rows.size()) * kSignalBarParts);
    for (const ScannerSignalRow &row : rows) {
        const qint64 counted = row.bullish + row.bearish + row.neutral;
        values.push_back(double(row.bullish));
        values.push_back(double(row.bearish));
        values.push_back(double(row.neutral));
        // With counts 3, 2, 1 and 10 samples the rest is 4. With only 4 samples it would be -2, so
        // it is held at 0 and the bar is as high as its counts.
        values.push_back(double(std::max<qint64>(0, row.samples - counted)));
    }
    return values;
}

std::vector<StackedGroup> signalBarGroups(const std::vector<double> &values, const SignalBarColours &colours)
{
    std::vector<StackedGroup> groups;
    // The integer division ignores an incomplete bar at the end, so the reads through v stay
    // inside the list.
    const std::size_t count = values.size() / kSignalBarParts;
    groups.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double *v = values.data() + i * kSignalBarParts;
        StackedGroup group;
        group.parts = {{v[0], colours.bullish}, {v[1], colours.bearish}, {v[2], colours.neutral},
                       {v[3], QColor(Qt::transparent)}};
        // The key is the row's index as text; the chart looks up a bar's rectangle by the same
        // text.
        group.key = QString::number(i);
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace vantorel
