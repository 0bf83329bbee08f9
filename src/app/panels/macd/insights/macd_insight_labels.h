#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "panels/macd/insights/macd_analytics.h"

namespace vantorel {

class AppLocalizations;
class MarketColors;

// The words and colours the chips, the legend and the MACD chart share.
QString macdBiasLabel(MacdDirectionBias bias, const AppLocalizations &language);
// By the first word the trimmed, upper-cased code contains: divergences, EXIT, CONFIRM_LONG,
// CONFIRM_SHORT, PULLBACK; amber for the rest.
QColor macdEventColor(const QString &code, const MarketColors &colors);
// HSV (degrees, 0..1, 0..1) to an opaque colour, each channel taken to the nearest of 0..255.
QColor macdHsvColor(double hue, double saturation, double value);
const QList<QColor> &macdProfilePalette();
// Trimmed key to colour in the order of first appearance; blank keys take no slot.
QHash<QString, QColor> macdProfileColors(const QStringList &profileKeys);

} // namespace vantorel
