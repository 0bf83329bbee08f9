#include "panels/evidence/pulse/pulse_rules.h"

#include <algorithm>
#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>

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

QString textOf(const QJsonObject *cell, QStringView key)
{
    if (!cell)
        return {};
    const QJsonValue value = cell->value(key);
    return value.isUndefined() || value.isNull() ? QString() : jsonText(value);
}

QString upperOf(const QJsonObject *cell, QStringView key)
{
    return textOf(cell, key).toUpper();
}

QString roundedText(const QJsonValue &value)
{
    return QString::number(qint64(std::round(asDoubleOrZero(value.toVariant()))));
}

QString cellKey(const QString &base, const QString &timeframe)
{
    return base + u'\n' + timeframe;
}
} // namespace

QString pulseBaseSymbol(const QVariant &value)
{
    const QString text = value.isNull() || !value.isValid() ? QString() : value.toString();
    const qsizetype slash = text.indexOf(u'/');
    return slash < 0 ? text : text.left(slash);
}

int timeframeRank(const QString &timeframe)
{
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
        if (!text.isEmpty())
            out.append(text);
    }
    return out;
}

PulseCellStyle pulseCellStyle(const AppLocalizations &l, const QJsonObject *cell, const MarketColors &colors)
{
    const QString status = upperOf(cell, u"source_status");
    const QString alignment = upperOf(cell, u"alignment");
    if (!cell || status == u"MISSING_SCANNER")
        return {kBlueGrey, PulseIcon::CloudOff, pulseText::missing(l)};
    if (status == u"STALE")
        return {kAmber, PulseIcon::Clock, pulseText::stale(l)};
    if (status == u"SCANNER_ONLY" || status == u"INCOMPLETE")
        return {kDarkAmber, PulseIcon::Hourglass, pulseText::incomplete(l)};
    if (alignment.contains(u"BULL"))
        return {colors.risingColor(kGreen, kRed), PulseIcon::TrendUp, pulseText::bullish(l)};
    if (alignment.contains(u"BEAR"))
        return {colors.fallingColor(kGreen, kRed), PulseIcon::TrendDown, pulseText::bearish(l)};
    if (alignment.contains(u"CONFLICT") || alignment.contains(u"DIVERGENCE"))
        return {kOrange, PulseIcon::Warning, pulseText::conflict(l)};
    if (alignment.contains(u"MIXED")) {
        const QString direction = upperOf(cell, u"macd_direction");
        const QString arrow = direction == u"BULLISH" ? u" ▲"_s : direction == u"BEARISH" ? u" ▼"_s : QString();
        return {kBlueGrey, PulseIcon::Split, pulseText::mixed(l) + arrow};
    }
    return {kGrey, PulseIcon::MinusCircle, pulseText::neutral(l)};
}

bool passesPulseAlignment(const QJsonObject *cell, const QString &filter)
{
    if (filter == u"ALL")
        return true;
    if (upperOf(cell, u"source_status") != u"COMPLETE")
        return false;
    const QString a = upperOf(cell, u"alignment");
    if (filter == u"BULLISH")
        return a.contains(u"BULL");
    if (filter == u"BEARISH")
        return a.contains(u"BEAR");
    if (filter == u"NEUTRAL")
        return a == u"NEUTRAL";
    if (filter == u"MIXED")
        return a.contains(u"MIXED");
    if (filter == u"CONFLICT")
        return a.contains(u"CONFLICT") || a.contains(u"DIVERGENCE");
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
    if (value == 0)
        return u"0"_s;
    if (std::abs(value) >= 1)
        return QString::number(value, 'f', 3);
    const int decimals = 2 - int(std::floor(std::log10(std::abs(value))));
    return QString::number(value, 'f', decimals);
}

