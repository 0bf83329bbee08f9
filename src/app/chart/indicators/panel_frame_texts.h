/*
 * Declares the panel captions as functions of the language, so no text is stored here and a caller
 * asks again after the language changes.
 */
#pragma once

#include <QString>

#include "foundation/settings/app_language.h"

namespace vantorel::panelText {

// The sub-panel frame's actions.
QString openFullScreen(AppLanguage language);
QString backToAllPanels(AppLanguage language);
QString dragToReorder(AppLanguage language);
QString moveUp(AppLanguage language);
QString moveDown(AppLanguage language);
QString removePanel(AppLanguage language);

// The RSI panel's statuses.
QString rsiNeedsCloses(AppLanguage language);
QString rsiOverbought(AppLanguage language);
QString rsiNeutral(AppLanguage language);
QString rsiOversold(AppLanguage language);

// Also the fallback readout of the derivatives panels for a candle without a value.
QString noData(AppLanguage language);

} // namespace vantorel::panelText
