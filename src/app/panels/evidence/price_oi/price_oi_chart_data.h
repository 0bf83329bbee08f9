#pragma once

#include <optional>
#include <vector>

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "foundation/settings/market_colors.h"

namespace vantorel {

class AppLocalizations;

// What the line chart draws of its rows, computed once per change of the rows.
struct PriceOiChartData
{
    std::vector<double> price; // percent change per row
    std::vector<double> oi;
    // Rows whose regime changed, with the dot's colour.
    std::vector<std::pair<int, QColor>> regimeDots;
    double range = 1.2;   // the y axis runs -range .. +range
    double gridStep = 0.6;
    double xMax = 1;      // x runs 0 .. xMax
    int titleEvery = 1;   // a bottom title every this many rows
};

// y: 1.2 × the largest of 1 and every |change| of both series; x to n - 1, at least 1; a bottom
// title every ⌈n / 4⌉ rows, at least 1.
PriceOiChartData priceOiChartData(const QList<QJsonObject> &rows, const MarketColors &colors = MarketColors());

// The left axis: one decimal below 10 in magnitude, none from there, then "%".
QString leftPercentTitle(double value);

// One styled piece of an info line.
struct PriceOiInfoPiece
{
    QString text;
    std::optional<QColor> colour; // none: the box's plain colour
    bool semiBold = false;
};
using PriceOiInfoLine = QList<PriceOiInfoPiece>;

// The three lines of the chart's info box for one row: the two changes, the market action, the
// CVD confirmation.
QList<PriceOiInfoLine> chartInfoLines(const AppLocalizations &language, const QJsonObject &row,
                                      const MarketColors &colors = MarketColors());

} // namespace vantorel
