/*
 * Turns one loosely typed response into the rows, choices, texts and colours that the panel and
 * its cards show. The functions keep no state and take what they need as arguments, apart from the
 * theme, which is read from the application. Missing or wrongly typed JSON ends in a default or an
 * empty result, not an error. Coins are compared in canonical pair form throughout, and direction
 * codes as plain text.
 */
#include "panels/evidence/sources/source_agreement_rules.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>

#include "foundation/settings/theme_apply.h"
#include "foundation/values/symbol_helpers.h"
#include "foundation/values/value_readers.h"
#include "foundation/values/value_text.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/sources/source_agreement_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QString kAll = u"ALL"_s;

// Values that are not strings are turned into text too, so codes can be compared without checking
// their type first.
QString textOf(const QJsonValue &value)
{
    return value.isString() ? value.toString() : valueText(value.toVariant());
}

bool isChinese(const AppLocalizations &l)
{
    return l.language() == AppLanguage::SimplifiedChinese || l.language() == AppLanguage::TraditionalChinese;
}
} // namespace

QList<QJsonObject> sourceAgreementRows(const std::optional<QJsonObject> &response)
{
    QList<QJsonObject> rows;
    if (!response)
        return rows;
    const QJsonValue data = response->value(u"data"_s);
    if (!data.isArray())
        return rows;
    // Entries that are not objects are skipped, so a row's index counts the kept rows: [object, 5,
    // object] gives rows 0 and 1. Indexes from sourceAgreementShownRows() refer to this list.
    for (const QJsonValue &entry : data.toArray()) {
        if (entry.isObject())
            rows.append(entry.toObject());
    }
    return rows;
}

QString sourceAgreementPair(const QJsonObject &row)
{
    const QString symbol = textOf(row.value(u"symbol"_s));
    if (symbol.isEmpty())
        return {};
    // A symbol that has no canonical pair gives the same empty text as a missing one, and callers
    // treat the two alike.
    return canonicalPairSymbol(symbol).value_or(QString());
}

QStringList sourceAgreementSymbolChoices(const QList<QJsonObject> &rows, const QString &selected)
{
    QStringList choices;
    for (const QJsonObject &row : rows) {
        const QString pair = sourceAgreementPair(row);
        if (!pair.isEmpty() && !choices.contains(pair))
            choices.append(pair);
    }
    std::sort(choices.begin(), choices.end());
    // Added after sorting, so it comes last whatever its name: ETH/USDT and SOL/USDT with BTC/USDT
    // selected give ETH/USDT, SOL/USDT, BTC/USDT. Without it, the selector could not show a chosen
    // coin that the response lacks.
    if (selected != kAll && !choices.contains(selected))
        choices.append(selected);
    return choices;
}

// The selection must already be in canonical form: "BTC/USDT" finds a row whose symbol is
// "BTCUSDT", but "BTCUSDT" finds none.
QList<int> sourceAgreementShownRows(const QList<QJsonObject> &rows, const QString &selected)
{
    QList<int> shown;
    for (int i = 0; i < rows.size(); ++i) {
        if (selected == kAll || sourceAgreementPair(rows[i]) == selected)
            shown.append(i);
    }
    return shown;
}

QStringList evidenceSourceKeys(const std::optional<QJsonObject> &response)
{
    const QJsonValue sources = response ? response->value(u"sources"_s) : QJsonValue();
    QStringList keys;
    if (sources.isArray()) {
        for (const QJsonValue &entry : sources.toArray())
            keys.append(textOf(entry));
    }
    if (keys.isEmpty())
        return {u"trend_states"_s, u"scanner_signals"_s, u"macd_states"_s, u"reversal_states"_s};
    return keys;
}

// Offered values keep their order and are neither filtered nor sorted, so the segments appear as
// the response lists them.
QList<int> sourceAgreementWindowChoices(const std::optional<QJsonObject> &response)
{
    const QJsonValue choices = response ? response->value(u"window_choices"_s) : QJsonValue();
    QList<int> windows;
    if (choices.isArray()) {
        for (const QJsonValue &entry : choices.toArray())
            windows.append(int(asIntOrZero(entry.toVariant())));
    }
    return windows.isEmpty() ? QList<int>{1, 6, 24} : windows;
}

QStringList sourceAgreementSortChoices(const std::optional<QJsonObject> &response)
{
    const QJsonValue choices = response ? response->value(u"sort_choices"_s) : QJsonValue();
    QStringList sorts;
    if (choices.isArray()) {
        for (const QJsonValue &entry : choices.toArray())
            sorts.append(textOf(entry));
    }
    return sorts.isEmpty() ? QStringList{u"conflicts"_s, u"agreement"_s, u"symbol"_s} : sorts;
}

