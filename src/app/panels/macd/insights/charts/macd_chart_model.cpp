/*
 * Turns one MACD answer into data the chart can draw and the text its readout shows.
 * macdChartSeriesOf joins samples, closes, events and trades through one shared form of their time
 * text and keeps the per-profile lines parallel to the samples. macdChartFrameOf then derives the
 * scale, price range and readout index for the visible part, and macdReadoutLines words a single
 * sample. The label cache inside a MacdReadoutTexts grows between calls, so one such object can
 * serve many samples in turn.
 */
#include "panels/macd/insights/charts/macd_chart_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/values/number_text.h"
#include "l10n/app_localizations.h"
#include "l10n/column_labels.h"
#include "l10n/direction_labels.h"
#include "l10n/table_cell_labels.h"
#include "panels/evidence/evidence_values.h"
#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/macd/insights/macd_history_paging.h"
#include "panels/macd/insights/macd_insight_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A number or numeric text; none for anything else.
std::optional<double> numberOf(const QJsonValue &value)
{
    return macdNumberOf(value);
}

ReadoutRun plain(QString text)
{
    return ReadoutRun{std::move(text), std::nullopt, false};
}

ReadoutRun bold(QString text, std::optional<QColor> colour = std::nullopt)
{
    return ReadoutRun{std::move(text), colour, true};
}

// The event field wins whenever it is present and not null, even if its text is empty; type is
// read only otherwise.
QString eventCode(const QJsonObject &item)
{
    const QJsonValue event = item.value(u"event"_s);
    if (!event.isUndefined() && !event.isNull())
        return textOrEmpty(event);
    return textOrEmpty(item.value(u"type"_s));
}
} // namespace

MacdChartSeries macdChartSeriesOf(const QJsonObject &answer, const QList<QJsonObject> &samples,
                                  const QStringList &profiles,
                                  const QHash<QString, QList<MacdTransition>> &transitions)
{
    MacdChartSeries s;
    s.samples = samples;
    s.profiles = profiles;
    const int n = int(samples.size());
    s.keys.reserve(n);
    for (int i = 0; i < n; ++i) {
        // This text is the join key: prices, events and trades pass through the same
        // truncateLabel, so they match a sample only when the shortened texts are equal. keys
        // keeps one entry per sample even when two samples share a key.
        const QString key = truncateLabel(samples[i].value(u"timestamp"_s));
        s.keys.append(key);
        s.indexByKey.insert(key, i);
    }
    for (const QJsonObject &item : mapListOf(answer.value(u"price_data"_s))) {
        // An item without a numeric close is skipped, so it does not erase a close already stored
        // under the same key.
        if (const std::optional<double> close = numberOf(item.value(u"close"_s)))
            s.closeByKey.insert(truncateLabel(item.value(u"timestamp"_s)), *close);
    }
    s.closes.assign(std::size_t(n), kNaN);
    for (int i = 0; i < n; ++i) {
        const auto close = s.closeByKey.constFind(s.keys[i]);
        if (close != s.closeByKey.constEnd())
            s.closes[std::size_t(i)] = *close;
    }
    // Every profile gets a full line of n gaps first, so [p][i] is valid for each profile and
    // sample, and a missing entry or null histogram below simply stays a gap.
    s.histograms.assign(std::size_t(profiles.size()), std::vector<double>(std::size_t(n), kNaN));
    for (int i = 0; i < n; ++i) {
        const QJsonObject entries = macdProfilesOf(samples[i]);
        for (qsizetype p = 0; p < profiles.size(); ++p) {
            const QJsonValue entry = entries.value(profiles[p]);
            if (!entry.isObject())
                continue;
            const QJsonValue histogram = entry.toObject().value(u"histogram"_s);
            if (histogram.isUndefined() || histogram.isNull())
                continue;
            s.histograms[std::size_t(p)][std::size_t(i)] = parseDoubleLoose(histogram.toVariant());
        }
    }
    // One hash per profile, in the order of profiles, even if it has no transitions. Two
    // transitions of a profile at the same index leave the later one.
    s.transitions.resize(std::size_t(profiles.size()));
    for (qsizetype p = 0; p < profiles.size(); ++p) {
        for (const MacdTransition &t : transitions.value(profiles[p]))
            s.transitions[std::size_t(p)].insert(t.index, t);
    }
    // One list holds both kinds, so a single index names either: with three signal events, the
    // first divergence is event 3.
    s.events = mapListOf(answer.value(u"signal_events"_s)) + mapListOf(answer.value(u"divergences"_s));
    for (int e = 0; e < s.events.size(); ++e)
        s.eventsByKey[truncateLabel(s.events[e].value(u"timestamp"_s))].append(e);
    s.trades = mapListOf(answer.value(u"trade_events"_s));
    for (int t = 0; t < s.trades.size(); ++t) {
        // Entries and exits are indexed apart, so a trade that opens and closes under one key is
        // found by both lookups.
        s.entriesByKey[truncateLabel(s.trades[t].value(u"entry_time"_s))].append(t);
        s.exitsByKey[truncateLabel(s.trades[t].value(u"exit_time"_s))].append(t);
    }
    return s;
}

