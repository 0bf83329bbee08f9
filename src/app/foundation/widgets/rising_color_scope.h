#pragma once

#include "foundation/settings/market_colors.h"

class QWidget;

namespace vantorel {

class RisingColorSettings;

// The rising-colour holder that a part of the widget tree reads its market colours from. The
// root puts the process-wide holder on its content, so every screen, sheet and dialog below it
// shares that choice.
void setRisingColorScope(QWidget *content, RisingColorSettings *settings);

// The holder of the nearest scope at or above the widget, or null outside any scope.
RisingColorSettings *risingColorSettingsOf(const QWidget *widget);

// The colours of the nearest scope's choice; green up and red down outside any scope, whatever
// the process-wide choice is.
MarketColors marketColorsOf(const QWidget *widget);

// Makes every widget below root draw itself again with the colours now in force: each gets a
// style change (where painters drop cached images and recolour series) and a repaint. The root
// itself is left alone.
void rebuildAllElements(QWidget *root);

} // namespace vantorel
