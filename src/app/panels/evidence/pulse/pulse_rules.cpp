/*
 * Reads the scanner and MACD cells of a JSON response and works out what the heat map shows: tile
 * styles, tooltips, filtered coins and timeframes, and the ranked summary of each side.
 * buildPulseIndex makes one pass over the cells, and the later lookups and rankings work on
 * positions in its lists. A cell's side comes from the MACD profiles and its scanner side from the
 * alignment; the summary compares the two. The JSON helpers at the top turn absent values into
 * empty text, so a cell that lacks a key takes a fallback branch.
 */
#include "panels/evidence/pulse/pulse_rules.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include "foundation/values/value_text.h"
#include "foundation/values/value_readers.h"
#include "l10n/app_localizations.h"
#include "l10n/column_labels.h"
#include "l10n/column_value_labels.h"
#include "panels/evidence/evidence_values.h"
#include "panels/evidence/pulse/pulse_texts.h"
#include "panels/scanner/scanner_timeframes.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The green and red are passed as a pair to MarketColors, which picks the one for rising or
// falling; the other colours are used as they stand.
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xF4, 0x43, 0x36);
const QColor kBlueGrey(0x60, 0x7D, 0x8B);
const QColor kGrey(0x9E, 0x9E, 0x9E);
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kAmber(0xFF, 0xA0, 0x00);
const QColor kDarkAmber(0xFF, 0x8F, 0x00);

QString jsonText(const QJsonValue &value)
{
    return value.isString() ? value.toString() : valueText(value.toVariant());
}

QString textOf(const QJsonObject *cell, QLatin1StringView key)
{
    // Accepts a null cell, so callers can read a status before they check whether the cell exists.
    if (!cell)
        return {};
    const QJsonValue value = cell->value(key);
    return value.isUndefined() || value.isNull() ? QString() : jsonText(value);
}

QString upperOf(const QJsonObject *cell, QLatin1StringView key)
{
    return textOf(cell, key).toUpper();
}

// Numbers read as the lenient readers do, with the common JSON number taken directly.
qint64 intOf(const QJsonValue &value)
{
    // The cast drops the fraction, so 2.9 reads as 2.
    return value.isDouble() ? qint64(value.toDouble()) : asIntOrZero(value.toVariant());
}

double doubleOf(const QJsonValue &value)
{
    return value.isDouble() ? value.toDouble() : asDoubleOrZero(value.toVariant());
}

bool sameText(const QJsonObject &cell, QLatin1StringView key, QStringView upper)
{
    // A string is compared in place, without an upper-case copy. The text passed in must be upper
    // case already, because the other branch compares exactly.
    const QJsonValue value = cell.value(key);
    return value.isString() ? value.toString().compare(upper, Qt::CaseInsensitive) == 0
                            : upperOf(&cell, key) == upper;
}

QString roundedText(const QJsonValue &value)
{
    // Halves round away from zero: 72.5 gives 73 and -72.5 gives -73.
    return QString::number(qint64(std::round(asDoubleOrZero(value.toVariant()))));
}

} // namespace

QString pulseBaseSymbol(const QString &text)
{
    // "ABC/XYZ" gives "ABC", text without a slash comes back whole, and "/XYZ" gives an empty
    // base, which buildPulseIndex has to skip.
    const qsizetype slash = text.indexOf(u'/');
    return slash < 0 ? text : text.left(slash);
}

QString pulseBaseSymbol(const QVariant &value)
{
    return pulseBaseSymbol(value.isNull() || !value.isValid() ? QString() : value.toString());
}

int timeframeRank(const QString &timeframe)
{
    // The position in this list is the rank, 0 for "5m" up to 9 for "1d". The match is exact, and
    // text not listed ranks 10, after all of these.
    static const QStringList order{u"5m"_s, u"15m"_s, u"30m"_s, u"1h"_s, u"2h"_s,
                                   u"4h"_s, u"6h"_s,  u"8h"_s,  u"12h"_s, u"1d"_s};
    const qsizetype rank = order.indexOf(timeframe);
    return rank < 0 ? 10 : int(rank);
}

