/*
 * Turns a raw table value into display text in the reader's language. localizeColumnValue is the
 * main path: it asks the table's own labels first, deals with missing and blank values, then uses
 * the column name to choose a code family. Where a family function returns nothing the search goes
 * on, so an unknown code ends as the fallback text. The indexes over the catalogues are function
 * statics, built on first use and shared by later calls. The last three functions stand apart from
 * that path and serve stage words, prefix removal and integer parameters.
 */
#include "l10n/column_value_labels.h"

#include <cmath>

#include <QRegularExpression>
#include <QSet>

#include "l10n/column_value_catalogue.h"
#include "l10n/common_words.h"
#include "l10n/table_cell_labels.h"
#include "foundation/values/value_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

std::optional<QString> lookUp(const CatalogueIndex &index, const AppLocalizations &language, QStringView key)
{
    if (const LocalizedText *text = index.text(key))
        return text->in(language);
    return std::nullopt;
}

// Each "-" and each blank gives its own "_", with no merging of runs: "Pre-breakout" becomes
// PRE_BREAKOUT, but two blanks in a row give two "_" and miss the catalogue.
QString columnKeyForm(const QString &text)
{
    QString key = text.toUpper();
    key.replace(u'-', u'_');
    key.replace(u' ', u'_');
    return key;
}

bool isOneOf(const QString &value, std::initializer_list<QStringView> options)
{
    for (QStringView option : options)
        if (value == option)
            return true;
    return false;
}

} // namespace

std::optional<QString> signalDirectionLabel(const AppLocalizations &language, const QString &key)
{
    static const CatalogueIndex index(signalDirectionEntries());
    // The long words match anywhere, so STRONG_BULLISH reads as bullish, while the short BULL must
    // be the whole key. Bullish is tested first and wins if a key holds both words.
    if (key == u"BULL"_s || key.contains(u"BULLISH"_s))
        return words::kBullish.in(language);
    if (key == u"BEAR"_s || key.contains(u"BEARISH"_s))
        return words::kBearish.in(language);
    return lookUp(index, language, key);
}

std::optional<QString> marketRegimeLabel(const AppLocalizations &language, const QString &key)
{
    static const CatalogueIndex index(marketRegimeEntries());
    return lookUp(index, language, key);
}

std::optional<QString> entryTypeLabel(const AppLocalizations &language, const QString &key)
{
    static const CatalogueIndex index(entryTypeEntries());
    return lookUp(index, language, key);
}

std::optional<QString> breakoutReasonLabel(const AppLocalizations &language, const QString &key)
{
    static const CatalogueIndex index(breakoutReasonEntries());
    return lookUp(index, language, key);
}

std::optional<QString> expansionLabel(const AppLocalizations &language, const QString &key)
{
    static const CatalogueIndex index(expansionEntries());
    return lookUp(index, language, key);
}

std::optional<QString> alignedTimeframesLabel(const AppLocalizations &language, const QString &key)
{
    // The key form has already turned "3 timeframe(s)" into 3_TIMEFRAME(S). The anchors demand the
    // whole key, and the captured digits go into the template as text, so no number range applies.
    static const QRegularExpression pattern(uR"(^(\d+)_TIMEFRAME\(S\)$)"_s);
    const QRegularExpressionMatch match = pattern.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    return fillTemplate(alignedTimeframesText().in(language), {{u"n", match.captured(1)}});
}

std::optional<QString> yesNoLabel(const AppLocalizations &language, const QVariant &raw, const QString &key)
{
    const QVariant value = plainJsonValue(raw);
    if (value.metaType().id() == QMetaType::Bool)
        return (value.toBool() ? words::kYes : words::kNo).in(language);
    if (isNumberValue(value)) {
        const double number = value.toDouble();
        if (number == 1)
            return words::kYes.in(language);
        if (number == 0)
            return words::kNo.in(language);
        // A number other than 1 or 0 is no yes/no value; returning here leaves it to be shown as
        // the fallback.
        return std::nullopt;
    }
    if (key == u"TRUE"_s || key == u"YES"_s)
        return words::kYes.in(language);
    if (key == u"FALSE"_s || key == u"NO"_s)
        return words::kNo.in(language);
    return std::nullopt;
}

