#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>

#include "alerts/brief/support_resistance.h"
#include "chart/price_pane_assembler.h"
#include "foundation/settings/app_language.h"

namespace vantorel {

// Change and amplitude of one candle, in percent of its open (0 when the open is 0).
struct CandleChange
{
    double change = 0;
    double changePercent = 0;
    double amplitudePercent = 0;
    static CandleChange of(double open, double high, double low, double close);
};

// One coloured piece of a readout row; its text ends in the two spaces that part it from the next.
struct ReadoutPiece
{
    QString text;
    QColor colour;
    bool bold = false;
    // A group's name: a line break never falls between it and the group's first value.
    bool leadsGroup = false;
    bool operator==(const ReadoutPiece &) const = default;
};

struct PriceReadoutInputs
{
    SeriesBuffer open;
    SeriesBuffer high;
    SeriesBuffer low;
    SeriesBuffer close;
    int count = 0;
    std::function<QString(int index)> timestampAt;
    // The candle shown (readoutCandleIndex).
    int index = -1;
    QSet<QString> enabled;
    PriceOverlaySeries overlays;
    QList<SupportResistanceZone> zones;
    std::optional<SwingPoint> swingHigh;
    std::optional<SwingPoint> swingLow;
    QColor rising;
    QColor falling;
    QColor base;
    QColor muted;
    AppLanguage language = AppLanguage::English;
};

// The candle row first, then one row per enabled overlay, in the fixed order.
struct PriceReadout
{
    QList<QList<ReadoutPiece>> rows;
    bool operator==(const PriceReadout &) const = default;
};

// The prices of one line with the same decimals: as many as the most precise of them needs
// (formatPrice), so "1.2345" and "1.25" read "1.2345" and "1.2500"; "—" for a gap.
QStringList alignedPrices(const QList<double> &values);
// The number of decimals alignedPrices gives those values.
int alignedDecimals(const QList<double> &values);

// Nothing without candles or outside them.
std::optional<PriceReadout> buildPriceReadout(const PriceReadoutInputs &in);
// Adds the pieces as one row, each followed by two spaces.
void readoutRow(PriceReadout &readout, QList<ReadoutPiece> pieces);
// The lines shown in a block that wide: the candle row and one combined row from 540 px on (with
// at least one indicator row), else every row on its own line.
QList<QList<ReadoutPiece>> readoutLines(const PriceReadout &readout, double width);
// One line broken between its pieces into lines no wider than width, as measured; a piece wider
// than width alone keeps a line of its own.
QList<QList<ReadoutPiece>> wrapReadoutLine(const QList<ReadoutPiece> &line, double width,
                                           const std::function<double(const ReadoutPiece &)> &measure);

// One line of guidance for a drawing tool (by its stored name); empty for cross and cursor.
QString drawingToolHint(AppLanguage language, const QString &tool);

} // namespace vantorel