QStringList toTextList(const QJsonValue &value)
{
    QStringList out;
    if (!value.isArray())
        return out;
    for (const QJsonValue &entry : value.toArray()) {
        const QString text = entry.isNull() ? QString() : jsonText(entry);
        // Nulls and empty texts are dropped, while order and duplicates stay. Because no empty
        // entry gets in, an empty timeframe is never found among the timeframes read this way.
        if (!text.isEmpty())
            out.append(text);
    }
    return out;
}

PulseCellStyle pulseCellStyle(const AppLocalizations &l, const QJsonObject *cell, const MarketColors &colors)
{
    const QString status = upperOf(cell, "source_status"_L1);
    const QString alignment = upperOf(cell, "alignment"_L1);
    // The source status is judged before the alignment, so a stale cell that still says
    // BULLISH_ALIGNED shows as stale and not as a bullish reading.
    if (!cell || status == u"MISSING_SCANNER")
        return {kBlueGrey, PulseIcon::CloudOff, pulseText::missing(l)};
    if (status == u"STALE")
        return {kAmber, PulseIcon::Clock, pulseText::stale(l)};
    if (status == u"SCANNER_ONLY" || status == u"INCOMPLETE")
        return {kDarkAmber, PulseIcon::Hourglass, pulseText::incomplete(l)};
    // From here the first match wins: an alignment holding both BULL and DIVERGENCE is styled
    // bullish, although passesPulseAlignment also lets it through the CONFLICT filter.
    if (alignment.contains(u"BULL"))
        return {colors.risingColor(kGreen, kRed), PulseIcon::TrendUp, pulseText::bullish(l)};
    if (alignment.contains(u"BEAR"))
        return {colors.fallingColor(kGreen, kRed), PulseIcon::TrendDown, pulseText::bearish(l)};
    if (alignment.contains(u"CONFLICT") || alignment.contains(u"DIVERGENCE"))
        return {kOrange, PulseIcon::Warning, pulseText::conflict(l)};
    if (alignment.contains(u"MIXED")) {
        const QString direction = upperOf(cell, "macd_direction"_L1);
        // The arrow is added to the label after a space, and only for these two exact directions;
        // any other leaves the plain word.
        const QString arrow = direction == u"BULLISH" ? u" ▲"_s : direction == u"BEARISH" ? u" ▼"_s : QString();
        return {kBlueGrey, PulseIcon::Split, pulseText::mixed(l) + arrow};
    }
    // Whatever matched nothing above lands here, including an empty alignment.
    return {kGrey, PulseIcon::MinusCircle, pulseText::neutral(l)};
}

bool passesPulseAlignment(const QJsonObject *cell, const QString &filter)
{
    // Tested before the cell is read, so under ALL even a null cell passes.
    if (filter == u"ALL")
        return true;
    // A null cell reads as an empty status and fails here, as do stale and incomplete cells
    // whatever their alignment.
    if (upperOf(cell, "source_status"_L1) != u"COMPLETE")
        return false;
    const QString a = upperOf(cell, "alignment"_L1);
    if (filter == u"BULLISH")
        return a.contains(u"BULL");
    if (filter == u"BEARISH")
        return a.contains(u"BEAR");
    // An exact match, unlike the others: a cell with an empty alignment is styled neutral but does
    // not pass this filter.
    if (filter == u"NEUTRAL")
        return a == u"NEUTRAL";
    if (filter == u"MIXED")
        return a.contains(u"MIXED");
    if (filter == u"CONFLICT")
        return a.contains(u"CONFLICT") || a.contains(u"DIVERGENCE");
    // A filter with no branch above lets every COMPLETE cell through.
    return true;
}

QString pulseDirectionWord(const AppLocalizations &l, const QVariant &value)
{
    const QString text = value.isValid() && !value.isNull() ? value.toString().toUpper() : QString();
    if (text.contains(u"BULL"))
        return pulseText::bullish(l);
    if (text.contains(u"BEAR"))
        return pulseText::bearish(l);
    return pulseText::neutral(l);
}

