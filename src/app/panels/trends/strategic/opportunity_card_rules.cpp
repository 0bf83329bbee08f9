/*
 * Turns the loosely typed JSON of a signal into what an opportunity card shows: its key,
 * timeframes, step flags, evidence tiles and time lines. The functions keep no state and read each
 * field on its own, so one that is missing, null or of an unexpected type leads to a fallback, a
 * dash or a left-out entry. confluenceTiles draws on rsiEvidenceText and macdEvidenceText, and
 * evidenceTimes on skewText.
 */
#include "panels/trends/strategic/opportunity_card_rules.h"

#include <cmath>

#include <QJsonArray>

#include "foundation/values/fixed_decimals.h"
#include "l10n/app_localizations.h"
#include "l10n/column_value_labels.h"
#include "l10n/direction_labels.h"
#include "panels/evidence/evidence_values.h"
#include "panels/scanner/scanner_timeframes.h"
#include "panels/trends/strategic/strategic_texts.h"
#include "panels/trends/strategic/strategy_signal_rules.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A field that is not in the object reads as undefined and an explicit null as null; both count as
// absent.
bool present(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

QString keyPart(const QJsonValue &value)
{
    return present(value) ? signalValueText(value) : u"null"_s;
}

bool flag(const QJsonObject &signal, const QString &field)
{
    return isSignalFlagSet(signal.value(field));
}
} // namespace

// Joins category, symbol, timeframe and timestamp with colons. An absent symbol or timeframe
// becomes the word null and an absent timestamp an empty end, so a signal without the last two
// ends in ":null:". Signals that agree in all four parts share one key and are toggled together
// wherever the key alone decides.
QString strategyCardKey(StrategySignalCategory category, const QJsonObject &signal)
{
    return strategySignalCategoryName(category) + u':' + keyPart(signal.value(u"symbol"_s)) + u':'
           + keyPart(signal.value(u"timeframe"_s)) + u':' + signalTimestamp(signal).value_or(QString());
}

QStringList signalTimeframes(const QJsonObject &signal)
{
    const QJsonValue timeframes = signal.value(u"timeframes"_s);
    QStringList texts;
    // An array wins, then a single value split at its commas, then the timeframe field. An array
    // that is empty, or holds nothing but nulls, does not fall back to timeframe.
    if (timeframes.isArray()) {
        for (const QJsonValue &entry : timeframes.toArray()) {
            if (!entry.isNull())
                texts.append(signalValueText(entry));
        }
    } else if (present(timeframes)) {
        texts = signalValueText(timeframes).split(u',');
    } else {
        texts.append(signalValueText(signal.value(u"timeframe"_s)));
    }
    return sortTimeframes(texts);
}

// Three outcomes: a filled list names the stretched timeframes, an empty list means stretched
// without details, and nullopt means not stretched. A value that is not an array reads as an empty
// one, so the stretched flag then decides.
std::optional<QStringList> stretchedTimeframes(const QJsonObject &signal)
{
    QStringList list;
    for (const QJsonValue &entry : signal.value(u"stretched_timeframes"_s).toArray())
        list.append(signalValueText(entry));
    if (!list.isEmpty())
        return list;
    if (flag(signal, u"stretched"_s))
        return QStringList();
    return std::nullopt;
}

QString stretchedTooltipText(const QStringList &timeframes)
{
    QString text = strategicText::stretchedTooltip();
    if (!timeframes.isEmpty())
        text += u" ("_s + timeframes.join(u", "_s) + u')';
    return text;
}

QString shortSignalTime(const QString &value)
{
    return shortTimestampLabel(value);
}

QString rsiEvidenceText(const QJsonObject &signal, const AppLocalizations &language)
{
    const QJsonValue value = signal.value(u"rsi_value"_s);
    const QJsonValue cross = signal.value(u"rsi_cross_candles_ago"_s);
    // Both fields must be JSON numbers; a number sent as a string leads to the tag label instead.
    // With 52.3 and 1 the English text is "RSI 52.3 · crossed 50 on the previous candle"; a 0
    // picks the wording for this candle.
    if (value.isDouble() && cross.isDouble()) {
        return u"RSI "_s + formatFixed(value.toDouble(), 1)
               + (cross.toDouble() == 0
                      ? language.pick(u" · crossed 50 on this candle", u" · melintasi 50 pada lilin ini",
                                      u" · 本根K线穿越 50", u" · 本根K線穿越 50")
                      : language.pick(u" · crossed 50 on the previous candle",
                                      u" · melintasi 50 pada lilin sebelumnya", u" · 上一根K线穿越 50",
                                      u" · 上一根K線穿越 50"));
    }
    return indicatorTagLabel(language, signal.value(u"rsi_tag"_s).toVariant());
}