int shownSourceAgreementWindow(int windowHours, const QList<int> &choices)
{
    // The empty check keeps first() from being called on an empty list, which Qt does not allow.
    // 12 with 1, 6 and 24 offered gives 1; with nothing offered it stays 12.
    return choices.contains(windowHours) || choices.isEmpty() ? windowHours : choices.first();
}

QString shownSourceAgreementSort(const QString &sort, const QStringList &choices)
{
    return choices.contains(sort) || choices.isEmpty() ? sort : choices.first();
}

QString sourceAgreementSummaryLine(const AppLocalizations &l, const QString &selected, const QString &sort,
                                   int windowHours)
{
    return (selected == kAll ? sourceText::everyCoin(l) : selected) + u" · "_s + sourceText::sortLabel(l, sort)
           + u" · "_s + QString::number(windowHours) + u'h';
}

// A sources value that is not an object, a missing key and a null all give the same code, so a
// tile needs no separate case for them.
QString sourceDirection(const QJsonObject &row, const QString &key)
{
    const QJsonValue sources = row.value(u"sources"_s);
    if (!sources.isObject())
        return u"NO_DATA"_s;
    const QJsonValue value = sources.toObject().value(key);
    if (value.isUndefined() || value.isNull())
        return u"NO_DATA"_s;
    return textOf(value);
}

// Counts over the whole map, including sources that are not among the keys shown as tiles.
int countSourcesInDirection(const QJsonObject &sources, const QString &code)
{
    int count = 0;
    for (const QJsonValue &value : sources)
        count += textOf(value) == code;
    return count;
}

QString consensusOf(const QJsonObject &row)
{
    const QJsonValue value = row.value(u"consensus"_s);
    return value.isUndefined() || value.isNull() ? u"NO_DATA"_s : textOf(value);
}

// LONG against SHORT contradicts; NEUTRAL against LONG, or LONG against SPLIT, does not.
bool contradictsConsensus(const QString &direction, const QString &consensus)
{
    const bool directional = direction == u"LONG" || direction == u"SHORT";
    const bool sided = consensus == u"LONG" || consensus == u"SHORT";
    return directional && sided && direction != consensus;
}

QColor sourceDirectionColor(const QString &code, const MarketColors &colors)
{
    const QColor green(76, 175, 80);
    const QColor red(255, 82, 82);
    // Both colours are handed over and MarketColors picks one, so the code does not fix which of
    // them means rising.
    if (code == u"LONG")
        return colors.risingColor(green, red);
    if (code == u"SHORT")
        return colors.fallingColor(green, red);
    const ThemeTokens &theme = appliedTheme();
    // Codes other than NEUTRAL, NO_DATA among them, share the fainter choice. A theme that leaves
    // the colour unset falls back to the text colour, so the tile still gets a colour.
    const QColor chosen = code == u"NEUTRAL" ? theme.outline : theme.outlineVariant;
    return chosen.isValid() ? chosen : theme.onSurface;
}

QColor contradictionColor()
{
    return {255, 171, 64};
}

SourceAgreementSummary sourceAgreementSummary(const AppLocalizations &l, const QJsonObject &row, int sourceCount)
{
    SourceAgreementSummary out;
    const QString consensus = consensusOf(row);
    // A split has no side to agree with, so both sides are counted and the against part stays
    // unset. LONG, LONG, SHORT gives 2 and 1.
    if (consensus == u"SPLIT") {
        const QJsonObject sources = row.value(u"sources"_s).toObject();
        out.text = QString::number(countSourcesInDirection(sources, u"LONG"_s)) + sourceText::afterLong(l)
                   + QString::number(countSourcesInDirection(sources, u"SHORT"_s)) + sourceText::afterShort(l);
        return out;
    }
    const QString agree = QString::number(asIntOrZero(row.value(u"agree"_s).toVariant()));
    const QString total = QString::number(sourceCount);
    // Chinese names the total first: 3 agreeing of 4 puts 4 before 3 there and 3 before 4
    // elsewhere. The total is the caller's source count, not the size of the row's map.
    out.text = isChinese(l) ? total + sourceText::agreementFirst(l) + agree + sourceText::agreementLast(l)
                            : agree + sourceText::agreementFirst(l) + total + sourceText::agreementLast(l);
    const qint64 disagree = asIntOrZero(row.value(u"disagree"_s).toVariant());
    // Zero leaves the optional unset, so the card can tell "nothing to show" from a text.
    if (disagree > 0)
        out.against = QString::number(disagree) + sourceText::afterAgainst(l);
    return out;
}

} // namespace vantorel