bool isYesNoColumn(const QString &column)
{
    static const QSet<QString> columns{
        u"active"_s,          u"atr_high"_s,           u"atr_low"_s,
        u"atr_rising"_s,      u"confirmed"_s,          u"cvd_confirmed"_s,
        u"db_macd_confirmed"_s, u"enabled"_s,          u"exit_signal"_s,
        u"fresh"_s,           u"histogram_expanding"_s, u"is_active"_s,
        u"is_admin"_s,        u"is_enabled"_s,         u"is_vip"_s,
        u"obv_confirming"_s,  u"obv_new_high"_s,       u"pullback_hold_above"_s,
        u"pullback_hold_below"_s, u"pullback_reject"_s, u"pullback_test_recover"_s,
        u"trend_changed"_s,   u"vwap_above"_s,         u"watch"_s,
    };
    // The name patterns let new flag columns work without an entry in the set. The comparison is
    // case-sensitive, so the caller passes the name in lower case.
    return columns.contains(column) || column.startsWith(u"is_"_s) || column.endsWith(u"_enabled"_s)
        || column.endsWith(u"_confirmed"_s);
}

QString statusLabel(const AppLocalizations &language, const QVariant &value)
{
    static const CatalogueIndex index(statusEntries());
    const QString text = valueText(value).trimmed();
    if (text.isEmpty())
        return text;
    QString key = text.toUpper();
    key.replace(u'-', u'_');
    key.replace(u' ', u'_');
    return lookUp(index, language, key).value_or(text);
}

QString indicatorTagLabel(const AppLocalizations &language, const QVariant &value, const QString &fallback)
{
    static const CatalogueIndex index(indicatorTagEntries());
    // The keys and pointers refer to the catalogue's static rows, so nothing is copied and the
    // hash can live as long as the program.
    static const QHash<QStringView, const CompositeLabel *> composites = [] {
        QHash<QStringView, const CompositeLabel *> out;
        for (const CompositeLabel &label : indicatorTagComposites())
            out.insert(label.code, &label);
        return out;
    }();
    const QString text = valueText(value).trimmed();
    if (text.isEmpty())
        return fallback;
    // Unlike the column key form, this leaves blanks alone; a tag containing them normally falls
    // through to the text returned at the end.
    QString key = text.toUpper();
    key.replace(u'-', u'_');
    if (std::optional<QString> label = lookUp(index, language, key))
        return *label;
    if (const CompositeLabel *composite = composites.value(key, nullptr))
        return composite->in(language);
    QString spaced = text;
    spaced.replace(u'_', u' ');
    return spaced;
}

QString oiChangeTypeLabel(const AppLocalizations &language, const QVariant &value)
{
    static const CatalogueIndex index(oiChangeTypeEntries());
    if (isNoneValue(value))
        return words::kNeutral.in(language);
    return lookUp(index, language, valueText(value).toUpper()).value_or(words::kNeutral.in(language));
}

