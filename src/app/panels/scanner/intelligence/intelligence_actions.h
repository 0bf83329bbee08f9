#pragma once

#include <optional>

#include <QString>

#include "panels/scanner/intelligence/filters/intelligence_filters.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

namespace vantorel {

// What the panel's controls do to its state. Every change is saved at once; only the choices
// that change what the backend answers start a load.

// The current view does nothing; another becomes the view (Breakout Lifecycle also keeps its
// view built from now on), loads unless it is Breakout Lifecycle, and is saved.
void onIntelligenceViewChosen(ScannerIntelligenceState &state, IntelligenceView view);
// A coin chosen in the symbol chip or quick choice ("ALL" or none for every coin).
void onIntelligenceSymbolChosen(ScannerIntelligenceState &state, const std::optional<QString> &symbol);
void onIntelligenceTimeframeChosen(ScannerIntelligenceState &state, const QString &timeframe);
// The window, then the timeframe refitted to it from the current answer's timeframes.
void onIntelligenceWindowChosen(ScannerIntelligenceState &state, int hours);
// The sheet's Apply: the five values, saved, without a load.
void applyScannerFilters(ScannerIntelligenceState &state, const ScannerFilterValues &values);
ScannerFilterValues scannerFiltersOf(const ScannerIntelligenceFields &fields);
// Signal Replay of the coin, with the event filter when one is given.
void openSymbolInReplay(ScannerIntelligenceState &state, const QString &coin,
                        const std::optional<QString> &event = std::nullopt);
// The header's actions.
void refreshScannerIntelligence(ScannerIntelligenceState &state);
void toggleIntelligenceLegend(ScannerIntelligenceState &state);

} // namespace vantorel