QString pulseHistogramText(double value)
{
    // Zero has to leave first, because its logarithm is minus infinity and would give no usable
    // number of decimals.
    if (value == 0)
        return u"0"_s;
    if (std::abs(value) >= 1)
        return QString::number(value, 'f', 3);
    // Keeps three significant digits below 1. For 0.0123 the logarithm is about -1.91, its floor
    // -2, so 4 decimals print "0.0123"; 0.5 has floor -1 and prints "0.500".
    const int decimals = 2 - int(std::floor(std::log10(std::abs(value))));
    return QString::number(value, 'f', decimals);
}

QList<QJsonObject> pulseProfileDetails(const QJsonObject &cell, const QStringList &profiles)
{
    QJsonValue details = cell.value("profile_details"_L1);
    // The details may come as an array or as a string holding one. Text that doesn't parse to an
    // array becomes null, which adds no entries, so only the placeholders below remain.
    if (details.isString() && !details.toString().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument decoded = QJsonDocument::fromJson(details.toString().toUtf8(), &error);
        details = error.error == QJsonParseError::NoError && decoded.isArray() ? QJsonValue(decoded.array()) : QJsonValue();
    }
    QList<QJsonObject> out;
    if (details.isArray()) {
        for (const QJsonValue &entry : details.toArray()) {
            if (entry.isObject())
                out.append(entry.toObject());
        }
    }
    const auto nameOf = [](const QJsonObject &entry) { return textOf(&entry, "macd_profile"_L1); };
    for (const QString &name : profiles) {
        // Each requested profile without an entry gets a placeholder, so the tooltip reports it as
        // missing instead of leaving its line out.
        if (std::none_of(out.cbegin(), out.cend(), [&](const QJsonObject &entry) { return nameOf(entry) == name; }))
            out.append(QJsonObject{{u"macd_profile"_s, name}, {u"source_status"_s, u"MISSING"_s}});
    }
    // Profiles not in the list share the position just past its end. With profiles P2, P1 and
    // entries P9, P1 the result is P2 (placeholder), P1, P9.
    const auto position = [&](const QJsonObject &entry) {
        const qsizetype at = profiles.indexOf(nameOf(entry));
        return at < 0 ? profiles.size() : at;
    };
    // Unlisted profiles are ordered among themselves by name. The sort is stable, so entries with
    // the same name keep their incoming order.
    std::stable_sort(out.begin(), out.end(), [&](const QJsonObject &a, const QJsonObject &b) {
        const qsizetype pa = position(a), pb = position(b);
        return pa != pb ? pa < pb : nameOf(a) < nameOf(b);
    });
    return out;
}

