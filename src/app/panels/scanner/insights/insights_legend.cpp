/*
 * Builds two wrapping rows for the scanner insights: a fixed legend of trend dots and breakout
 * markers, and a row of chips that sums up the latest reading of an analysis answer. Both lay
 * their items out in a centred flow inside a WrapRow, which keeps its minimum height in step with
 * its width. Colours and words are read while the widgets are made and are not followed
 * afterwards, so a change of theme or language needs newly built rows.
 */
#include "panels/scanner/insights/insights_legend.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPainter>

#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/values/number_text.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/centered_flow_layout.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "l10n/column_labels.h"
#include "l10n/direction_labels.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/scanner/insights/scanner_insights_rules.h"
#include "panels/scanner/insights/scanner_insights_texts.h"
#include "panels/scanner/insights/scanner_reading_descriptions.h"
#include "panels/scanner/painters/breakout_dot_style.h"
#include "panels/scanner/painters/breakout_legend_marker_painter.h"
#include "panels/scanner/painters/marker_colors.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kMarkerBox = 14;
constexpr int kChipMaxWidth = 190;

// A wrapping row that asks its parents for the height its items take at its width.
class WrapRow final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Wrapping makes the height depend on the width: a narrower row needs more lines. Each resize
    // therefore sets the minimum height again, or the lower lines could be cut off. A row without
    // a layout is left as it is.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (layout() && layout()->hasHeightForWidth())
            setMinimumHeight(layout()->heightForWidth(width()));
    }
};

class MarkerBox final : public QWidget
{
public:
    MarkerBox(const QString &status, const QColor &colour, QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"breakout-legend-marker:"_s + status);
        setFixedSize(kMarkerBox, kMarkerBox);
        m_style = breakoutDotStyle(status, colour, appliedTheme());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Without a style the box stays blank but still takes its 14 by 14 space in the row.
        if (!m_style)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        BreakoutLegendMarkerPainter(*m_style).paint(painter, QSizeF(size()));
    }

private:
    std::optional<BreakoutDotStyle> m_style;
};

// With bothSides a second marker in the falling colour follows the rising one, so a single item
// and label stand for both directions.
QWidget *breakoutItem(const QString &status, bool bothSides, const QString &label, QWidget *parent)
{
    auto *item = new QWidget(parent);
    item->setObjectName(u"scanner-analysis-legend:"_s + status);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(new MarkerBox(status, markerRisingColor(), item));
    if (bothSides)
        row->addWidget(new MarkerBox(status, markerFallingColor(), item));
    auto *text = new QLabel(label, item);
    text->setTextFormat(Qt::PlainText);
    QFont font = text->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    text->setFont(font);
    row->addSpacing(2);
    row->addWidget(text);
    return item;
}

AppChip *chip(const QString &label, const QColor &tone, QWidget *parent)
{
    auto *made = new AppChip(label, tone, parent);
    made->setChipSize(AppChipSize::Small);
    made->setTinted(true);
    made->setMaximumWidth(kChipMaxWidth);
    return made;
}
} // namespace

