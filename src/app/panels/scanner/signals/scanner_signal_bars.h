#pragma once

#include <vector>

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include "chart/base/stacked_bar_pane_view.h"
#include "panels/scanner/signals/scanner_signal_rows.h"

namespace vantorel {

class AppLocalizations;

// Each coin's slot in the scrolling chart.
constexpr double kSignalBarSlot = 72.0;
// Values per bar in signalBarValues: bullish, bearish, neutral and the unfilled rest.
constexpr int kSignalBarParts = 4;

// The vertical scale: 0 to the larger of 1 and the largest sample_count, with a line every
// interval, the larger of 1 and the top over 5 rounded up.
struct SignalBarScale
{
    double top = 1.0;
    double interval = 1.0;
    friend bool operator==(const SignalBarScale &, const SignalBarScale &) = default;
};
SignalBarScale signalBarScale(const QList<ScannerSignalRow> &rows);

// As wide as the larger of the available width and one slot per row.
double signalChartWidth(double available, qsizetype rows);
// The bottom band before the layout scale: 42 for "ALL", 56 for a trend sort.
double signalBottomBand(const QString &sort);

// The caption lines under a bar, by sort: ▲/▼ counts, the ● neutral count or the confidence.
QStringList signalCaptionLines(const ScannerSignalRow &row, const QString &sort);
// The part of the symbol after its last "/", upper-cased.
QString signalCoinCaption(const QString &symbol);
// The eight lines of a bar's tooltip.
QStringList signalTooltipLines(const ScannerSignalRow &row, const AppLocalizations &language);

// The stack of every row, kSignalBarParts values each, for the tween.
std::vector<double> signalBarValues(const QList<ScannerSignalRow> &rows);
// The groups of those values: rising, falling and grey segments, then the rest of the bar in a
// transparent part, so that the whole bar answers a touch while only the counts are filled.
struct SignalBarColours
{
    QColor bullish;
    QColor bearish;
    QColor neutral;
};
std::vector<StackedGroup> signalBarGroups(const std::vector<double> &values, const SignalBarColours &colours);

} // namespace vantorel
