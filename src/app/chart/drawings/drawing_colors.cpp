/*
 * Packs, formats and parses colours held as integers, with alpha in bits 24 to 31 and red, green
 * and blue below. The fixed palette is built from greys and hue rows, and swatchListFor extends a
 * copy of it. The two hex checks differ on purpose of use: typedHexColor yields a value without
 * alpha, isValidHexColorText only a verdict.
 */
#include "chart/drawings/drawing_colors.h"

#include <algorithm>
#include <cmath>

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Takes hue in degrees below 360, saturation and value from 0 to 1. Hue 20, saturation 0.4, value
// 1 gives c 0.4, x 0.133 and m 0.6, so the channels are 255, 187 and 153: 0xFFFFBB99.
qint64 hsvColor(double h, double s, double v)
{
    const double c = s * v;
    const double x = c * (1 - std::fabs(std::fmod(h / 60, 2) - 1));
    const double m = v - c;
    double r = 0, g = 0, b = 0;
    if (h < 60) { r = c; g = x; }
    else if (h < 120) { r = x; g = c; }
    else if (h < 180) { g = c; b = x; }
    else if (h < 240) { g = x; b = c; }
    else if (h < 300) { r = x; b = c; }
    else { r = c; b = x; }
    const auto channel = [m](double value) { return static_cast<qint64>(std::lround((value + m) * 255)); };
    return (0xffLL << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

} // namespace

QString hexColorText(qint64 color)
{
    // Padding keeps leading zeros: 0x00000A becomes 00000A.
    return QString::number(color & 0xffffff, 16).rightJustified(6, u'0').toUpper();
}

const QList<qint64> &drawingSwatchPalette()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const QList<qint64> palette = [] {
        QList<qint64> colors;
        for (const qint64 grey : {0, 48, 80, 112, 144, 176, 208, 224, 240, 255})
            colors.append((0xffLL << 24) | (grey << 16) | (grey << 8) | grey);
        const double rows[6][2] = {{0.4, 1.0}, {0.6, 1.0}, {0.8, 1.0}, {0.95, 0.9}, {0.95, 0.7}, {1.0, 0.5}};
        for (const auto &row : rows) {
            for (const double hue : {0, 20, 40, 60, 100, 160, 190, 215, 260, 310})
                colors.append(hsvColor(hue, row[0], row[1]));
        }
        return colors;
    }();
    return palette;
}

QList<qint64> swatchListFor(qint64 rgb)
{
    QList<qint64> list = drawingSwatchPalette();
    const qint64 low = rgb & 0xffffff;
    const bool present = std::any_of(list.begin(), list.end(), [low](qint64 c) { return (c & 0xffffff) == low; });
    if (!present)
        list.append((0xffLL << 24) | low);
    return list;
}

qint64 drawingResultColor(qint64 rgb, double opacity)
{
    // Opacity 0.5 gives 127.5, rounded to 128; values outside 0 to 1 are clamped first.
    const qint64 alpha = static_cast<qint64>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
    return (alpha << 24) | (rgb & 0xffffff);
}

int swatchGridColumns(double width)
{
    // A width of 339 gives 9 columns, 340 gives 10, and 0 still gives 4.
    return std::clamp(static_cast<int>(std::floor(width / 34)), 4, 10);
}

std::optional<qint64> typedHexColor(const QString &text)
{
    QString digits = text.trimmed();
    digits.remove(u'#');
    static const QRegularExpression six(u"^[0-9a-fA-F]{6}$"_s);
    if (!six.match(digits).hasMatch())
        return std::nullopt;
    return digits.toLongLong(nullptr, 16);
}

bool isValidHexColorText(const QString &text)
{
    static const QRegularExpression pattern(u"^#?[0-9a-fA-F]{6}$"_s);
    return pattern.match(text.trimmed()).hasMatch();
}

} // namespace vantorel