QString localizeColumnValue(const AppLocalizations &language, const QString &columnName, const QVariant &value,
                            const std::optional<QString> &fallbackText, const std::optional<QString> &table)
{
    const QString text = valueText(value).trimmed();
    const QString fallback = fallbackText.value_or(text);
    const QString column = columnName.trimmed().toLower();

    // Asked before the check for a missing value, so a table can supply its own label even for
    // that case.
    if (std::optional<QString> label = localizeTableCell(language, table, column, value))
        return *label;
    if (isNoneValue(value))
        return words::kNotSet.in(language);
    if (text.isEmpty())
        return fallback;

    const QString key = columnKeyForm(text);
    if (column == u"preset_key"_s || column == u"preset_name"_s) {
        if (std::optional<QString> label = macdPresetLabel(language, key))
            return *label;
    }
    // The one family that ends the search whatever the code: an unknown tag comes back with "_" as
    // blanks, not as the fallback.
    if (isOneOf(column, {u"ema", u"ema_tag", u"obv_tag", u"rsi_tag", u"macd", u"macd_tag", u"macd_state", u"kdj_tag",
                         u"bbi_tag"}))
        return indicatorTagLabel(language, text, fallback);
    // "alignment" is listed here and again further down: a direction word is labelled now, and a
    // count such as 3_TIMEFRAME(S) finds nothing here and goes on to the later test.
    if (isOneOf(column, {u"direction", u"trend", u"alignment", u"primary_direction", u"signal_direction",
                         u"watch_direction", u"intraday_direction", u"setup_direction", u"early_warning_direction",
                         u"macd_agreement", u"price_oi_direction"})) {
        if (std::optional<QString> label = signalDirectionLabel(language, key))
            return *label;
    }
    if (column == u"market_regime"_s || column == u"regime"_s) {
        if (std::optional<QString> label = marketRegimeLabel(language, key))
            return *label;
    }
    if (column == u"entry_type"_s) {
        if (std::optional<QString> label = entryTypeLabel(language, key))
            return *label;
    }
    if (column == u"status"_s || column.endsWith(u"_status"_s)) {
        const QString label = statusLabel(language, text);
        // statusLabel returns an unknown code unchanged, so equal text is taken as no label found.
        // The search then goes on, and a caller's own fallback can still be used.
        if (label != text)
            return label;
    }
    if (column == u"breakout_reason"_s) {
        if (std::optional<QString> label = breakoutReasonLabel(language, key))
            return *label;
    }
    if (column == u"expansion"_s) {
        if (std::optional<QString> label = expansionLabel(language, key))
            return *label;
    }
    if (column == u"alignment"_s) {
        if (std::optional<QString> label = alignedTimeframesLabel(language, key))
            return *label;
    }
    if (isYesNoColumn(column)) {
        // The raw value goes along with the key because booleans and numbers are judged by their
        // type, and only other values by the key.
        if (std::optional<QString> label = yesNoLabel(language, value, key))
            return *label;
    }
    return fallback;
}

std::optional<QString> trendLifecycleStageLabel(const AppLocalizations &language, const QString &text)
{
    static const CatalogueIndex index(trendLifecycleStageEntries());
    return lookUp(index, language, text);
}

QString stripSymbolTimeframePrefix(const QString &text, const QString &symbol, const QString &timeframe)
{
    // The closing blank makes the timeframe match as a whole word: with "ABC" and "1h", the text
    // "abc 1H  rising" gives "rising", while "ABC 1hour" is returned unchanged. The loop below
    // removes further white space after the prefix.
    const QString prefix = symbol + u' ' + timeframe + u' ';
    if (!text.toLower().startsWith(prefix.toLower()))
        return text;
    QString rest = text.mid(prefix.size());
    qsizetype start = 0;
    while (start < rest.size() && rest.at(start).isSpace())
        ++start;
    return rest.mid(start);
}

qint64 paramIntOrZero(const QVariant &raw)
{
    const QVariant value = plainJsonValue(raw);
    if (isNumberValue(value)) {
        const int id = value.metaType().id();
        // Integer types skip the detour through double, which can't hold each integer above 2^53
        // exactly.
        if (id != QMetaType::Double && id != QMetaType::Float)
            return value.toLongLong();
        const double rounded = std::round(value.toDouble());
        // Converting a double outside the qint64 range is undefined in C++. The bound lies just
        // below 2^63, about 9.223e18, and NaN and infinities also give 0.
        if (!std::isfinite(rounded) || std::fabs(rounded) > 9.2e18)
            return 0;
        return static_cast<qint64>(rounded);
    }
    bool ok = false;
    // Only a whole decimal integer parses: " 42 " gives 42, while "4.2" and an empty text give 0.
    const qint64 parsed = valueText(value).trimmed().toLongLong(&ok, 10);
    return ok ? parsed : 0;
}

} // namespace vantorel
