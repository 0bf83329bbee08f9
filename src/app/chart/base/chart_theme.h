#pragma once

#include <QColor>

namespace vantorel {

struct ThemeTokens;

// The theme colours the charts paint with, plus the market colours. The generation changes with
// every theme or colour change, so caches of painted pixels key on one number.
struct ChartTheme
{
    QColor outlineVariant;
    QColor onSurface;
    QColor onSurfaceVariant;
    QColor primary;
    QColor onPrimary;
    QColor surface;
    QColor surfaceContainerHighest;
    QColor rising;
    QColor falling;
    quint64 generation = 0;

    static ChartTheme from(const ThemeTokens &tokens, const QColor &rising, const QColor &falling, quint64 generation);
};

// A colour at a fraction of full opacity.
QColor withOpacity(QColor colour, double opacity);

} // namespace vantorel
