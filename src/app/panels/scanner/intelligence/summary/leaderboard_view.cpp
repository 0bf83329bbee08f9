/*
 * Turns leaderboard rows into the data of the shared ranked summary. The spec asks for the rows of
 * each side, which are picked and capped by the leaderboard summary functions and then converted
 * one by one. No widget is made here: badges, taps and side labels are handed over as functions
 * that run later, so what they capture has to stay valid after these calls return.
 */
#include "panels/scanner/intelligence/summary/leaderboard_view.h"

#include "alerts/stringify_value.h"
#include "alerts/to_int_loose.h"
#include "dashboard/panel_kit/status_label.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/fixed_decimals.h"
#include "foundation/values/value_readers.h"
#include "l10n/app_localizations.h"
#include "l10n/common_words.h"
#include "l10n/direction_labels.h"
#include "panels/scanner/intelligence/intelligence_texts.h"
#include "panels/scanner/intelligence/summary/leaderboard_summary.h"
#include "panels/scanner/painters/marker_colors.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QColor kOrange(0xFFFF9800);

QString textOf(const QJsonValue &value)
{
    // A missing member becomes an empty text, which the row code relies on for its fallbacks: the
    // panel's timeframe, the dash for no observation and no tap without a coin.
    return value.isUndefined() ? QString() : stringifyValue(value.toVariant());
}

bool opposite(const QString &direction, const QString &latest)
{
    // Only a full reversal counts; a latest direction that is neutral or missing is not opposite
    // to anything.
    return (direction == u"BULLISH" && latest == u"BEARISH") || (direction == u"BEARISH" && latest == u"BULLISH");
}

QString eventsText(const QJsonObject &row)
{
    const auto count = [&row](QStringView key) { return QString::number(toIntLoose(row.value(key).toVariant())); };
    return QStringList{intelligenceText::earlyWarnings() + u' ' + count(u"early_count"),
                       intelligenceText::breakouts() + u' ' + count(u"breakout_count"),
                       intelligenceText::confirmed() + u' ' + count(u"confirmed_count"),
                       intelligenceText::failed() + u' ' + count(u"failed_count")}
        .join(words::kMiddleDot);
}
} // namespace

RankedSummaryRow leaderboardRow(const QJsonObject &row, const std::optional<QString> &panelTimeframe,
                                const std::function<void(const QString &coin)> &openInReplay)
{
    const ThemeTokens &theme = appliedTheme();
    const QString coin = textOf(row.value(u"symbol"));
    const QString ownTimeframe = textOf(row.value(u"timeframe"));
    const QString direction = textOf(row.value(u"direction")).toUpper();
    const QString latest = textOf(row.value(u"latest_direction")).toUpper();

    RankedSummaryRow summary;
    summary.name = coin;
    summary.showChartButton = true;
    // A row's own timeframe wins; the panel's may itself be unset, and then the summary has none.
    summary.timeframe = ownTimeframe.isEmpty() ? panelTimeframe : std::optional(ownTimeframe);
    if (opposite(direction, latest)) {
        const QString text = intelligenceText::nowBadge() + directionLabel(AppLocalizations::current(), latest);
        const QColor tone = scannerDirectionColor(latest);
        // Stored as a function that creates the label when called. Text, colour and coin are
        // captured by value because these locals are gone by then.
        summary.badges.append([text, tone, coin] {
            auto *badge = new StatusLabel(text, tone, true);
            badge->setObjectName(u"scanner-intelligence-now-"_s + coin);
            return static_cast<QWidget *>(badge);
        });
    }
    const QString observed = textOf(row.value(u"last_observed_at")).trimmed();
    // A blank or whitespace-only time was trimmed to empty above and shows as a dash, so this
    // badge is present on every row, unlike the reversal badge.
    const QString observation = intelligenceText::latestObservation() + words::kPrefixSeparator
                                + (observed.isEmpty() ? u"—"_s : observed);
    const QColor muted = theme.onSurfaceVariant;
    summary.badges.append([observation, muted] { return static_cast<QWidget *>(new StatusLabel(observation, muted)); });

    const qint64 changes = toIntLoose(row.value(u"direction_changes").toVariant());
    // Confidence takes the colour of the row's direction, not of its latest one. Direction changes
    // stand out only above zero: 3 is orange, 0 is muted.
    summary.metrics = {
        {intelligenceText::confidence(), formatFixed(asDoubleOrZero(row.value(u"confidence").toVariant()), 1),
         scannerDirectionColor(direction)},
        {intelligenceText::stability(), formatFixed(asDoubleOrZero(row.value(u"stability").toVariant()), 1) + u'%',
         theme.onSurface},
        {intelligenceText::directionChanges(), QString::number(changes), changes > 0 ? kOrange : muted},
    };
    summary.highlight = RankedSummaryMetric{intelligenceText::scannerEvents(), eventsText(row), theme.onSurface};
    // Both are needed: calling an empty std::function throws, and without a coin there is nothing
    // to open. Otherwise onTap stays unset.
    if (!coin.isEmpty() && openInReplay)
        summary.onTap = [openInReplay, coin] { openInReplay(coin); };
    return summary;
}

QList<RankedSummaryRow> leaderboardSideRows(const LeaderboardViewInputs &inputs, const QString &side)
{
    QList<RankedSummaryRow> rows;
    // The cap applies to each side separately, so the default of 10 allows 10 bullish and 10
    // bearish rows.
    for (const QJsonObject &leader : leadersOfSide(inputs.leaders, side, summaryTopLimit(inputs.data)))
        rows.append(leaderboardRow(leader, inputs.timeframe, inputs.openInReplay));
    return rows;
}

RankedSummarySpec leaderboardSummarySpec(const LeaderboardViewInputs &inputs)
{
    // The label functions below keep a reference to this object rather than a copy, so it must
    // outlive the spec.
    const AppLocalizations &language = AppLocalizations::current();
    // Rows of both sides are built whichever side is selected.
    return {.id = u"scanner-intelligence"_s,
            .side = inputs.side,
            .onSideChanged = inputs.onSideChanged,
            .bullish = leaderboardSideRows(inputs, u"BULLISH"_s),
            .bearish = leaderboardSideRows(inputs, u"BEARISH"_s),
            .bullishLabel = [&language](int count) { return language.topBullishTitle(count); },
            .bearishLabel = [&language](int count) { return language.topBearishTitle(count); },
            .description = intelligenceText::summaryExplanation(),
            .emptyText = intelligenceText::emptySide()};
}

} // namespace vantorel
