/*
 * Turns the description of a shadow book into one readable, translated label. The description is
 * either a key with parts split by colons or a JSON object with one field per setting. Both ways
 * collect the same optional parts and pass them to the same two append functions, so equal
 * settings give the same order of parts. Preset, trigger and scanner come first, then the flags
 * for entry, then those for exit.
 */
#include "panels/macd/shadow/shadow_book_label.h"

#include <cmath>

#include <QLocale>
#include <QStringList>

#include "foundation/values/value_readers.h"
#include "panels/macd/book_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Joins the parts, and also marks where shadowBookLabel() cuts a stored label.
const QString kJoin = u" · "_s;

// Anything but a string counts as empty text, including a number.
QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

// A missing key and an explicit null are both absent, while 0, false and an empty string are
// present.
bool present(const QJsonObject &row, const QString &key)
{
    const QJsonValue value = row.value(key);
    return !value.isUndefined() && !value.isNull();
}

// The first flag segment (from the third on) that starts with the prefix.
std::optional<QString> prefixed(const QStringList &segments, QStringView prefix)
{
    // Segments 0 and 1 hold the preset and the trigger, so they are not searched for flags.
    for (qsizetype i = 2; i < segments.size(); ++i) {
        if (segments[i].startsWith(prefix))
            return segments[i];
    }
    return std::nullopt;
}

// N after the prefix, when it reads as a number.
std::optional<QString> numberAfter(const QStringList &segments, QStringView prefix)
{
    const std::optional<QString> segment = prefixed(segments, prefix);
    if (!segment)
        return std::nullopt;
    // The segment "pullback1.50" with the prefix "pullback" gives "1.5". Only the first matching
    // segment is tried; when its rest is no number, the part is left out.
    const std::optional<double> number = readDoubleText(QStringView(*segment).mid(prefix.size()));
    return number ? std::optional(formatShadowNumber(*number)) : std::nullopt;
}

// An absent field gives no value and so no part in the label, while a stored 0 gives "0" and does
// appear.
std::optional<QString> fieldNumber(const QJsonObject &row, const QString &key)
{
    if (!present(row, key))
        return std::nullopt;
    return formatShadowNumber(row.value(key));
}

void append(QString &label, const QString &part)
{
    label += kJoin + part;
}
} // namespace

