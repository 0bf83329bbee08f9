#pragma once

#include <QString>
#include <QtGlobal>

class QTimeZone;

namespace vantorel::standin {

struct ScannerReading;

// Small helpers the scanner answer's members share.
double roundedTo(double value, int decimals);
// "YYYY-MM-DD HH:MM:SS" in the zone.
QString scannerTimeText(qint64 ms, const QTimeZone &zone);
// +1 for "LONG", -1 for "SHORT", 0 otherwise.
int sideOf(const QString &direction);
// The breakout stages that are events of their own: BREAKOUT, CONFIRMED and FAILED.
bool isBreakoutEvent(const ScannerReading &reading);

} // namespace vantorel::standin
