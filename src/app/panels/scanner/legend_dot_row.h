#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace vantorel {

// One legend entry of the scanner and strategy panels: a 9 px dot of the colour, 4 px space and
// the label in the small muted style.
QWidget *legendDotRow(const QColor &color, const QString &label, QWidget *parent = nullptr);

} // namespace vantorel
