/*
 * Translates one cell of a state table into the language on screen. localizeTableCell is the
 * entry: it lowers the table and column names, turns the value into text and a normalized key, and
 * picks a label function by table and column; codes go by key, sentences by their text. Each
 * family of codes has a function that builds its index from the catalogue on first use and keeps
 * it, while the language is passed in on each call. An empty result means that there is no
 * translation, and the caller decides what to show then.
 */
#include "l10n/table_cell_labels.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "l10n/common_words.h"
#include "l10n/signal_sentences.h"
#include "l10n/table_cell_catalogue.h"
#include "foundation/values/value_text.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// A family: its plain rows and its composite labels, hashed once.
class Family final
{
public:
    // Stores pointers into the composites span, which is why the loop variable is a reference. The
    // array behind it must outlive the Family; the static families here use catalogue arrays with
    // static storage.
    explicit Family(CatalogueSpan entries, std::span<const CompositeLabel> composites = {})
        : m_index(entries)
    {
        for (const CompositeLabel &label : composites)
            m_composites.insert(label.code, &label);
    }

    // Plain rows win over composite ones. The key is compared as it is, so callers pass it through
    // normalizeCodeKey first.
    std::optional<QString> label(const AppLocalizations &language, const QString &key) const
    {
        if (const LocalizedText *text = m_index.text(key))
            return text->in(language);
        if (const CompositeLabel *composite = m_composites.value(key, nullptr))
            return composite->in(language);
        return std::nullopt;
    }

    const LocalizedText *text(QStringView key) const { return m_index.text(key); }

private:
    CatalogueIndex m_index;
    QHash<QStringView, const CompositeLabel *> m_composites;
};

// For codes with a number inside: key names the template row, and number fills its {n}. The digits
// stay text, so a long number cannot overflow.
std::optional<QString> numbered(const AppLocalizations &language, const Family &family, QStringView key,
                                const QString &number)
{
    if (const LocalizedText *text = family.text(key))
        return fillTemplate(text->in(language), {{u"n", number}});
    return std::nullopt;
}

bool isOneOf(const QString &value, std::initializer_list<QStringView> options)
{
    for (QStringView option : options)
        if (value == option)
            return true;
    return false;
}

} // namespace

// Trims before replacing, so outer blanks do not become underscores. "Time-to-Market" becomes
// TIME_TO_MARKET. A run of white space gives one underscore, but each hyphen or slash gives its
// own, so "A - B" becomes A___B.
QString normalizeCodeKey(const QString &text)
{
    static const QRegularExpression whiteSpace(u"\\s+"_s);
    QString key = text.trimmed().toUpper();
    key.replace(u'-', u'_');
    key.replace(u'/', u'_');
    key.replace(whiteSpace, u"_"_s);
    return key;
}

// The language only picks the text at the end, so one static index serves all languages. Reversal
// signals and intraday directions use this family too, and a changed row shows there as well.
std::optional<QString> strategySignalLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(strategySignalEntries(), strategySignalComposites());
    return family.label(language, key);
}

std::optional<QString> strategyExitReasonLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(strategyExitReasonEntries());
    return family.label(language, key);
}

std::optional<QString> collapseStatusLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(collapseStatusEntries());
    return family.label(language, key);
}

std::optional<QString> reversalItemLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(reversalItemEntries());
    return family.label(language, key);
}

// Always yields text: an item without a label keeps its stored spelling, so one unknown item does
// not lose the rest. In Malay, "Resistance,Support" becomes "Rintangan, Sokongan"; an empty piece
// between two commas stays empty.
QString reversalItemsText(const AppLocalizations &language, const QString &text)
{
    QStringList labels;
    for (const QString &piece : text.split(u',')) {
        const QString trimmed = piece.trimmed();
        labels.append(reversalItemLabel(language, normalizeCodeKey(trimmed)).value_or(trimmed));
    }
    return labels.join(u", "_s);
}

std::optional<QString> macdPresetLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(macdPresetEntries());
    return family.label(language, key);
}

std::optional<QString> macdActionLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(macdActionEntries());
    return family.label(language, key);
}

std::optional<QString> macdSetupLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(macdSetupEntries());
    return family.label(language, key);
}

std::optional<QString> macdSourceLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(macdSourceEntries());
    return family.label(language, key);
}

std::optional<QString> macdStateLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(macdStateEntries());
    return family.label(language, key);
}

std::optional<QString> macdRoleLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(macdStageEntries());
    return family.label(language, key);
}

