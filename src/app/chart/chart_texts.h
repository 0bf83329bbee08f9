#pragma once

#include <QString>

namespace vantorel::chartText {

// The Do Vuvov chart's own texts in the language in force.
QString noDataAvailable();
QString backToTop();
QString moveOrRemovePanels();
QString done();
QString hideValues();
QString showValues();
QString symbol();
QString timeframe();
QString priceAlerts();
QString more();
QString editPanels();
QString share();
QString copyImage();
QString chartImageCopied();
QString couldNotShare();
QString swingHigh();
QString swingLow();
QString highestVisiblePrice();
QString lowestVisiblePrice();
// What an indicator sub-panel's slot says until its chart is drawn there.
QString subPanelComing(const QString &id);

} // namespace vantorel::chartText
