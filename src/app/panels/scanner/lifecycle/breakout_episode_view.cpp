/*
 * Turns the JSON episodes of an answer into the finished texts and colours that cards show.
 * breakoutEpisodeViews looks the metric labels up once and runs episodeView for each episode,
 * while breakoutEpisodeView does the same for a single one. Some metrics appear in any case and
 * others only when the episode has a value for them. The results hold the language and colours of
 * the moment, so they must be built again when either changes.
 */
#include "panels/scanner/lifecycle/breakout_episode_view.h"

#include "dashboard/tables/table_cell_format.h"
#include "foundation/values/value_readers.h"
#include "l10n/direction_labels.h"
#include "panels/scanner/lifecycle/breakout_feed_rules.h"
#include "panels/scanner/lifecycle/breakout_feed_texts.h"
#include "panels/scanner/scanner_json_lists.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// A missing key and a JSON null both count as absent. Zero and an empty string count as present,
// so an mfe_pct of 0 still gets its metric.
bool present(const QJsonObject &episode, const QString &key)
{
    const QJsonValue value = episode.value(key);
    return !value.isUndefined() && !value.isNull();
}

// The metric labels in the language in force, looked up once for a whole answer.
struct MetricLabels
{
    // These initialisers run when a MetricLabels is constructed, so an instance should not outlive
    // a change of language.
    QString price = breakoutFeedText::price();
    QString breakoutLevel = breakoutFeedText::breakoutLevel();
    QString current = breakoutFeedText::current();
    QString fromLevel = breakoutFeedText::fromLevel();
    QString age = breakoutFeedText::age();
    QString mfe = breakoutFeedText::mfe();
    QString mae = breakoutFeedText::mae();
    QString events = breakoutFeedText::events();
    QString volume = breakoutFeedText::volume();
    QString atr = breakoutFeedText::atr();
    QString aligned = breakoutFeedText::aligned();
    QString detectedAt = breakoutFeedText::detectedAt() + u": "_s;
};

BreakoutEpisodeView episodeView(const QJsonObject &episode, const MarketColors &colors, const MetricLabels &l)
{
    BreakoutEpisodeView view;
    view.symbol = stringValue(episode.value(u"symbol"_s));
    view.timeframe = stringValue(episode.value(u"timeframe"_s));
    const QString direction = stringValue(episode.value(u"direction"_s));
    // An exact match: a missing direction or one in lower case gives false.
    view.up = direction == u"LONG"_s;
    view.directionColor = breakoutDirectionColor(direction, colors);
    view.directionText = direction.isEmpty() ? QString() : directionLabel(AppLocalizations::current(), direction);
    // A missing or null status counts as PENDING. Upper case lets the label and the colour be
    // looked up by one spelling.
    const QString status = present(episode, u"lifecycle_status"_s)
                               ? stringValue(episode.value(u"lifecycle_status"_s)).toUpper()
                               : u"PENDING"_s;
    view.statusText = lifecycleStatusLabel(status);
    view.statusColor = lifecycleStatusColor(status, colors);

    QList<BreakoutMetric> &m = view.metrics;
    // The key picks the value and the column picks its format; they differ for current_price,
    // which is formatted like price.
    const auto cell = [&](const QString &key, const QString &column) {
        return formatTableCellValue(column, episode.value(key).toVariant());
    };
    // 11 is the most the code below can append: four fixed metrics and seven that depend on the
    // episode.
    m.reserve(11);
    m.append({u"price"_s, l.price, cell(u"price"_s, u"price"_s)});
    m.append({u"breakout_level"_s, l.breakoutLevel, cell(u"breakout_level"_s, u"breakout_level"_s)});
    if (present(episode, u"current_price"_s))
        m.append({u"current_price"_s, l.current, cell(u"current_price"_s, u"price"_s)});
    if (present(episode, u"level_distance_pct"_s))
        m.append({u"level_distance_pct"_s, l.fromLevel, formatPlusPercent(episode.value(u"level_distance_pct"_s))});
    if (present(episode, u"age_minutes"_s))
        m.append({u"age_minutes"_s, l.age, formatEpisodeAge(episode.value(u"age_minutes"_s))});
    if (present(episode, u"mfe_pct"_s))
        m.append({u"mfe_pct"_s, l.mfe, formatPlusPercent(episode.value(u"mfe_pct"_s))});
    if (present(episode, u"mae_pct"_s))
        m.append({u"mae_pct"_s, l.mae, formatPlusPercent(episode.value(u"mae_pct"_s))});
    // A count of 1 says nothing beyond the episode itself, so the metric starts at 2.
    if (const qint64 events = asIntOrZero(episode.value(u"event_count"_s).toVariant()); events > 1)
        m.append({u"event_count"_s, l.events, QString::number(events)});
    m.append({u"volume_expansion_ratio"_s, l.volume,
              formatDecimalOrDash(episode.value(u"volume_expansion_ratio"_s), 2) + u'x'});
    m.append({u"atr_expansion_ratio"_s, l.atr, formatDecimalOrDash(episode.value(u"atr_expansion_ratio"_s), 2) + u'x'});
    // Three timeframes 1h, 4h and 1d read "3 · 1h, 4h, 1d"; an empty list adds no metric.
    const QStringList aligned = textListOf(episode.value(u"alignment_timeframes"_s));
    if (!aligned.isEmpty())
        m.append({u"alignment_timeframes"_s, l.aligned,
                  QString::number(aligned.size()) + u" · "_s + aligned.join(u", "_s)});

    const QString detected = stringValue(episode.value(u"detected_at"_s));
    // The label stays even without a time. The dash stands for a missing or null value, while an
    // empty string is shown as it is.
    view.detectedLine = l.detectedAt + (present(episode, u"detected_at"_s) ? detected : u"—"_s);
    view.confidence = formatDecimalOrDash(episode.value(u"confidence"_s), 1);
    return view;
}
} // namespace

// Looks up the whole set of labels for one episode; for several, breakoutEpisodeViews shares one
// set.
BreakoutEpisodeView breakoutEpisodeView(const QJsonObject &episode, const MarketColors &colors)
{
    return episodeView(episode, colors, MetricLabels());
}

QList<BreakoutEpisodeView> breakoutEpisodeViews(const std::optional<QJsonObject> &data, const MarketColors &colors)
{
    QList<BreakoutEpisodeView> views;
    const QList<QJsonObject> episodes = breakoutEpisodes(data);
    views.reserve(episodes.size());
    const MetricLabels labels;
    for (const QJsonObject &episode : episodes)
        views.append(episodeView(episode, colors, labels));
    return views;
}

} // namespace vantorel