double macdHistogramScale(const MacdChartSeries &series, IndexRange visible)
{
    double largest = 0;
    for (const std::vector<double> &line : series.histograms) {
        for (int i = std::max(0, visible.first); i <= visible.last && i < int(line.size()); ++i) {
            const double v = line[std::size_t(i)];
            if (std::isfinite(v))
                largest = std::max(largest, std::abs(v));
        }
    }
    // Visible values -2, 1.5 and a gap give a largest of 2 and a scale of 2.4. The 1.0 keeps the
    // scale above zero, which the symmetric axis from -q to q needs.
    return largest > 0 ? 1.2 * largest : 1.0;
}

double macdPriceMapping(double close, double q, const std::optional<std::pair<double, double>> &range)
{
    // The strict comparison also guards the division: a flat range would divide by zero.
    if (!range || !(range->second > range->first))
        return 0;
    // With q 2.4 and a range of 100 to 110, a close of 100 gives -2.4, 105 gives 0 and 110 gives
    // 2.4. A close outside the range is not clamped: 115 gives 4.8.
    return -q + (close - range->first) / (range->second - range->first) * 2 * q;
}

MacdChartFrame macdChartFrameOf(const MacdChartSeries &series, int storedStart, int storedEnd, bool priceOverlay,
                                std::optional<int> selected)
{
    MacdChartFrame f;
    const int n = int(series.samples.size());
    f.visible = clampMacdVisibleRange(n, storedStart, storedEnd);
    f.q = macdHistogramScale(series, f.visible);
    f.timeStep = timeLabelStep(f.visible.count());
    for (int i = std::max(0, f.visible.first); i <= f.visible.last && i < n; ++i) {
        const double close = series.closes[std::size_t(i)];
        if (!std::isfinite(close))
            continue;
        if (!f.priceRange)
            f.priceRange = std::pair(close, close);
        f.priceRange->first = std::min(f.priceRange->first, close);
        f.priceRange->second = std::max(f.priceRange->second, close);
    }
    // A flat range, such as one visible close or several equal ones, gets no price axis, though
    // priceRange is still set and macdPriceMapping puts its closes at 0.
    f.priceAxis = priceOverlay && f.priceRange && f.priceRange->second > f.priceRange->first;
    // With 50 samples, a selection of 12 is kept, while none or a stale 70 falls back to 49.
    // Without samples the result is -1, for which macdReadoutLines returns no lines.
    f.readoutIndex = selected && *selected >= 0 && *selected < n ? *selected : n - 1;
    return f;
}

