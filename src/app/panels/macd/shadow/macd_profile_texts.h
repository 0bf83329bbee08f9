#pragma once

#include <optional>

#include <QString>

namespace vantorel::macdProfileText {

// The MACD Profile Settings screen's own words, in the language in force.

QString title();
QString introduction();
QString fieldLabel();
QString fast();
QString slow();
QString signal();
QString save();
QString noise();
QString bestForLabel();
QString noiseHigh();
QString noiseMediumHigh();
QString noiseMediumLow();
QString noiseMedium();
QString ready();
QString failed();
QString preparing();
QString saved();
QString error();
// The best-for text of a built-in preset key; none for any other.
std::optional<QString> bestFor(const QString &presetKey);
// "Results: N days · Warm-up: M candles".
QString resultsLine(qint64 days, qint64 candles);

} // namespace vantorel::macdProfileText