// Takes a tag apart from left to right. MACD_CONFIRM_SHORT_EXIT_WATCH loses its five-character
// prefix, then CONFIRM_ is recognized as the stage, and SHORT_EXIT_WATCH goes to macdStateLabel;
// the two labels are joined with the prefix separator.
std::optional<QString> macdTagLabel(const AppLocalizations &language, const QString &key)
{
    if (!key.startsWith(u"MACD_"_s))
        return std::nullopt;
    const QString rest = key.mid(5);
    // A neutral tag has no stage, so the loop below would not find it.
    if (rest == u"NEUTRAL"_s)
        return words::kNeutral.in(language);
    for (const CatalogueEntry &stage : macdStageEntries()) {
        const QString prefix = stage.key + u'_';
        if (!rest.startsWith(prefix))
            continue;
        // A known stage with an unknown state gives no label at all, rather than one that is half
        // translated.
        const std::optional<QString> state = macdStateLabel(language, rest.mid(prefix.size()));
        if (!state)
            return std::nullopt;
        return stage.text.in(language) + words::kPrefixSeparator + *state;
    }
    return std::nullopt;
}

std::optional<QString> trendLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(trendEntries(), trendComposites());
    return family.label(language, key);
}

std::optional<QString> intradayTrendLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(intradayTrendEntries());
    return family.label(language, key);
}

// Tries its own rows first and then the trend family: "BEARISH DIVERGENCE" is not a status row, so
// it gets the composite label from trendLabel.
std::optional<QString> trendStatusLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(trendStatusEntries());
    if (std::optional<QString> label = family.label(language, key))
        return label;
    return trendLabel(language, key);
}

// Plain codes are tried before the numbered forms. MACD_PROFILE_3 has no row, matches the first
// expression and reads "MACD Profile 3" in English. The expressions demand digits up to the end,
// so HIGHER_TIMEFRAME_4H gets no label.
std::optional<QString> evidenceSourceLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(evidenceSourceEntries());
    static const QRegularExpression profile(u"^MACD_PROFILE_([0-9]+)$"_s);
    static const QRegularExpression higher(u"^HIGHER_TIMEFRAME_([0-9]+)$"_s);
    // Keeps the template rows from being returned with their {n} unfilled, should a caller pass a
    // key that was not put in upper case.
    if (key.endsWith(u"_n"_s))
        return std::nullopt;
    if (std::optional<QString> label = family.label(language, key))
        return label;
    if (const QRegularExpressionMatch m = profile.match(key); m.hasMatch())
        return numbered(language, family, u"MACD_PROFILE_n", m.captured(1));
    if (const QRegularExpressionMatch m = higher.match(key); m.hasMatch())
        return numbered(language, family, u"HIGHER_TIMEFRAME_n", m.captured(1));
    return std::nullopt;
}

std::optional<QString> riskContextLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(riskContextEntries());
    return family.label(language, key);
}

// The expressions capture the side and the number. SELL_COUNTDOWN_11 gives SELL and 11, the row
// SELL_COUNTDOWN_n is looked up, and English reads "Sell Countdown 11". One expression covers the
// buy and the sell row, so both must keep the same ending.
std::optional<QString> tdContextLabel(const AppLocalizations &language, const QString &key)
{
    static const Family family(tdContextEntries());
    static const QRegularExpression countdown(u"^(BUY|SELL)_COUNTDOWN_([0-9]+)$"_s);
    static const QRegularExpression setup(u"^(BUY|SELL)_SETUP_([0-9]+)$"_s);
    // The numbered rows' own keys are templates, not codes.
    if (key.endsWith(u"_n"_s))
        return std::nullopt;
    if (std::optional<QString> label = family.label(language, key))
        return label;
    if (const QRegularExpressionMatch m = countdown.match(key); m.hasMatch())
        return numbered(language, family, QString(m.captured(1) + u"_COUNTDOWN_n"_s), m.captured(2));
    if (const QRegularExpressionMatch m = setup.match(key); m.hasMatch())
        return numbered(language, family, QString(m.captured(1) + u"_SETUP_n"_s), m.captured(2));
    return std::nullopt;
}

// Takes the text instead of the key, because the key form would turn the blanks of the sentence
// into underscores. It does not trim; localizeTableCell has done so.
std::optional<QString> collapseActionLabel(const AppLocalizations &language, const QString &text)
{
    static const CatalogueIndex actions(collapseActionEntries());
    static const QRegularExpression whiteSpace(u"\\s+"_s);
    QString form = text.toLower();
    form.replace(whiteSpace, u" "_s);
    if (const LocalizedText *label = actions.text(form))
        return label->in(language);
    return std::nullopt;
}