QString pulseTileTooltip(const AppLocalizations &l, const QString &base, const QString &timeframe,
                         const QJsonObject *cell, const QStringList &profiles, const MarketColors &colors)
{
    const PulseCellStyle style = pulseCellStyle(l, cell, colors);
    QStringList lines{base + u' ' + timeframe, pulseText::sourceStatus(l) + u": "_s + style.label};
    // Without a cell the tooltip ends after the title and the status line; everything below
    // dereferences the cell.
    if (!cell)
        return lines.join(u'\n');
    lines.append(pulseText::alignmentScore(l) + u": "_s + roundedText(cell->value("alignment_score"_L1)));
    lines.append(pulseText::scannerScore(l) + u": "_s + roundedText(cell->value("confidence_score"_L1)));
    const QString technical = upperOf(cell, "technical_status"_L1);
    const QString status = technical == u"ALIGNED"    ? pulseText::aligned(l)
                           : technical == u"CONFLICT" ? pulseText::conflict(l)
                           : technical == u"WATCH"    ? pulseText::watchOnly(l)
                                                      : pulseText::neutral(l);
    lines.append(u"KDJ/BBI: "_s + status + u" ("_s
                 + pulseDirectionWord(l, cell->value("technical_direction"_L1).toVariant()) + u')');
    lines.append(columnLabel(l, u"kdj_tag"_s) + u": "_s + indicatorTagLabel(l, cell->value("kdj_tag"_L1).toVariant()));
    lines.append(columnLabel(l, u"bbi_tag"_s) + u": "_s + indicatorTagLabel(l, cell->value("bbi_tag"_L1).toVariant()));
    const QString minutes = pulseText::minuteUnit(l);
    const QString scannerAt = textOf(cell, "scanner_signal_timestamp"_L1);
    // The age is printed only beside a timestamp, so a cell without one gets no line at all. The
    // MACD line below follows the same rule.
    if (!scannerAt.isEmpty())
        lines.append(pulseText::scanner(l) + u": "_s + shortTimestampLabel(scannerAt) + u" ("_s
                     + QString::number(asIntOrZero(cell->value("scanner_age_minutes"_L1).toVariant())) + minutes + u')');
    const QString macdAt = textOf(cell, "macd_signal_timestamp"_L1);
    if (!macdAt.isEmpty())
        lines.append(u"MACD: "_s + shortTimestampLabel(macdAt) + u" ("_s
                     + QString::number(asIntOrZero(cell->value("macd_age_minutes"_L1).toVariant())) + minutes + u')');
    for (const QJsonObject &detail : pulseProfileDetails(*cell, profiles)) {
        const QString detailStatus = upperOf(&detail, "source_status"_L1);
        QString reading;
        // Direction and histogram figures are shown for complete profiles only; a status that
        // matches no branch reads as incomplete.
        if (detailStatus == u"COMPLETE")
            reading = pulseDirectionWord(l, detail.value("direction"_L1).toVariant()) + u"  H "_s
                      + pulseHistogramText(asDoubleOrZero(detail.value("histogram"_L1).toVariant())) + u"  Δ "_s
                      + pulseHistogramText(asDoubleOrZero(detail.value("histogram_delta"_L1).toVariant()));
        else if (detailStatus == u"STALE")
            reading = pulseText::stale(l);
        else if (detailStatus == u"MISSING" || detailStatus == u"MISSING_SCANNER")
            reading = pulseText::missing(l);
        else
            reading = pulseText::incomplete(l);
        lines.append(textOf(&detail, "macd_profile"_L1) + u": "_s + reading);
    }
    return lines.join(u'\n');
}

QString pulseAlignmentName(const AppLocalizations &l, const QString &filter)
{
    if (filter == u"ALL")
        return pulseText::all(l);
    if (filter == u"BULLISH")
        return pulseText::bullish(l);
    if (filter == u"BEARISH")
        return pulseText::bearish(l);
    if (filter == u"NEUTRAL")
        return pulseText::neutral(l);
    return filter;
}

const QJsonObject *PulseIndex::cell(const QString &base, const QString &timeframe) const
{
    const auto coin = coinSlots.constFind(base);
    const qsizetype column = seenTimeframes.indexOf(timeframe);
    // Rows differ in length: each reaches only as far as the last column its coin has used, so a
    // known timeframe can still lie beyond the row.
    if (coin == coinSlots.cend() || column < 0 || column >= lastCells[*coin].size())
        return nullptr;
    const int at = lastCells[*coin][column];
    // -1 marks a column this coin has no cell for. The pointer leads into the index's own list, so
    // it is valid only while the index lives and its cells don't change.
    return at < 0 ? nullptr : &cells[at];
}

