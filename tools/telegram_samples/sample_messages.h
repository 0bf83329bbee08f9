#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vantorel::tools {

// One line of a sample message: a marker in front (none, rise, fall, flat) and its text.
struct SampleLine
{
    enum class Marker { None, Rise, Fall, Flat, Heading };
    Marker marker = Marker::None;
    QString text;
};

struct SampleMessage
{
    QString file;      // "trend_status_alert.png"
    QString channel;   // the channel's name in the header
    std::vector<SampleLine> lines;
    QString time;      // "14:05"
};

// The three samples in one language folder ("en", "ms", "zh", "zh_Hant").
std::vector<SampleMessage> sampleMessages(const QString &language);

} // namespace vantorel::tools
