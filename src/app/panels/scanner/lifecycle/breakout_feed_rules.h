#pragma once

#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

class MarketColors;
struct BreakoutFeedFields;
struct BreakoutFeedOwnerInputs;

// The text form of any JSON value: none (or null) gives the empty text, a number its shortest form.
QString stringValue(const QJsonValue &value);

// Number texts of the episode cards. A missing value (absent or null) reads "—".
QString formatDecimalOrDash(const QJsonValue &value, int decimals);
// Two decimals, "+" above 0, then "%": 1.25 reads +1.25%, -0.4 reads -0.40%, 0 reads 0.00%.
QString formatPlusPercent(const QJsonValue &value);
// 45m, 1h, 1h 5m, 1d, 2d 5h.
QString formatEpisodeAge(const QJsonValue &minutes);

// The label of a lifecycle code, compared exactly; any other code ("ALL" too) reads All states.
QString lifecycleStatusLabel(const QString &code);
// The lifecycle colour of a code as given (cards upper-case it first); others are blue grey.
QColor lifecycleStatusColor(const QString &code, const MarketColors &colors);
// LONG in the rising colour of green and red, anything else in the falling one.
QColor breakoutDirectionColor(const QString &direction, const MarketColors &colors);
// "All" for "ALL", else directionLabel.
QString breakoutDirectionChoiceLabel(const QString &direction);

// The objects of the answer's "data", in order; other entries skipped.
QList<QJsonObject> breakoutEpisodes(const std::optional<QJsonObject> &data);

// A filter's choices and the value it shows; a shown fallback is never written into the state.
struct BreakoutChoice
{
    QStringList choices;
    QString shown;
};
struct BreakoutFilterChoices
{
    BreakoutChoice symbol;
    BreakoutChoice minTimeframe;
    BreakoutChoice direction;
    BreakoutChoice status;
    QList<int> windows;
    int shownWindow = 24;
};
// An answer's list that is missing, or present but empty, gives the built-in one.
BreakoutFilterChoices breakoutFilterChoices(const BreakoutFeedFields &fields, const QStringList &ownerSymbols);
// "All · 15m · All · All states · 24h" for the defaults; from the state's own values.
QString breakoutFilterSummary(const BreakoutFeedFields &fields);

} // namespace vantorel
