#pragma once

#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel {

class AppLocalizations;

// A list value read entry by entry as text; anything but a list gives none.
QStringList smcTextList(const QJsonValue &value);

// Every tested value equals the edited one: numbers by their real value (2 matches 2.0).
bool settingsAreTested(const std::optional<QJsonObject> &settings);
// The settings with every tested value written over them; unchanged without tested values.
QJsonObject withTestedSettings(const QJsonObject &settings);
// The settings with key set; choosing "1h" also sets the trend filter to "4h".
QJsonObject withSmcSetting(const QJsonObject &settings, const QString &key, const QJsonValue &value);
// The events after toggling code: in the order of the choices, codes no longer offered dropped.
QJsonArray toggledSmcEvents(const QJsonObject &settings, const QString &code, bool selected);

// One drop-down of the rule settings: its entries and the shown one.
struct SmcDropdown
{
    struct Entry
    {
        QString label;
        QJsonValue value;
        // The stored value that matches no choice, shown so that the display is what Save sends.
        bool custom = false;
    };
    QList<Entry> entries;
    int selected = -1;
};
// For "timeframe", "ema_timeframe", "swing_bars", "sweep_lookback", "min_stop_pct", "target_r".
SmcDropdown smcDropdown(const QJsonObject &settings, const QString &key);
// 0.3 -> "0.3", 1 -> "1.0": at least one decimal.
QString smcDecimalText(double value);

// The server check line, shown only while alerts were on at load.
struct SmcCheckLine
{
    QString text;
    bool stale = false;
};
std::optional<SmcCheckLine> smcCheckLine(const QJsonObject &settings, bool alertsEnabledAtLoad);

QString smcTestedText(const QJsonObject &settings, bool tested);
// "Use tested settings" is offered when not tested and custom settings are allowed.
bool smcOffersTestedSettings(const QJsonObject &settings, bool tested);

// The first 20 alerts, each "timestamp  message".
QStringList smcRecentAlertLines(const QList<QJsonObject> &history, const AppLocalizations &language);

// The tone a value of the setups list takes.
enum class SmcTone { OnSurface, Primary, Rising, Falling, Muted, Orange };
struct SmcToned
{
    QString text;
    SmcTone tone = SmcTone::Muted;
    bool operator==(const SmcToned &) const = default;
};
// "—" without a numeric r_multiple, else "+1.50R" above 0, "0.00R" and "-1.00R" otherwise.
SmcToned smcResultText(const QJsonObject &row);
SmcToned smcStatusChip(const QJsonObject &row);

} // namespace vantorel