// Takes the most precise source there is: matching profiles out of those required, then the number
// of timeframes, then the preset name, then a dash. Only required = 3 gives "0/3", only profiles =
// 2 gives "2/-", and an object with three keys gives "3 TF".
QString macdEvidenceText(const QJsonObject &signal)
{
    const QJsonValue profiles = signal.value(u"macd_matching_profiles"_s);
    const QJsonValue required = signal.value(u"macd_confirmation_required"_s);
    if (present(profiles) || present(required))
        return (present(profiles) ? signalValueText(profiles) : u"0"_s) + u'/'
               + (present(required) ? signalValueText(required) : u"-"_s);
    const QJsonValue byTimeframe = signal.value(u"macd_by_timeframe"_s);
    if (byTimeframe.isObject())
        return QString::number(byTimeframe.toObject().size()) + u" TF"_s;
    const QJsonValue preset = signal.value(u"macd_preset_name"_s);
    return present(preset) ? signalValueText(preset) : u"-"_s;
}

QString confidenceText(const QJsonObject &signal)
{
    const std::optional<double> score = parseSignalNumber(signal.value(u"confidence_score"_s));
    return score ? formatFixed(*score, 0) : u"-"_s;
}

std::optional<QString> skewText(const QJsonObject &signal)
{
    const QJsonValue skew = signal.value(u"source_skew_seconds"_s);
    if (!present(skew))
        return std::nullopt;
    return signalValueText(skew) + strategicText::secondsSuffix();
}

// The order must match the labels in ConfirmationPipelineView. The mega category passes the three
// middle steps whatever the fields say, while the first and the last still depend on their own
// flags. Otherwise the scanner step needs a quality score of at least 3: 3 passes, 2.9 or an
// unreadable score does not.
std::array<bool, 5> confirmationSteps(const QJsonObject &signal, StrategySignalCategory category)
{
    const bool mega = category == StrategySignalCategory::mega;
    const std::optional<double> quality = parseSignalNumber(signal.value(u"quality_score"_s));
    return {flag(signal, u"early_signal"_s), mega || (quality && *quality >= 3),
            mega || flag(signal, u"macd_confirmation"_s), mega || flag(signal, u"htf_confirmation"_s),
            flag(signal, u"trade_ready"_s)};
}

QList<EvidenceTile> confluenceTiles(const QJsonObject &signal, StrategySignalCategory category,
                                    const AppLocalizations &language)
{
    // As in confirmationSteps, mega decides the mark but not the text: its first four tiles count
    // as confirmed even where the text is a dash. The KDJ / BBI tile keeps to its own flag.
    const bool mega = category == StrategySignalCategory::mega;
    const auto orDash = [](const QString &text) { return text.trimmed().isEmpty() ? u"-"_s : text; };
    const QString htfDirection = signalValueText(signal.value(u"htf_direction"_s));
    return {
        {u"HTF"_s, mega || flag(signal, u"htf_confirmation"_s),
         htfDirection.trimmed().isEmpty() ? u"-"_s : directionLabel(language, htfDirection)},
        {u"RSI"_s, mega || flag(signal, u"rsi_confirmation"_s), orDash(rsiEvidenceText(signal, language))},
        {u"EMA"_s, mega || flag(signal, u"ema_confirmation"_s),
         orDash(indicatorTagLabel(language, signal.value(u"ema_tag"_s).toVariant()))},
        {u"MACD"_s, mega || flag(signal, u"macd_confirmation"_s), orDash(macdEvidenceText(signal))},
        {u"KDJ / BBI"_s, flag(signal, u"technical_confirmation"_s),
         orDash(statusLabel(language, signal.value(u"technical_status"_s).toVariant()))},
    };
}

// Gives the entries in a fixed order, scanner, HTF, then skew, and leaves out the absent ones, so
// the list may be empty.
QList<EvidenceTime> evidenceTimes(const QJsonObject &signal)
{
    QList<EvidenceTime> times;
    if (const QJsonValue value = signal.value(u"scanner_timestamp"_s); present(value))
        times.append({EvidenceTime::Kind::scanner, strategicText::scannerTime() + u": "_s + signalValueText(value)});
    if (const QJsonValue value = signal.value(u"htf_timestamp"_s); present(value))
        times.append({EvidenceTime::Kind::htf, strategicText::htfTime() + u": "_s + signalValueText(value)});
    if (const std::optional<QString> skew = skewText(signal))
        times.append({EvidenceTime::Kind::skew, *skew});
    return times;
}

} // namespace vantorel