PulseIndex buildPulseIndex(const std::optional<QJsonObject> &response)
{
    PulseIndex index;
    if (!response)
        return index;
    const QJsonValue list = response->value("combined_heatmap"_L1);
    index.seenTimeframes = toTextList(response->value("timeframes"_L1));
    // Positions in this list become the columns of lastCells, so it may grow at the end but must
    // not be reordered once cells are placed. The sorted list is a separate copy made at the end.
    index.seenTimeframes.removeDuplicates();
    index.profiles = toTextList(response->value("macd_profiles"_L1));
    if (list.isArray()) {
        const QJsonArray array = list.toArray();
        index.cells.reserve(array.size());
        for (const QJsonValue &entry : array) {
            if (entry.isObject())
                index.cells.append(entry.toObject());
        }
    }
    index.facts.reserve(index.cells.size());
    // Cells come coin by coin: the previous coin, timeframe and symbol spare most hash lookups.
    QString previousBaseSymbol;
    int coin = -1;
    QString previousTimeframe;
    qsizetype column = -1;
    QString previousSymbol;
    int group = -1;
    QHash<QString, int> groupOf;
    for (int i = 0; i < index.cells.size(); ++i) {
        const QJsonObject &cell = index.cells[i];
        // One entry is added per cell, with or without a side, so facts[i] always describes
        // cells[i] and one position serves both lists.
        PulseCellFacts &facts = index.facts.emplace_back();
        facts.symbol = textOf(&cell, "symbol"_L1);
        facts.timeframe = textOf(&cell, "timeframe"_L1);
        const QString &symbol = facts.symbol;
        const QString &timeframe = facts.timeframe;
        if (timeframe != previousTimeframe || column < 0) {
            column = index.seenTimeframes.indexOf(timeframe);
            // A timeframe the response didn't announce gets the next free column. An empty one
            // stays at -1, and the cell is then left out of the rows.
            if (column < 0 && !timeframe.isEmpty()) {
                column = index.seenTimeframes.size();
                index.seenTimeframes.append(timeframe);
            }
            previousTimeframe = timeframe;
        }
        facts.side = pulseCellSide(cell, index.profiles.size());
        // Cells without a side keep the default facts, since the summaries read these fields from
        // sided cells only.
        if (facts.side) {
            // Each key read once: the readings of a JSON object are costly.
            facts.scannerSide = pulseScannerSide(cell);
            const QJsonValue delta = cell.value("macd_histogram_delta"_L1);
            facts.strengtheningBullish = delta.isDouble() && delta.toDouble() > 0;
            facts.strengtheningBearish = delta.isDouble() && delta.toDouble() < 0;
            facts.score = doubleOf(cell.value("alignment_score"_L1));
            if (!symbol.isEmpty()) {
                // Groups go by the full symbol, while coin slots go by the base: "ABC/XYZ" and
                // "ABC/QRS" share a slot but are ranked apart. This needs its own previous symbol,
                // because cells without a side never get here.
                if (symbol != previousSymbol || group < 0) {
                    const auto found = groupOf.constFind(symbol);
                    if (found == groupOf.cend()) {
                        group = int(index.sidedGroups.size());
                        groupOf.insert(symbol, group);
                        index.sidedGroups.append(QList<int>());
                    } else {
                        group = *found;
                    }
                    previousSymbol = symbol;
                }
                index.sidedGroups[group].append(i);
            }
        }
        // Leaving only now means a cell without a symbol has still added its timeframe to the
        // columns.
        if (symbol.isEmpty())
            continue;
        if (symbol != previousBaseSymbol || coin < 0) {
            const QString base = pulseBaseSymbol(symbol);
            // Leaves before previousBaseSymbol changes, so that symbol and the coin slot keep
            // belonging together for the next cell.
            if (base.isEmpty())
                continue;
            previousBaseSymbol = symbol;
            const auto found = index.coinSlots.constFind(base);
            if (found == index.coinSlots.cend()) {
                coin = int(index.lastCells.size());
                index.coinSlots.insert(base, coin);
                // The first symbol seen for a base becomes its name; later ones with the same base
                // only reuse the slot.
                index.names.insert(base, symbol);
                index.lastCells.append(QList<int>());
            } else {
                coin = *found;
            }
        }
        if (column < 0)
            continue;
        QList<int> &row = index.lastCells[coin];
        // New places are filled with -1. A row of length 1 that receives column 3 grows to 4, and
        // columns 1 and 2 stay marked as having no cell.
        if (row.size() <= column)
            row.resize(column + 1, -1);
        // When a coin has several cells for one timeframe the last one is shown, though the
        // earlier ones stay in sidedGroups and still count in the summary.
        row[column] = i;
    }
    index.coins = index.names.keys();
    std::sort(index.coins.begin(), index.coins.end());
    index.timeframes = sortTimeframes(index.seenTimeframes);
    return index;
}