std::optional<QString> localizeTableCell(const AppLocalizations &language, const std::optional<QString> &tableName,
                                         const QString &columnName, const QVariant &value)
{
    const QString table = tableName ? tableName->trimmed().toLower() : QString();
    if (table.isEmpty())
        return std::nullopt;
    const QString column = columnName.trimmed().toLower();
    const QString text = valueText(value).trimmed();

    // Has to come before the check for empty text, which would otherwise return no label. Only
    // these three columns read a missing value as not set; in other cells an empty value stays
    // untranslated.
    if (table == u"macd_states"_s && isOneOf(column, {u"setup", u"direction", u"reason"})
        && (isNoneValue(value) || text.isEmpty()))
        return words::kNotSet.in(language);
    if (text.isEmpty())
        return std::nullopt;
    const QString key = normalizeCodeKey(text);

    if (table == u"strategy_htf_states"_s) {
        if (column == u"details"_s)
            return htfAlignmentText(language, text);
    } else if (table == u"strategy_states"_s) {
        if (column == u"status"_s || column == u"direction"_s)
            return strategySignalLabel(language, key);
    } else if (table == u"strategy_trades"_s) {
        if (column == u"exit_reason"_s)
            return strategyExitReasonLabel(language, key);
    } else if (table == u"market_collapse_states"_s) {
        if (column == u"status"_s)
            return collapseStatusLabel(language, key);
        if (column == u"action"_s)
            return collapseActionLabel(language, text);
        if (column == u"reason"_s)
            return collapseReasonText(language, text);
    } else if (table == u"reversal_states"_s) {
        if (column == u"type"_s)
            return key == u"REVERAL"_s || key == u"REVERSAL"_s ? std::optional(words::kReversal.in(language))
                                                              : std::nullopt;
        if (column == u"signal"_s)
            return strategySignalLabel(language, key);
        if (column == u"opp_items"_s)
            return reversalItemsText(language, text);
    } else if (table == u"trend_states"_s) {
        if (column == u"trend"_s || column == u"previous_trend"_s)
            return trendLabel(language, key);
        if (column == u"intraday_trend"_s)
            return intradayTrendLabel(language, key);
        if (column == u"intraday_direction"_s)
            return strategySignalLabel(language, key);
        if (column == u"reason"_s)
            return trendReasonText(language, text);
        if (column == u"intraday_reason"_s)
            return macdAlignmentText(language, text);
    } else if (table == u"trend_statuses"_s) {
        if (column == u"status"_s || column == u"notified_status"_s)
            return trendStatusLabel(language, key);
        if (column == u"trend"_s || column == u"notified_trend"_s)
            return trendLabel(language, key);
        if (isOneOf(column, {u"intraday_status", u"intraday_trend", u"notified_intraday_status",
                             u"notified_intraday_trend"})) {
            // WAIT is a row of the status family, not of the intraday one, so it is answered here.
            if (key == u"WAIT"_s)
                return words::kWait.in(language);
            return intradayTrendLabel(language, key);
        }
        // This column can hold either an alignment sentence or a signal code. The sentence is
        // tried first, and only when the text is not one does the code lookup decide.
        if (column == u"intraday_direction"_s) {
            if (std::optional<QString> alignment = macdAlignmentText(language, text))
                return alignment;
            return strategySignalLabel(language, key);
        }
        if (column == u"notified_intraday_direction"_s)
            return strategySignalLabel(language, key);
        if (column == u"intraday_reason"_s)
            return macdAlignmentText(language, text);
    } else if (table == u"market_confirmation_summary"_s) {
        if (column == u"td_context"_s)
            return tdContextLabel(language, key);
        if (column == u"risk_context"_s)
            return riskContextLabel(language, key);
        if (column == u"evidence_source"_s)
            return evidenceSourceLabel(language, key);
    }

    // Columns not handled here, such as role, go on to the check below, which macd_states shares
    // with three other tables.
    if (table == u"macd_states"_s) {
        if (column == u"preset_key"_s || column == u"preset_name"_s)
            return macdPresetLabel(language, key);
        if (column == u"tag"_s)
            return macdTagLabel(language, key);
        if (column == u"action"_s)
            return macdActionLabel(language, key);
        // Only these three codes count; the strategy family is not asked, so NONE or BUY gets no
        // label in this column. NULL is the stored word, since a missing value was answered above.
        if (column == u"direction"_s) {
            if (key == u"LONG"_s)
                return words::kLong.in(language);
            if (key == u"SHORT"_s)
                return words::kShort.in(language);
            if (key == u"NULL"_s)
                return words::kNotSet.in(language);
            return std::nullopt;
        }
        if (column == u"reason"_s) {
            if (key == u"NULL"_s)
                return words::kNotSet.in(language);
            return macdReasonText(language, text);
        }
        if (column == u"source"_s)
            return macdSourceLabel(language, key);
        // Needs no NULL check of its own, because that family has a row for it.
        if (column == u"setup"_s)
            return macdSetupLabel(language, key);
    }
    if (column == u"role"_s
        && isOneOf(table, {u"trend_macd_states", u"profile_macd_states", u"personal_macd_states", u"macd_states"}))
        return macdRoleLabel(language, key);
    return std::nullopt;
}

} // namespace vantorel
