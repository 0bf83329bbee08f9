#pragma once

#include "panels/forecast/cards/forecast_card_blocks.h"
#include "panels/forecast/cards/forecast_expansion_state.h"

class QVBoxLayout;
class QWidget;

namespace vantorel {

// Draws a card's blocks into the layout: notices, and sections framed round their tables (or
// round a collapsible tile holding the table).
void addForecastBlocks(QVBoxLayout &layout, const ForecastBlocks &blocks, ForecastPageStore *store, QWidget *parent);
// The tile's header, keyed by its key, inside a holder keyed key + ":holder".
QWidget *forecastTileView(const ForecastTileBlock &tile, ForecastPageStore *store, QWidget *parent);
QWidget *forecastSectionView(const ForecastSectionBlock &section, ForecastPageStore *store, QWidget *parent);

} // namespace vantorel
