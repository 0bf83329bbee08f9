/*
 * Small stateless conversions that turn numbers, times and direction texts into the forms the
 * scanner answer uses.
 */
#include "backend/scanner_values.h"

#include <cmath>

#include <QDateTime>
#include <QTimeZone>

#include "backend/scanner_readings.h"

using namespace Qt::StringLiterals;

namespace vantorel::standin {

double roundedTo(double value, int decimals)
{
    // Scaling lets std::round work on whole units, with halves going away from zero: 2.25 at 1
    // decimal becomes 22.5, 23, then 2.3.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

QString scannerTimeText(qint64 ms, const QTimeZone &zone)
{
    return QDateTime::fromMSecsSinceEpoch(ms, zone).toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

int sideOf(const QString &direction)
{
    if (direction == u"LONG"_s)
        return 1;
    return direction == u"SHORT"_s ? -1 : 0;
}

bool isBreakoutEvent(const ScannerReading &reading)
{
    return reading.status == u"BREAKOUT"_s || reading.status == u"CONFIRMED"_s || reading.status == u"FAILED"_s;
}

} // namespace vantorel::standin
