#pragma once

#include <optional>

#include <QList>
#include <QString>

namespace vantorel {

// "#" is not part of it: six upper-case digits of the colour's low 24 bits.
QString hexColorText(qint64 color);
// The 70 opaque swatches: ten greys, then six rows of ten hues.
const QList<qint64> &drawingSwatchPalette();
// The palette, plus the colour made opaque at the end when no swatch has its red, green and blue.
QList<qint64> swatchListFor(qint64 rgb);
// The opacity (0..1) in the alpha bits over the 24-bit colour.
qint64 drawingResultColor(qint64 rgb, double opacity);
// Columns of the swatch grid for its width: one per 34 px, 4 to 10.
int swatchGridColumns(double width);
// While typing: the text without blanks and every "#", when six hexadecimal digits remain.
std::optional<qint64> typedHexColor(const QString &text);
// On save: an optional leading "#" and six hexadecimal digits, blanks around allowed.
bool isValidHexColorText(const QString &text);

} // namespace vantorel
