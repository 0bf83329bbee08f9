/*
 * Supplies the wording and colours for biases, events and profiles. Event colours come from
 * searching the code text, while profile colours come from a fixed palette and then from a formula
 * once the palette is used up. Both palette and formula go through macdHsvColor, so they share one
 * rounding rule.
 */
#include "panels/macd/insights/macd_insight_labels.h"

#include <cmath>

#include "foundation/settings/market_colors.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

QString macdBiasLabel(MacdDirectionBias bias, const AppLocalizations &language)
{
    // There is no default case, so a compiler that checks switches can report a new bias; mixed
    // leaves the switch and shares the final return.
    switch (bias) {
    case MacdDirectionBias::bullish:
        return language.pick(u"Bullish", u"Menaik", u"看涨", u"看漲");
    case MacdDirectionBias::bearish:
        return language.pick(u"Bearish", u"Menurun", u"看跌", u"看跌");
    case MacdDirectionBias::neutral:
        return language.pick(u"Neutral", u"Neutral", u"中性", u"中性");
    case MacdDirectionBias::mixed:
        break;
    }
    return language.pick(u"Mixed", u"Bercampur", u"混合", u"混合");
}

QColor macdEventColor(const QString &code, const MarketColors &colors)
{
    static const QColor green(0x4C, 0xAF, 0x50);
    static const QColor red(0xF4, 0x43, 0x36);
    // The order of the tests below matters, since the first match wins: a code holding both EXIT
    // and CONFIRM_LONG gets the exit colour.
    const QString text = code.trimmed().toUpper();
    if (text.contains(u"BULLISH_DIVERGENCE"))
        return QColor(0xE0, 0x40, 0xFB);
    if (text.contains(u"BEARISH_DIVERGENCE"))
        return QColor(0x67, 0x3A, 0xB7);
    if (text.contains(u"EXIT"))
        return QColor(0xFF, 0x6E, 0x40);
    if (text.contains(u"CONFIRM_LONG"))
        return colors.risingColor(green, red);
    if (text.contains(u"CONFIRM_SHORT"))
        return colors.fallingColor(green, red);
    if (text.contains(u"PULLBACK"))
        return QColor(0x60, 0x7D, 0x8B);
    return QColor(0xFF, 0xC1, 0x07);
}

// Splits the hue into six sectors of 60 degrees. For hue 185, saturation 0.90 and value 0.88, c is
// 0.792, x is 0.726 and m is 0.088; sector 3 then gives 22, 208, 224. Adding 360 between the two
// fmod calls brings negative hues into range, so -30 acts as 330. Saturation and value aren't
// clamped and must lie in 0..1.
QColor macdHsvColor(double hue, double saturation, double value)
{
    // The standard conversion, rounded once at the end (QColor's own keeps 16-bit channels).
    const double h = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60.0;
    const double c = value * saturation;
    const double x = c * (1 - std::abs(std::fmod(h, 2.0) - 1));
    const double m = value - c;
    double r = 0, g = 0, b = 0;
    switch (int(h)) {
    case 0: r = c; g = x; break;
    case 1: r = x; g = c; break;
    case 2: g = c; b = x; break;
    case 3: g = x; b = c; break;
    case 4: r = x; b = c; break;
    default: r = c; b = x; break;
    }
    const auto channel = [m](double v) { return int(std::lround((v + m) * 255.0)); };
    return QColor(channel(r), channel(g), channel(b));
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const QList<QColor> &macdProfilePalette()
{
    static const QList<QColor> palette{
        macdHsvColor(185, 0.90, 0.88), macdHsvColor(225, 0.78, 0.98), macdHsvColor(265, 0.68, 0.98),
        macdHsvColor(305, 0.72, 0.96), macdHsvColor(195, 0.62, 0.98), macdHsvColor(235, 0.58, 0.95),
        macdHsvColor(275, 0.52, 0.96), macdHsvColor(315, 0.55, 0.95)};
    return palette;
}

QHash<QString, QColor> macdProfileColors(const QStringList &profileKeys)
{
    QHash<QString, QColor> colors;
    for (const QString &raw : profileKeys) {
        const QString key = raw.trimmed();
        if (key.isEmpty() || colors.contains(key))
            continue;
        // The number of colours so far is the slot, so adding a key at the end leaves earlier
        // colours alone, while reordering keys reassigns them.
        const int n = int(colors.size());
        // Past the palette the colour is computed from the slot. Slot 8 gives hue 180 + 296 % 125
        // = 226, saturation 0.76 and value 0.78; hues stay within 180..304.
        if (n < macdProfilePalette().size())
            colors.insert(key, macdProfilePalette()[n]);
        else
            colors.insert(key, macdHsvColor(180 + (n * 37) % 125, 0.58 + 0.09 * (n % 3), 0.78 + 0.12 * (n % 2)));
    }
    return colors;
}

} // namespace vantorel