QString formatShadowNumber(double value)
{
    // Whole numbers lose their decimal point, so 2.0 becomes "2" while 0.25 stays "0.25". The
    // limit keeps the cast to qint64 in range, and infinity and NaN go to the general form below.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString formatShadowNumber(const QJsonValue &value)
{
    return formatShadowNumber(asDoubleOrZero(value.toVariant()));
}

QString shadowPresetLabel(const QString &presetKey, const QString &fallback, const AppLocalizations &l10n)
{
    return knownShadowPresetLabel(presetKey, l10n).value_or(fallback);
}

// Lateness and pullback have the same type, so the compiler does not notice when a caller swaps
// them. The label shows pullback before lateness, the reverse of the parameters.
void appendShadowEntryFlags(QString &label, const std::optional<QString> &lateness,
                            const std::optional<QString> &pullback, bool noDirectionCheck,
                            const AppLocalizations &l10n)
{
    if (noDirectionCheck)
        append(label, shadowFlagLabel(ShadowFlag::NoDirectionCheck, l10n));
    if (pullback)
        append(label, shadowValueLabel(ShadowValuePart::Pullback, *pullback, l10n));
    if (lateness)
        append(label, shadowValueLabel(ShadowValuePart::Lateness, *lateness, l10n));
}

void appendShadowExitFlags(QString &label, const ShadowExitFlags &flags, const AppLocalizations &l10n)
{
    // "live" has a fixed text, "2atr" gives the value 2 and "1.5r" gives 1.5. The test for "atr"
    // has to come before the one for "r", because "2atr" also ends in "r" and would be cut to
    // "2at". An empty code adds nothing.
    if (const std::optional<QString> &code = flags.trailing) {
        if (*code == u"live")
            append(label, shadowFlagLabel(ShadowFlag::TrailingLive, l10n));
        else if (code->endsWith(u"atr") && code->size() > 3)
            append(label, shadowValueLabel(ShadowValuePart::TrailingAtr, code->chopped(3), l10n));
        else if (code->endsWith(u'r') && code->size() > 1)
            append(label, shadowValueLabel(ShadowValuePart::TrailingR, code->chopped(1), l10n));
    }
    if (flags.btcEr)
        append(label, shadowValueLabel(ShadowValuePart::BtcTrend, *flags.btcEr, l10n));
    if (flags.btcDirection)
        append(label, shadowFlagLabel(ShadowFlag::BtcDirection, l10n));
    if (flags.bearDivergence)
        append(label, shadowFlagLabel(ShadowFlag::BearDivergence, l10n));
    if (flags.trendSplit)
        append(label, shadowFlagLabel(ShadowFlag::TrendSplit, l10n));
    if (flags.dayStop)
        append(label, shadowValueLabel(ShadowValuePart::DayStop, *flags.dayStop, l10n));
}

// Builds the label from the key. For "p:t:relaxed:maxlate0.5:trail2atr" it joins preset p, trigger
// t, the relaxed scanner, a lateness of 0.5 and a trailing part with 2.
QString shadowBookLabel(const QJsonObject &row, const AppLocalizations &l10n)
{
    const QJsonValue keyValue = row.value(u"book_key"_s);
    const QString key = keyValue.isString() ? keyValue.toString()
                        : keyValue.isUndefined() || keyValue.isNull() ? QString()
                                                                       : formatShadowNumber(keyValue);
    const QStringList segments = key.split(u':');
    const QJsonValue bookLabel = row.value(u"book_label"_s);
    // Without a preset and a trigger the key cannot be taken apart, so the stored label is used,
    // or else the key itself.
    if (segments.size() < 2 || segments[0].isEmpty() || segments[1].isEmpty())
        return bookLabel.isString() ? bookLabel.toString() : key;
    if (segments[0] == u"smc_bos_ob")
        return smcBookLabel(l10n);
    QString fallback = bookLabel.isString() ? bookLabel.toString() : segments[0];
    // Keeps only the first part of a stored label, "A" of "A · B · C", because trigger and scanner
    // are added again below.
    if (const qsizetype cut = fallback.indexOf(kJoin); cut >= 0)
        fallback.truncate(cut);
    QString label = shadowPresetLabel(segments[0], fallback, l10n) + kJoin + shadowTriggerLabel(segments[1], l10n)
                    + kJoin + shadowScannerLabel(segments.contains(u"relaxed"_s), l10n);
    if (segments.contains(u"no_neutral_guard"_s))
        append(label, shadowFlagLabel(ShadowFlag::NoNeutralGuard, l10n));
    // The prefix fits both "short" and "short_vol1.5"; only the second form carries a number, here
    // 1.5.
    if (const std::optional<QString> shortSegment = prefixed(segments, u"short")) {
        append(label, shadowShortLabel(shortSegment->startsWith(u"short_vol") ? numberAfter(segments, u"short_vol")
                                                                              : std::nullopt,
                                       l10n));
    }
    appendShadowEntryFlags(label, numberAfter(segments, u"maxlate"), numberAfter(segments, u"pullback"),
                           segments.contains(u"no_direction_check"_s), l10n);
    ShadowExitFlags exits{.bearDivergence = segments.contains(u"beardiv30m"_s),
                          .dayStop = numberAfter(segments, u"daystop"),
                          .btcDirection = segments.contains(u"btc_dir"_s),
                          .btcEr = numberAfter(segments, u"btc_er"),
                          .trendSplit = segments.contains(u"ctx"_s)};
    // A bare "trail" stands for the live code. Otherwise the five letters are dropped, so
    // "trail2atr" passes on "2atr".
    if (const std::optional<QString> trail = prefixed(segments, u"trail"))
        exits.trailing = *trail == u"trail" ? u"live"_s : trail->mid(5);
    appendShadowExitFlags(label, exits, l10n);
    return label;
}

// Does the same from separate fields, where "not_opposed" takes the place of the key's relaxed
// segment.
QString shadowBookLabelFromFields(const QJsonObject &book, const AppLocalizations &l10n)
{
    const QString preset = textOf(book.value(u"preset_key"_s));
    if (preset == u"smc_bos_ob")
        return smcBookLabel(l10n);
    const QJsonValue name = book.value(u"preset_name"_s);
    QString label = shadowPresetLabel(preset, name.isString() ? name.toString() : preset, l10n) + kJoin
                    + shadowTriggerLabel(textOf(book.value(u"trigger"_s)), l10n) + kJoin
                    + shadowScannerLabel(book.value(u"scanner_mode"_s) == u"not_opposed"_s, l10n);
    // The comparison is strict: only a JSON true counts, not 1 or the text "true".
    if (book.value(u"skips_neutral_guard"_s) == true)
        append(label, shadowFlagLabel(ShadowFlag::NoNeutralGuard, l10n));
    if (book.value(u"direction_filter"_s) == u"SHORT"_s)
        append(label, shadowShortLabel(fieldNumber(book, u"min_volume_ratio"_s), l10n));
    appendShadowEntryFlags(label, fieldNumber(book, u"max_lateness_atr"_s), fieldNumber(book, u"pullback_atr"_s),
                           book.value(u"skips_live_direction"_s) == true, l10n);
    ShadowExitFlags exits{.bearDivergence = book.value(u"bear_divergence"_s) == true,
                          .dayStop = fieldNumber(book, u"day_stop_r"_s),
                          .btcDirection = book.value(u"market_direction"_s) == true,
                          .btcEr = fieldNumber(book, u"min_market_er"_s),
                          .trendSplit = book.value(u"trend_split"_s) == true};
    // A value that is present but not a string becomes an empty code, which adds no part.
    if (present(book, u"trailing"_s))
        exits.trailing = textOf(book.value(u"trailing"_s));
    appendShadowExitFlags(label, exits, l10n);
    return label;
}

} // namespace vantorel