QString macdMomentumText(MacdMomentumPhase phase, const AppLocalizations &l)
{
    switch (phase) {
    case MacdMomentumPhase::bullishAccelerating:
        return l.pick(u"Bullish momentum accelerating", u"Momentum menaik semakin pantas", u"看涨动量加速",
                      u"看漲動能加速");
    case MacdMomentumPhase::bullishWeakening:
        return l.pick(u"Bullish momentum weakening", u"Momentum menaik semakin lemah", u"看涨动量减弱",
                      u"看漲動能減弱");
    case MacdMomentumPhase::bearishAccelerating:
        return l.pick(u"Bearish momentum accelerating", u"Momentum menurun semakin pantas", u"看跌动量加速",
                      u"看跌動能加速");
    case MacdMomentumPhase::bearishWeakening:
        return l.pick(u"Bearish momentum weakening", u"Momentum menurun semakin lemah", u"看跌动量减弱",
                      u"看跌動能減弱");
    case MacdMomentumPhase::flat:
        break;
    }
    return l.pick(u"Momentum unchanged", u"Momentum tidak berubah", u"动量无变化", u"動能無變化");
}

QString macdCrossoverText(MacdCrossoverDirection direction, const AppLocalizations &l)
{
    return direction == MacdCrossoverDirection::bullish
               ? l.pick(u"Bullish crossover", u"Persilangan menaik", u"看涨交叉", u"看漲交叉")
               : l.pick(u"Bearish crossover", u"Persilangan menurun", u"看跌交叉", u"看跌交叉");
}

QString macdDirectionChangedText(const AppLocalizations &l)
{
    return l.pick(u"Direction changed", u"Arah berubah", u"方向已改变", u"方向已改變");
}

QString macdMomentumShiftText(const AppLocalizations &l)
{
    return l.pick(u"Momentum acceleration", u"Pecutan momentum", u"动量加速", u"動能加速");
}

QString macdAgreementText(const AppLocalizations &l)
{
    return l.pick(u"Profile agreement", u"Kesepakatan profil", u"配置一致性", u"設定一致性");
}

// The tables are tried in a fixed order, and the first that knows the code decides: action, the
// two setup codes, trend, then reversal signal. A code none of them knows is shown with spaces for
// underscores, so FOO_BAR reads FOO BAR.
QString macdEventLabel(const QJsonObject &item, const AppLocalizations &language)
{
    const QString code = eventCode(item);
    const QString macdStates = u"macd_states"_s;
    if (const std::optional<QString> action = localizeTableCell(language, macdStates, u"action"_s, code))
        return *action;
    // The code is in capitals while the setup table is asked for the lower-case value, hence the
    // separate lookup for these two.
    if (code == u"EARLY_WATCH")
        return localizeTableCell(language, macdStates, u"setup"_s, u"early_watch"_s).value_or(code);
    if (code == u"PULLBACK")
        return localizeTableCell(language, macdStates, u"setup"_s, u"pullback"_s).value_or(code);
    if (const std::optional<QString> trend = localizeTableCell(language, u"trend_states"_s, u"trend"_s, code))
        return *trend;
    if (const std::optional<QString> signal = localizeTableCell(language, u"reversal_states"_s, u"signal"_s, code))
        return *signal;
    return QString(code).replace(u'_', u' ');
}

// Looks up once what does not depend on a sample. language is kept as a reference, so this object
// must not outlive the AppLocalizations passed in.
MacdReadoutTexts::MacdReadoutTexts(const AppLocalizations &l, const MarketColors &colors)
    : language(l)
    , price(columnLabel(l, u"price"_s) + u' ')
    , agreement(macdAgreementText(l) + u": "_s)
    , entryPrice(u"● "_s + columnLabel(l, u"entry_price"_s) + u' ')
    , exitPrice(u"● "_s + columnLabel(l, u"exit_price"_s) + u' ')
    , pnl(columnLabel(l, u"pnl"_s))
{
    // The arrays are indexed by the enumerator's number and sized 4 and 5. A new bias or phase
    // needs a larger array and an entry in these lists, or its slot is missing or blank.
    for (const MacdDirectionBias bias :
         {MacdDirectionBias::bullish, MacdDirectionBias::bearish, MacdDirectionBias::neutral, MacdDirectionBias::mixed}) {
        m_biasColours[int(bias)] = macdBiasColor(bias, colors);
        m_biasLabels[int(bias)] = macdBiasLabel(bias, l);
    }
    for (const MacdMomentumPhase phase :
         {MacdMomentumPhase::bullishAccelerating, MacdMomentumPhase::bullishWeakening,
          MacdMomentumPhase::bearishAccelerating, MacdMomentumPhase::bearishWeakening, MacdMomentumPhase::flat})
        m_momentum[int(phase)] = macdMomentumText(phase, l);
}