QStringList pulseShownCoins(const PulseIndex &index, const QString &filter)
{
    if (filter == u"ALL")
        return index.coins;
    QStringList out;
    for (const QString &coin : index.coins) {
        // One passing timeframe is enough to keep the coin; pulseShownTimeframes then narrows down
        // its tiles.
        if (std::any_of(index.timeframes.cbegin(), index.timeframes.cend(), [&](const QString &timeframe) {
                const QJsonObject *cell = index.cell(coin, timeframe);
                return cell && passesPulseAlignment(cell, filter);
            }))
            out.append(coin);
    }
    return out;
}

QStringList pulseShownTimeframes(const PulseIndex &index, const QString &base, const QString &filter)
{
    // Under ALL the timeframes without a cell for this coin are included too. Other filters drop
    // them, since a null cell fails there.
    if (filter == u"ALL")
        return index.timeframes;
    QStringList out;
    for (const QString &timeframe : index.timeframes) {
        if (passesPulseAlignment(index.cell(base, timeframe), filter))
            out.append(timeframe);
    }
    return out;
}

std::optional<QString> pulseCellSide(const QJsonObject &cell, qsizetype profileCount)
{
    // Without this a cell with 0 bullish profiles would equal a count of 0 and pass as bullish.
    if (profileCount == 0)
        return std::nullopt;
    // A side needs all profiles to agree: with 3 profiles, 3 bullish give BULLISH, but 2 bullish
    // and 1 bearish give no side.
    if (intOf(cell.value("bullish_profiles"_L1)) == profileCount)
        return u"BULLISH"_s;
    if (intOf(cell.value("bearish_profiles"_L1)) == profileCount)
        return u"BEARISH"_s;
    return std::nullopt;
}

std::optional<QString> pulseScannerSide(const QJsonObject &cell)
{
    if (!sameText(cell, "source_status"_L1, u"COMPLETE"))
        return std::nullopt;
    const QJsonValue value = cell.value("alignment"_L1);
    const QString alignment = value.isString() ? value.toString() : upperOf(&cell, "alignment"_L1);
    // Only the two full names count, so an alignment that merely contains BULL is styled bullish
    // but doesn't confirm a side.
    if (alignment.compare(u"BULLISH_ALIGNED", Qt::CaseInsensitive) == 0)
        return u"BULLISH"_s;
    if (alignment.compare(u"BEARISH_ALIGNED", Qt::CaseInsensitive) == 0)
        return u"BEARISH"_s;
    return std::nullopt;
}

bool isStrengthening(const QJsonObject &cell, const QString &side)
{
    // Strengthening means the histogram moves towards the side: above zero for bullish, below zero
    // for bearish. A delta sent as text counts as neither. buildPulseIndex applies the same test
    // inline, so change both together.
    const QJsonValue delta = cell.value("macd_histogram_delta"_L1);
    if (!delta.isDouble())
        return false;
    return side == u"BULLISH" ? delta.toDouble() > 0 : side == u"BEARISH" && delta.toDouble() < 0;
}

