#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace vantorel {

class AppLocalizations;
class MarketColors;

// The registry's vocabulary and colours. Codes match letter for letter.

inline const QColor kRegistryGreen{0x4C, 0xAF, 0x50};
inline const QColor kRegistryRed{0xFF, 0x52, 0x52};
inline const QColor kRegistryOrange{0xFF, 0x98, 0x00};

// The value's text form (empty when missing), cut to its first 8 characters.
QString shortVersionText(const QJsonValue &version);

// "OK", "INPUT_SHIFT", "INPUT_DRIFT", "PERFORMANCE_DRIFT", "INSUFFICIENT_DATA"; anything else has
// not been checked yet.
QString forecastDriftLabel(const QJsonValue &status, const AppLocalizations &language);
// Muted for no drift, too little data and not checked; orange for a shift; falling for a drift.
QColor forecastDriftColor(const QJsonValue &status, const MarketColors &colors, const QColor &muted);

// The four event codes; anything else as its own text ("null" when missing).
QString forecastRegistryEventLabel(const QJsonValue &eventType, const AppLocalizations &language);

// The colour of a horizon's chip in the card header: quality wins over drift.
QColor registryHeaderChipColor(const QJsonObject &horizon, const MarketColors &colors, const QColor &muted);

// The labels of the failing checks, in order; when `failures` is empty or missing, a horizon that
// is not PROMISING with `advantage_established` exactly false fails the advantage interval.
QStringList failingCheckLabels(const QJsonObject &horizon, const AppLocalizations &language);

// `horizon_minutes` when it is a whole number; none otherwise.
std::optional<qint64> horizonMinutesOf(const QJsonValue &minutes);

// The text form of a number or text, "—" when missing or null.
QString registryPlainText(const QJsonValue &value);

} // namespace vantorel
