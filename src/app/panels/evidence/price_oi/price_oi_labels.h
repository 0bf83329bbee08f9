#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/settings/market_colors.h"

namespace vantorel {

class AppLocalizations;

// The codes of the Price / OI answers as labels in four languages, their tone colours and the
// panel's number formats. A code is the value's text upper-cased, untrimmed; a missing value
// (absent or null) matches no code and takes the last row of its table.

// The value's text form, none when it is absent or null.
std::optional<QString> priceOiText(const QJsonValue &value);
// The text form, the empty text when missing.
QString priceOiTextOrEmpty(const QJsonValue &value);
// A map as it is, anything else an empty map.
QJsonObject priceOiMapOrEmpty(const QJsonValue &value);
// The map items of a list, in order; anything else gives none.
QList<QJsonObject> priceOiMapList(const QJsonValue &value);
// The text forms of a list's items, empty ones dropped, in order; anything else gives none.
QStringList priceOiTextList(const QJsonValue &value);

// The fixed tones.
namespace priceOiTone {
inline const QColor grey{0x9E, 0x9E, 0x9E};
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor lightOrange{0xFF, 0xA7, 0x26};
inline const QColor lightBlue{0x42, 0xA5, 0xF5};
inline const QColor deepOrange{0xFF, 0x57, 0x22};
inline const QColor amber{0xFF, 0xC1, 0x07};
inline const QColor purple{0x9C, 0x27, 0xB0};
inline const QColor cyan{0x00, 0xBC, 0xD4};
// The rising and falling colours of the standard pair (#4CAF50 / #F44336).
QColor rising(const MarketColors &colors = MarketColors());
QColor falling(const MarketColors &colors = MarketColors());
} // namespace priceOiTone

QString marketActionLabel(const AppLocalizations &language, const QJsonValue &value);
// Green #4CAF50 / light red #EF5350 for new longs and long liquidation.
QColor marketActionTone(const QString &code, const MarketColors &colors = MarketColors());
QString regimeLabel(const AppLocalizations &language, const QString &code);
QColor biasTone(const QJsonValue &value, const MarketColors &colors = MarketColors());
QColor directionTone(const QJsonValue &value, const MarketColors &colors = MarketColors());
QString fundingRiskLabel(const AppLocalizations &language, const QJsonValue &value);
QColor fundingRiskTone(const QJsonValue &value);
QString confirmationStatusLabel(const AppLocalizations &language, const QJsonValue &value);
QColor confirmationStatusTone(const QJsonValue &value, const MarketColors &colors = MarketColors());
QString alignmentStatusLabel(const AppLocalizations &language, const QJsonValue &value);
QString anomalyLevelLabel(const AppLocalizations &language, const QJsonValue &value);
QColor anomalyLevelTone(const QJsonValue &value, const MarketColors &colors = MarketColors());

// "▲1.23%", "▼0.50%", "0.00%".
QString formatChangePercent(const QJsonValue &value);
// "+3", "-2", "+0", and "-0" for a small negative value.
QString formatSignedScore(const QJsonValue &value);
// "+0.0100%", "-0.0125%": the value is a percentage already.
QString formatFundingRate(const QJsonValue &value);
// "2.50× baseline; Z 3.14", or "Samples: 40" while the multiple or the z-score is missing.
QString anomalyDetailText(const AppLocalizations &language, const QJsonObject &anomaly);

// What the price and OI moves of an action say; none for any other code.
std::optional<QString> marketActionConditionText(const AppLocalizations &language, const QJsonValue &action);
// "-" for a missing value; signed as formatChangePercent, else two decimals and "%".
QString formatOutcomePercent(const QJsonValue &value, bool isSigned = false);
// "1d", "4h", "90m".
QString outcomeHorizonLabel(qint64 minutes);

} // namespace vantorel