namespace {
// The entry of one coin's facts on the side, or none when the coin belongs to the other side.
std::optional<PulseSummaryEntry> summaryEntryOf(const QList<const PulseCellFacts *> &cells, const QString &side)
{
    const QString other = side == u"BULLISH" ? u"BEARISH"_s : u"BULLISH"_s;
    const bool bullish = side == u"BULLISH";
    QList<const PulseCellFacts *> mine;
    QList<const PulseCellFacts *> confirmed;
    int opposite = 0;
    int oppositeConfirmed = 0;
    for (const PulseCellFacts *cell : cells) {
        // Cells with no side fall through both branches and count neither for nor against.
        if (cell->side == side) {
            mine.append(cell);
            if (cell->scannerSide == side)
                confirmed.append(cell);
        } else if (cell->side == other) {
            ++opposite;
            oppositeConfirmed += cell->scannerSide == other;
        }
    }
    if (mine.isEmpty())
        return std::nullopt;
    // The side with more cells keeps the coin, and confirmed cells decide a tie. With 2 against 2
    // cells and 1 against 2 confirmed there is no entry; with 1 against 1 the coin gets an entry
    // on both sides.
    if (mine.size() != opposite ? mine.size() < opposite : confirmed.size() < oppositeConfirmed)
        return std::nullopt;
    PulseSummaryEntry entry;
    entry.symbol = mine.first()->symbol;
    QStringList timeframes;
    for (const PulseCellFacts *cell : mine) {
        timeframes.append(cell->timeframe);
        entry.strengthening += bullish ? cell->strengtheningBullish : cell->strengtheningBearish;
    }
    entry.timeframes = sortTimeframes(timeframes);
    for (const PulseCellFacts *cell : confirmed) {
        // Repeated timeframes are listed once here, because comparePulseEntries ranks by the
        // length of this list.
        if (!entry.scannerTimeframes.contains(cell->timeframe))
            entry.scannerTimeframes.append(cell->timeframe);
        entry.bestScore = std::max(entry.bestScore, cell->score);
    }
    entry.opposing = opposite;
    return entry;
}

PulseCellFacts factsOf(const QJsonObject &cell, qsizetype profileCount)
{
    // Gathers the facts straight from a cell for callers without an index. Unlike buildPulseIndex
    // it fills every field even when the cell has no side, which doesn't alter the summary.
    PulseCellFacts facts{.symbol = textOf(&cell, "symbol"_L1), .timeframe = textOf(&cell, "timeframe"_L1)};
    facts.side = pulseCellSide(cell, profileCount);
    facts.scannerSide = pulseScannerSide(cell);
    facts.strengtheningBullish = isStrengthening(cell, u"BULLISH"_s);
    facts.strengtheningBearish = isStrengthening(cell, u"BEARISH"_s);
    facts.score = asDoubleOrZero(cell.value("alignment_score"_L1).toVariant());
    return facts;
}
} // namespace

std::optional<PulseSummaryEntry> pulseSummaryEntry(const QList<const QJsonObject *> &cells, const QString &side,
                                                   qsizetype profileCount)
{
    QList<PulseCellFacts> facts;
    facts.reserve(cells.size());
    // The cells are dereferenced unchecked, so the list must hold no null pointers.
    for (const QJsonObject *cell : cells)
        facts.append(factsOf(*cell, profileCount));
    QList<const PulseCellFacts *> pointers;
    // Pointers are taken in a second loop, once the facts no longer grow, since growth could move
    // them. The entry returned holds its own values and may outlive both lists.
    for (const PulseCellFacts &fact : facts)
        pointers.append(&fact);
    return summaryEntryOf(pointers, side);
}

bool comparePulseEntries(const PulseSummaryEntry &a, const PulseSummaryEntry &b)
{
    // Scanner confirmation outweighs everything after it: 2 confirmed timeframes beat 1, even if
    // the other entry has more timeframes in total. The symbol comes last and gives full ties a
    // fixed alphabetical order.
    if (a.scannerTimeframes.size() != b.scannerTimeframes.size())
        return a.scannerTimeframes.size() > b.scannerTimeframes.size();
    if (a.timeframes.size() != b.timeframes.size())
        return a.timeframes.size() > b.timeframes.size();
    if (a.strengthening != b.strengthening)
        return a.strengthening > b.strengthening;
    if (a.bestScore != b.bestScore)
        return a.bestScore > b.bestScore;
    return a.symbol < b.symbol;
}

QList<PulseSummaryEntry> rankPulseSide(const PulseIndex &index, const QString &side, int limit)
{
    QList<PulseSummaryEntry> entries;
    QList<const PulseCellFacts *> cells;
    for (const QList<int> &group : index.sidedGroups) {
        // The list is reused for each symbol and has to be emptied, or the cells of earlier
        // symbols would count towards this one.
        cells.clear();
        for (const int at : group)
            cells.append(&index.facts[at]);
        if (std::optional<PulseSummaryEntry> entry = summaryEntryOf(cells, side))
            entries.append(std::move(*entry));
    }
    std::sort(entries.begin(), entries.end(), comparePulseEntries);
    // Cut after sorting, so the best entries remain. A negative limit keeps them all, and 0 keeps
    // none.
    if (limit >= 0 && entries.size() > limit)
        entries.resize(limit);
    return entries;
}

} // namespace vantorel