QWidget *insightsLegend(QWidget *parent)
{
    namespace t = scannerInsightsText;
    auto *legend = new WrapRow(parent);
    legend->setObjectName(u"scanner-analysis-legend"_s);
    auto *flow = new CenteredFlowLayout(legend, 12, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(legendDot(markerRisingColor(), t::bullish(), legend));
    flow->addWidget(legendDot(markerFallingColor(), t::bearish(), legend));
    flow->addWidget(legendDot(neutralReadingColor(), t::neutral(), legend));
    // WATCH and FAILED show one marker in the rising colour; BREAKOUT and CONFIRMED show a rising
    // and a falling one.
    flow->addWidget(breakoutItem(u"WATCH"_s, false, t::breakoutWatch(), legend));
    flow->addWidget(breakoutItem(u"BREAKOUT"_s, true, t::breakoutOrBreakdown(), legend));
    flow->addWidget(breakoutItem(u"CONFIRMED"_s, true, t::confirmedBreakout(), legend));
    flow->addWidget(breakoutItem(u"FAILED"_s, false, t::failedBreakout(), legend));
    return legend;
}

QWidget *latestReadingChips(const QJsonObject &analysis, QWidget *parent)
{
    // A missing or null "latest" also ends here, before any widget is made, so callers must be
    // ready for a null return.
    const QJsonValue latestValue = analysis.value(u"latest"_s);
    if (!latestValue.isObject())
        return nullptr;
    namespace t = scannerInsightsText;
    const AppLocalizations &language = AppLocalizations::current();
    const QJsonObject latest = latestValue.toObject();
    auto *chips = new WrapRow(parent);
    chips->setObjectName(u"scanner-analysis-latest-chips"_s);
    auto *flow = new CenteredFlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    const QColor muted = appliedTheme().onSurfaceVariant;
    const QString trend = latest.value(u"trend"_s).toString();
    // toVariant().toString() gives text for a number as well, where QJsonValue::toString() would
    // give an empty string.
    AppChip *head = chip(latest.value(u"timeframe"_s).toVariant().toString() + u": "_s
                             + directionLabel(language, latest.value(u"trend"_s).toVariant()),
                         trendColor(trend), chips);
    head->setObjectName(u"scanner-analysis-chip:trend"_s);
    flow->addWidget(head);
    // These four chips are made even when the reading lacks the value; formatNumberText then gets
    // an invalid variant. They are untinted and muted, which leaves the tint to the chips that
    // carry a direction or state.
    for (const QString &key : {u"price"_s, u"confidence_score"_s, u"rsi_value"_s, u"atr"_s}) {
        AppChip *figure = chip(columnLabel(language, key) + u": "_s + formatNumberText(latest.value(key).toVariant()),
                               muted, chips);
        figure->setTinted(false);
        figure->setObjectName(u"scanner-analysis-chip:"_s + key);
        flow->addWidget(figure);
    }
    const QString early = latest.value(u"early_warning_direction"_s).toVariant().toString();
    // Missing and null both become an empty string, so neither gets a chip. The colour is two-way:
    // "LONG" takes the rising colour and every other text the falling one.
    if (!early.isEmpty()) {
        AppChip *warning = chip(columnLabel(language, u"early_warning_direction"_s) + u": "_s
                                    + directionLabel(language, early),
                                early == u"LONG"_s ? markerRisingColor() : markerFallingColor(), chips);
        warning->setObjectName(u"scanner-analysis-chip:early_warning_direction"_s);
        warning->setToolTip(latest.value(u"early_warning_reason"_s).toVariant().toString());
        flow->addWidget(warning);
    }
    if (!latest.value(u"breakout_status"_s).toVariant().toString().isEmpty()) {
        AppChip *breakout = chip(breakoutStatusLabel(latest), breakoutMarkerColor(latest), chips);
        breakout->setObjectName(u"scanner-analysis-chip:breakout"_s);
        breakout->setToolTip(breakoutDetails(latest, ReadingForm::Tooltip).trimmed());
        flow->addWidget(breakout);
    }
    // The tallies come from "latest_by_timeframe", not from the single latest reading, and a count
    // of zero still gets its chip. In each tuple the key goes into the object name and the word is
    // shown, so the object names do not change with the language.
    const TrendCounts counts = latestTrendCounts(analysis.value(u"latest_by_timeframe"_s));
    const std::array<std::tuple<QString, QString, int, QColor>, 3> tallies{
        std::tuple{u"bullish"_s, t::bullish(), counts.bullish, markerRisingColor()},
        std::tuple{u"bearish"_s, t::bearish(), counts.bearish, markerFallingColor()},
        std::tuple{u"neutral"_s, t::neutral(), counts.neutral, neutralReadingColor()}};
    for (const auto &[key, word, count, tone] : tallies) {
        AppChip *tally = chip(word + u": "_s + QString::number(count), tone, chips);
        tally->setObjectName(u"scanner-analysis-count:"_s + key);
        flow->addWidget(tally);
    }
    return chips;
}

} // namespace vantorel
