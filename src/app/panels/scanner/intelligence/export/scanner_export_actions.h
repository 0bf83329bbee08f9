#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

namespace vantorel {

class ScannerIntelligenceState;

// The rows of the current view as a CSV file where the user picks; nothing without rows.
QCoro::Task<> exportScannerCsv(ScannerIntelligenceState &state);
// The capture area as a PNG: the caption replaces the controls for one frame, then the area is
// rendered at ratio 2 over the surface colour and saved where the user picks.
QCoro::Task<> exportScannerImage(ScannerIntelligenceState &state, QWidget *boundary);
// The log line, and the message for 4 s while the panel is shown.
void reportExportFailure(const ScannerIntelligenceState &state, const QString &failure);

} // namespace vantorel
