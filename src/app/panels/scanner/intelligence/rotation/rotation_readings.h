#pragma once

#include <vector>

#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace vantorel {

enum class RotationDirection : quint8 { Neutral, Bullish, Bearish };

// The answer's "rotation" list read once, on a worker thread when the answer is loaded: every
// reading's coin, column and cell values, with the times already in column order. The map of a
// filter is then a fill from this, not a pass over the JSON (which costs ~0.15 µs a member).
struct RotationReadings
{
    struct Entry
    {
        int symbol = 0;      // index in symbols
        int column = 0;      // index in columns
        int reading = 0;     // index in list
        float confidence = 0; // clamped to 0..100
        int eventCount = 0;
        RotationDirection direction = RotationDirection::Neutral;
    };

    QJsonArray list;                  // the readings as answered, for tooltips and taps
    bool hasReadings = false;         // the list holds at least one object
    QStringList symbols;              // every coin, in order of first sight
    QHash<QString, int> symbolIndex;
    QStringList columns;              // every reading time, in column order
    QHash<QString, int> columnIndex;
    std::vector<Entry> entries;       // in list order, so a later reading wins when filled in turn

    // Lenient: a list that is no array, or items that are no objects, read as no readings.
    static RotationReadings read(const QJsonValue &rotation);
};

// The rules a reading's members are read by, shared with the tooltip.
double rotationConfidenceOf(const QJsonValue &value);
int rotationEventCountOf(const QJsonValue &value);
RotationDirection rotationDirectionOf(const QJsonValue &value);
QString rotationTextOf(const QJsonValue &value);
// By date-time when both texts read as one, else as texts; negative when a comes first.
int compareTimestampTexts(const QString &a, const QString &b);

} // namespace vantorel
