#pragma once

#include <QString>

namespace vantorel::trackerDialogText {

// The words of the Trend Tracker's validation, alert and history dialogs, in the language in force.

// Forward validation.
QString validationNote();
QString validationFailed();
QString validationEmpty();
QString validationMeasured();
QString validationMinimum();
QString samples();
QString favorable();
QString average();
QString median();

// Alert history.
QString historyTitle();
QString historyNote();
QString historyFailed();
QString historyEmpty();
QString showingLatest(qint64 returned, qint64 total); // "Showing latest %1 of %2"
QString all();
QString delivered();
QString suppressed();
QString heldByCooldown();

// Lifecycle alerts.
QString alertsNote();
QString enableAlerts();
QString alertWhenEntering();
QString cooldown();
QString minutes(qint64 count); // "%1 minutes"
QString alertHistory();
QString cancel();
QString save();
QString saved();
QString saveFailed();

} // namespace vantorel::trackerDialogText
