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

} // namespace vantorel::chartText