// Fills the cache on first use, even though the method is const. The returned reference points
// into the hash, where a later insert may move entries, so callers copy the text before calling
// again.
const QString &MacdReadoutTexts::direction(const QJsonValue &value, const QString &fallback) const
{
    // The prefix keeps a string apart from another kind of value with the same text, and the
    // fallback is part of the key because it can change the label.
    const QString key = (value.isString() ? u"s"_s : u"v"_s) + textOrEmpty(value) + u'|' + fallback;
    auto known = m_directions.find(key);
    if (known == m_directions.end())
        known = m_directions.insert(key, fallback.isEmpty() ? directionLabel(language, value.toVariant())
                                                            : directionLabel(language, value.toVariant(), fallback));
    return *known;
}

// Builds the texts for this one call; a loop over samples should create one MacdReadoutTexts and
// use the other overload, as measureMacdReadoutHeight does.
QList<ReadoutLine> macdReadoutLines(const MacdChartSeries &series, int i, MacdReadoutFlags flags,
                                    const AppLocalizations &l, const MarketColors &colors)
{
    return macdReadoutLines(series, i, flags, MacdReadoutTexts(l, colors));
}

QList<ReadoutLine> macdReadoutLines(const MacdChartSeries &series, int i, MacdReadoutFlags flags,
                                    const MacdReadoutTexts &t)
{
    QList<ReadoutLine> lines;
    if (i < 0 || i >= series.samples.size())
        return lines;
    const AppLocalizations &l = t.language;
    const QString &key = series.keys[i];
    const auto close = series.closeByKey.constFind(key);
    lines.append({plain(t.price), bold(close == series.closeByKey.constEnd() ? u"-"_s : formatNumberText(*close))});

    const QJsonObject entries = macdProfilesOf(series.samples[i]);
    // present and presentProfiles run in step and skip absent profiles, while directions has an
    // entry for every profile. With profiles A, B, C and no entry for B, presentProfiles is 0, 2
    // and directions has three items, the second empty, so directions must be indexed by p and not
    // by k.
    QList<QJsonObject> present;
    QList<int> presentProfiles;
    QList<MacdDirection> directions;
    directions.reserve(series.profiles.size());
    for (int p = 0; p < series.profiles.size(); ++p) {
        const QJsonValue value = entries.value(series.profiles[p]);
        if (!value.isObject()) {
            directions.append(std::nullopt);
            continue;
        }
        present.append(value.toObject());
        presentProfiles.append(p);
        directions.append(macdTextOf(present.last().value(u"direction"_s)));
    }
    const MacdProfileAgreement agreement = macdProfileAgreement(directions);
    lines.append({plain(t.agreement), bold(t.biasLabel(agreement.bias), t.biasColour(agreement.bias)),
                  plain(u' ' + QString::number(agreement.agreeingProfiles) + u'/'
                        + QString::number(agreement.totalProfiles))});

    static const QString dif = u"  DIF "_s;
    static const QString dea = u"  DEA "_s;
    static const QString h = u"  H "_s;
    static const QString gap = u"  "_s;
    static const QString dash = u"-"_s;
    for (int k = 0; k < present.size(); ++k) {
        const int p = presentProfiles[k];
        const QJsonObject &entry = present[k];
        const QJsonValue direction = entry.value(u"direction"_s);
        const QJsonValue histogram = entry.value(u"histogram"_s);
        const MacdDirectionBias bias = macdDirectionBiasOf(directions[p]);
        // Labels and figures in runs of their own: the readout measure caches their widths.
        ReadoutLine line{plain(series.profiles[p] + u' '),
                         bold(t.direction(direction, dash), t.biasColour(bias)),
                         plain(dif), plain(formatNumberText(entry.value(u"dif"_s).toVariant())),
                         plain(dea), plain(formatNumberText(entry.value(u"dea"_s).toVariant())),
                         plain(h), plain(formatNumberText(histogram.toVariant())),
                         plain(gap),
                         plain(t.momentum(momentumPhaseOf(macdNumberOf(histogram),
                                                          macdNumberOf(entry.value(u"prev_histogram"_s)))))};
        const auto transition = series.transitions[std::size_t(p)].constFind(i);
        if (transition != series.transitions[std::size_t(p)].constEnd()) {
            // All changes of the transition are listed, in contrast to the chart mark, which shows
            // just one of them.
            QStringList parts;
            if (transition->crossover)
                parts.append(macdCrossoverText(*transition->crossover, l));
            if (transition->directionChanged)
                parts.append(macdDirectionChangedText(l));
            if (transition->momentumShift)
                parts.append(macdMomentumShiftText(l));
            line.append(plain(u"  • "_s + parts.join(u", "_s)));
        }
        lines.append(std::move(line));
    }

    if (flags.signalEvents) {
        for (const int e : series.eventsByKey.value(key))
            lines.append({plain(u"◆ "_s + macdEventLabel(series.events[e], l))});
    }
    if (flags.tradeOutcomes) {
        const auto entriesHere = series.entriesByKey.constFind(key);
        const auto exitsHere = series.exitsByKey.constFind(key);
        if (entriesHere == series.entriesByKey.constEnd() && exitsHere == series.exitsByKey.constEnd())
            return lines;
        // Going by trade number keeps a trade's exit right after its entry when both fall on this
        // sample, rather than listing all entries before all exits.
        for (int n = 0; n < series.trades.size(); ++n) {
            const QJsonObject &trade = series.trades[n];
            if (entriesHere != series.entriesByKey.constEnd() && entriesHere->contains(n)) {
                const QJsonValue direction = trade.value(u"direction"_s);
                const MacdDirectionBias bias = macdDirectionBiasOf(macdTextOf(direction));
                lines.append({plain(t.entryPrice), bold(t.direction(direction, QString()), t.biasColour(bias)),
                              plain(u' ' + formatNumberText(trade.value(u"entry_price"_s).toVariant()))});
            }
            if (exitsHere != series.exitsByKey.constEnd() && exitsHere->contains(n)) {
                const QJsonValue reason = trade.value(u"exit_reason"_s);
                const QString reasonText =
                    localizeTableCell(l, u"strategy_trades"_s, u"exit_reason"_s, reason.toVariant())
                        .value_or(textOrEmpty(reason));
                lines.append({plain(t.exitPrice + formatNumberText(trade.value(u"exit_price"_s).toVariant()) + u' '
                                    + t.pnl + u' ' + formatNumberText(trade.value(u"pnl"_s).toVariant()) + u' '
                                    + reasonText)});
            }
        }
    }
    return lines;
}

QString macdReadoutCacheKey(quint64 answerSerial, int sampleCount, const QStringList &profiles, double width,
                            MacdReadoutFlags flags, double scaledTen, const QString &locale)
{
    // The 12 is the same allowance measureMacdReadoutHeight takes off the width. Serial 7, 50
    // samples, profiles A and B, width 412.6, default flags and scaledTen 10 give
    // 7|50|A,B|400|false|true|10| and then the locale.
    return QStringList{QString::number(answerSerial),
                       QString::number(sampleCount),
                       profiles.join(u','),
                       QString::number(std::floor(width - 12)),
                       flags.signalEvents ? u"true"_s : u"false"_s,
                       flags.tradeOutcomes ? u"true"_s : u"false"_s,
                       QString::number(scaledTen),
                       locale}
        .join(u'|');
}

} // namespace vantorel