QList<QJsonObject> pulseProfileDetails(const QJsonObject &cell, const QStringList &profiles)
{
    QJsonValue details = cell.value(u"profile_details"_s);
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
    const auto nameOf = [](const QJsonObject &entry) { return textOf(&entry, u"macd_profile"); };
    for (const QString &name : profiles) {
        if (std::none_of(out.cbegin(), out.cend(), [&](const QJsonObject &entry) { return nameOf(entry) == name; }))
            out.append(QJsonObject{{u"macd_profile"_s, name}, {u"source_status"_s, u"MISSING"_s}});
    }
    const auto position = [&](const QJsonObject &entry) {
        const qsizetype at = profiles.indexOf(nameOf(entry));
        return at < 0 ? profiles.size() : at;
    };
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
    if (!cell)
        return lines.join(u'\n');
    lines.append(pulseText::alignmentScore(l) + u": "_s + roundedText(cell->value(u"alignment_score"_s)));
    lines.append(pulseText::scannerScore(l) + u": "_s + roundedText(cell->value(u"confidence_score"_s)));
    const QString technical = upperOf(cell, u"technical_status");
    const QString status = technical == u"ALIGNED"    ? pulseText::aligned(l)
                           : technical == u"CONFLICT" ? pulseText::conflict(l)
                           : technical == u"WATCH"    ? pulseText::watchOnly(l)
                                                      : pulseText::neutral(l);
    lines.append(u"KDJ/BBI: "_s + status + u" ("_s
                 + pulseDirectionWord(l, cell->value(u"technical_direction"_s).toVariant()) + u')');
    lines.append(columnLabel(l, u"kdj_tag"_s) + u": "_s + indicatorTagLabel(l, cell->value(u"kdj_tag"_s).toVariant()));
    lines.append(columnLabel(l, u"bbi_tag"_s) + u": "_s + indicatorTagLabel(l, cell->value(u"bbi_tag"_s).toVariant()));
    const QString minutes = pulseText::minuteUnit(l);
    const QString scannerAt = textOf(cell, u"scanner_signal_timestamp");
    if (!scannerAt.isEmpty())
        lines.append(pulseText::scanner(l) + u": "_s + shortTimestampLabel(scannerAt) + u" ("_s
                     + QString::number(asIntOrZero(cell->value(u"scanner_age_minutes"_s).toVariant())) + minutes + u')');
    const QString macdAt = textOf(cell, u"macd_signal_timestamp");
    if (!macdAt.isEmpty())
        lines.append(u"MACD: "_s + shortTimestampLabel(macdAt) + u" ("_s
                     + QString::number(asIntOrZero(cell->value(u"macd_age_minutes"_s).toVariant())) + minutes + u')');
    for (const QJsonObject &detail : pulseProfileDetails(*cell, profiles)) {
        const QString detailStatus = upperOf(&detail, u"source_status");
        QString reading;
        if (detailStatus == u"COMPLETE")
            reading = pulseDirectionWord(l, detail.value(u"direction"_s).toVariant()) + u"  H "_s
                      + pulseHistogramText(asDoubleOrZero(detail.value(u"histogram"_s).toVariant())) + u"  Δ "_s
                      + pulseHistogramText(asDoubleOrZero(detail.value(u"histogram_delta"_s).toVariant()));
        else if (detailStatus == u"STALE")
            reading = pulseText::stale(l);
        else if (detailStatus == u"MISSING" || detailStatus == u"MISSING_SCANNER")
            reading = pulseText::missing(l);
        else
            reading = pulseText::incomplete(l);
        lines.append(textOf(&detail, u"macd_profile") + u": "_s + reading);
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
    const auto found = lastCell.constFind(cellKey(base, timeframe));
    return found == lastCell.cend() ? nullptr : &cells[*found];
}

PulseIndex buildPulseIndex(const std::optional<QJsonObject> &response)
{
    PulseIndex index;
    if (!response)
        return index;
    const QJsonValue list = response->value(u"combined_heatmap"_s);
    QStringList timeframes = toTextList(response->value(u"timeframes"_s));
    index.profiles = toTextList(response->value(u"macd_profiles"_s));
    if (list.isArray()) {
        const QJsonArray array = list.toArray();
        index.cells.reserve(array.size());
        for (const QJsonValue &entry : array) {
            if (entry.isObject())
                index.cells.append(entry.toObject());
        }
    }
    index.lastCell.reserve(index.cells.size());
    for (int i = 0; i < index.cells.size(); ++i) {
        const QJsonObject &cell = index.cells[i];
        const QString symbol = textOf(&cell, u"symbol");
        const QString base = pulseBaseSymbol(symbol);
        const QString timeframe = textOf(&cell, u"timeframe");
        if (!timeframe.isEmpty())
            timeframes.append(timeframe);
        if (symbol.isEmpty() || base.isEmpty())
            continue;
        if (!index.names.contains(base))
            index.names.insert(base, symbol);
        index.lastCell.insert(cellKey(base, timeframe), i);
    }
    index.coins = index.names.keys();
    std::sort(index.coins.begin(), index.coins.end());
    index.timeframes = sortTimeframes(timeframes);
    return index;
}

QStringList pulseShownCoins(const PulseIndex &index, const QString &filter)
{
    if (filter == u"ALL")
        return index.coins;
    QStringList out;
    for (const QString &coin : index.coins) {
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
    if (profileCount == 0)
        return std::nullopt;
    if (asIntOrZero(cell.value(u"bullish_profiles"_s).toVariant()) == profileCount)
        return u"BULLISH"_s;
    if (asIntOrZero(cell.value(u"bearish_profiles"_s).toVariant()) == profileCount)
        return u"BEARISH"_s;
    return std::nullopt;
}

std::optional<QString> pulseScannerSide(const QJsonObject &cell)
{
    if (upperOf(&cell, u"source_status") != u"COMPLETE")
        return std::nullopt;
    const QString alignment = upperOf(&cell, u"alignment");
    if (alignment == u"BULLISH_ALIGNED")
        return u"BULLISH"_s;
    if (alignment == u"BEARISH_ALIGNED")
        return u"BEARISH"_s;
    return std::nullopt;
}

bool isStrengthening(const QJsonObject &cell, const QString &side)
{
    const QJsonValue delta = cell.value(u"macd_histogram_delta"_s);
    if (!delta.isDouble())
        return false;
    return side == u"BULLISH" ? delta.toDouble() > 0 : side == u"BEARISH" && delta.toDouble() < 0;
}

std::optional<PulseSummaryEntry> pulseSummaryEntry(const QList<const QJsonObject *> &cells, const QString &side,
                                                   qsizetype profileCount)
{
    const QString other = side == u"BULLISH" ? u"BEARISH"_s : u"BULLISH"_s;
    QList<const QJsonObject *> mine;
    QList<const QJsonObject *> confirmed;
    int opposite = 0;
    int oppositeConfirmed = 0;
    for (const QJsonObject *cell : cells) {
        const std::optional<QString> cellSide = pulseCellSide(*cell, profileCount);
        if (cellSide == side) {
            mine.append(cell);
            if (pulseScannerSide(*cell) == side)
                confirmed.append(cell);
        } else if (cellSide == other) {
            ++opposite;
            oppositeConfirmed += pulseScannerSide(*cell) == other;
        }
    }
    if (mine.isEmpty())
        return std::nullopt;
    if (mine.size() != opposite ? mine.size() < opposite : confirmed.size() < oppositeConfirmed)
        return std::nullopt;
    PulseSummaryEntry entry;
    entry.symbol = textOf(mine.first(), u"symbol");
    QStringList timeframes;
    for (const QJsonObject *cell : mine) {
        timeframes.append(textOf(cell, u"timeframe"));
        entry.strengthening += isStrengthening(*cell, side);
    }
    entry.timeframes = sortTimeframes(timeframes);
    for (const QJsonObject *cell : confirmed) {
        const QString timeframe = textOf(cell, u"timeframe");
        if (!entry.scannerTimeframes.contains(timeframe))
            entry.scannerTimeframes.append(timeframe);
        entry.bestScore = std::max(entry.bestScore, asDoubleOrZero(cell->value(u"alignment_score"_s).toVariant()));
    }
    entry.opposing = opposite;
    return entry;
}

bool comparePulseEntries(const PulseSummaryEntry &a, const PulseSummaryEntry &b)
{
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
    const qsizetype profiles = index.profiles.size();
    QHash<QString, QList<const QJsonObject *>> groups;
    QStringList order;
    for (const QJsonObject &cell : index.cells) {
        if (!pulseCellSide(cell, profiles))
            continue;
        const QString symbol = textOf(&cell, u"symbol");
        if (symbol.isEmpty())
            continue;
        auto found = groups.find(symbol);
        if (found == groups.end()) {
            order.append(symbol);
            found = groups.insert(symbol, {});
        }
        found->append(&cell);
    }
    QList<PulseSummaryEntry> entries;
    for (const QString &symbol : order) {
        if (std::optional<PulseSummaryEntry> entry = pulseSummaryEntry(groups.value(symbol), side, profiles))
            entries.append(std::move(*entry));
    }
    std::sort(entries.begin(), entries.end(), comparePulseEntries);
    if (limit >= 0 && entries.size() > limit)
        entries.resize(limit);
    return entries;
}

} // namespace vantorel
