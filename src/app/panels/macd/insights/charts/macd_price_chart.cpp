/*
 * Draws the MACD chart of the controller's current answer: a histogram line per profile, a dashed
 * price line, transition marks, event and trade rules, and a text readout above. render is the
 * entry point; it rebuilds the series for new data, then brings the frame, rules, readout text and
 * readout height up to date, using stored keys to skip work that would change nothing. m_series
 * and m_chartFrame carry results from one stage to the next, so the order of the stages matters.
 * Touches and drags go to the controller, and a changed selection shows here at the next render.
 */
#include "panels/macd/insights/charts/macd_price_chart.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QTextLayout>
#include <QVBoxLayout>

#include "chart/base/chart_pane.h"
#include "chart/base/chart_theme.h"
#include "chart/base/line_pane_view.h"
#include "chart/base/marks_pane_view.h"
#include "chart/base/rules_pane_view.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_values.h"
#include "panels/macd/insights/charts/insight_chart_frame.h"
#include "panels/macd/insights/charts/line_tweens.h"
#include "panels/macd/insights/macd_answer_readers.h"
#include "panels/macd/insights/macd_insight_labels.h"
#include "panels/macd/insights/macd_signal_insights_controller.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kRed(0xF4, 0x43, 0x36);
const QColor kGrey(0x9E, 0x9E, 0x9E);

MacdReadoutFlags flagsOf(const MacdSignalInsightsState &state)
{
    return MacdReadoutFlags{.signalEvents = state.showSignalEvents, .tradeOutcomes = state.showTradeOutcomes};
}

// Gives a transition a single mark, chosen in the order crossover, direction change, momentum
// shift. One that has both a crossover and a momentum shift gets the crossover circle; one with
// none of the three gets no mark.
std::optional<PointMark> transitionMark(const MacdTransition &t, const QColor &profileColour, const QColor &surface)
{
    const MarketColors colors;
    PointMark mark;
    mark.ringColour = surface;
    mark.ringWidth = 1;
    if (t.crossover) {
        mark.shape = MarkShape::Circle;
        mark.size = 5;
        mark.colour = *t.crossover == MacdCrossoverDirection::bullish ? colors.risingColor(kGreen, kRed)
                                                                       : colors.fallingColor(kGreen, kRed);
    } else if (t.directionChanged) {
        mark.shape = MarkShape::Square;
        mark.size = 4.5;
        mark.colour = QColor(0xFF, 0xC1, 0x07);
    } else if (t.momentumShift) {
        mark.shape = MarkShape::Circle;
        mark.size = 3.6;
        // The fill matches the surface, so only the ring shows. The caller passes an invalid
        // colour for a profile that has none assigned, hence the fallback for the ring.
        mark.colour = surface;
        mark.ringColour = profileColour.isValid() ? profileColour : QColor(0x60, 0x7D, 0x8B);
        mark.ringWidth = 1.2;
    } else {
        return std::nullopt;
    }
    return mark;
}

Rule verticalLine(int index, const QColor &colour, double width, std::optional<DashPattern> dash, const QString &key)
{
    Rule rule;
    rule.orientation = RuleOrientation::Vertical;
    rule.at = index;
    rule.colour = colour;
    rule.width = width;
    rule.dash = dash;
    rule.key = key;
    return rule;
}
} // namespace

// Finds the height of the tallest readout over all samples, so that the text area can keep one
// height as the selection moves. Every sample is worded and measured, which is why measureReadout
// caches the result.
double measureMacdReadoutHeight(const MacdChartSeries &series, MacdReadoutFlags flags, const QFont &font, double width)
{
    // The 12 must stay the same as in macdReadoutCacheKey, and the lower bound keeps the wrapping
    // width positive in a very narrow widget.
    const double available = std::max(1.0, width - 12);
    QFont boldFont = font;
    boldFont.setWeight(QFont::DemiBold);
    const QFontMetricsF regular(font);
    const QFontMetricsF bold(boldFont);
    const double lineHeight = regular.lineSpacing();
    // Widths summed from each character's advance, kept per character: most runs are new figures,
    // and shaping each would cost more than the whole rest. A sum near the edge is measured whole.
    QHash<char16_t, double> regularChars;
    QHash<char16_t, double> boldChars;
    const auto advanceOf = [&](const ReadoutRun &run) {
        QHash<char16_t, double> &cache = run.bold ? boldChars : regularChars;
        const QFontMetricsF &metrics = run.bold ? bold : regular;
        double sum = 0;
        for (const QChar c : run.text) {
            auto known = cache.constFind(c.unicode());
            if (known == cache.constEnd())
                known = cache.insert(c.unicode(), metrics.horizontalAdvance(c));
            sum += *known;
        }
        return sum;
    };
    const MacdReadoutTexts texts(AppLocalizations::current(), MarketColors());
    double tallest = 0;
    for (int i = 0; i < series.samples.size(); ++i) {
        double height = 0;
        QList<ReadoutLine> lines = macdReadoutLines(series, i, flags, texts);
        if (lines.size() > kReadoutMaxLines)
            lines.resize(kReadoutMaxLines);
        for (const ReadoutLine &line : std::as_const(lines)) {
            double advance = 0;
            for (const ReadoutRun &run : line)
                advance += advanceOf(run);
            // Per-character sums can differ from the width of a whole run, for instance through
            // kerning. With 400 available, a sum between 398 and 402 is replaced by the widths of
            // the full runs; others are taken as they are.
            if (advance > available - 2 && advance < available + 2) {
                advance = 0;
                for (const ReadoutRun &run : line)
                    advance += (run.bold ? bold : regular).horizontalAdvance(run.text);
            }
            if (advance <= available) {
                height += lineHeight;
                continue;
            }
            // Only a line that does not fit is laid out, the way the label wraps it.
            QTextLayout layout(readoutLineText(line), font);
            layout.beginLayout();
            int rows = 0;
            for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
                row.setLineWidth(available);
                ++rows;
            }
            layout.endLayout();
            height += lineHeight * std::max(rows, 1);
        }
        tallest = std::max(tallest, height);
    }
    // Rounded up because measureReadout converts to int, which would cut the fraction: 61.2
    // becomes 62 rather than 61.
    return std::ceil(tallest);
}

MacdPriceChart::MacdPriceChart(MacdSignalInsightsController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(u"macd-price-chart"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_readout = new InsightReadoutBox(true, withOpacity(appliedTheme().surface, 0.55), this);
    m_readout->setObjectName(u"macd-readout"_s);
    column->addWidget(m_readout);
    m_frame = new InsightChartFrame(controller.view(MacdInsightsChart::macd), u"macd-chart"_s,
                                    controller.state().macdMaxZoom, this);
    column->addWidget(m_frame, 1);
    m_price = &m_frame->pane().addView<LinePaneView>(40);
    m_marks = &m_frame->pane().addView<MarksPaneView>(PaneLayer::Base, 50);
    m_rules = &m_frame->pane().addView<RulesPaneView>(PaneLayer::Base, 60);
    m_tweens = new LineTweens(this);
    // The handlers only pass input on; the selection is not stored here but read back from the
    // controller state by applyFrame and applyReadout.
    m_frame->onTouch = [this](std::optional<int> index) {
        m_controller.selectSample(MacdInsightsChart::macd, index);
    };
    m_frame->onPointer = [this](const ChartPointerEvent &event) {
        m_controller.trackOlderDrag(MacdInsightsChart::macd, event);
    };
}

MacdPriceChart::~MacdPriceChart() = default;

void MacdPriceChart::render(const QStringList &profiles, const QString &styleKey)
{
    const MacdSignalInsightsState &state = m_controller.state();
    // Serial 7 with profiles A and B gives 7|A,B| followed by styleKey, so a change of answer,
    // profile list or style triggers a rebuild.
    const QString dataKey = QString::number(state.responseSerial) + u'|' + profiles.join(u',') + u'|' + styleKey;
    if (dataKey != m_dataKey) {
        m_dataKey = dataKey;
        rebuildSeries(profiles);
        // The other two keys hold only the range, scale and switches, so they could match across
        // two answers. Clearing them forces the axes, price line and rules to be redone with the
        // new data.
        m_frameKey.clear();
        m_rulesKey.clear();
    }
    m_frame->setMaxZoom(state.macdMaxZoom);
    m_frame->setLoadingOlder(state.macdLoadingOlder);
    applyFrame();
    applyRules();
    applyReadout();
    measureReadout();
}

void MacdPriceChart::rebuildSeries(const QStringList &profiles)
{
    const MacdSignalInsightsState &state = m_controller.state();
    const QJsonObject answer = state.response.value_or(QJsonObject());
    const qsizetype before = m_series.samples.size();
    const QStringList profilesBefore = m_series.profiles;
    m_series = macdChartSeriesOf(answer, macdRowsOf(answer), profiles, m_controller.profileInsights().transitions);
    // A refresh of as many rows and the same profiles moves the lines; anything else shows at once.
    const bool animate = before == m_series.samples.size() && before > 0 && profilesBefore == profiles;
    const int n = int(m_series.samples.size());
    m_frame->setSampleCount(n);

    ChartPane &pane = m_frame->pane();
    // Views are matched to profiles by position, so only the surplus is removed at the back or the
    // shortfall added; the kept ones are restyled below.
    while (m_lines.size() > std::size_t(profiles.size())) {
        pane.removeView(m_lines.back());
        m_lines.pop_back();
    }
    while (m_lines.size() < std::size_t(profiles.size()))
        m_lines.push_back(&pane.addView<LinePaneView>(int(10 + m_lines.size())));
    // The tweens hold plain pointers to the views, so they need the new list whenever a view was
    // added or removed. That implies a changed profile list, which rules out animate; when animate
    // is true the views are unchanged and the old list stays valid.
    if (!animate)
        m_tweens->setLines(m_lines);
    const QHash<QString, QColor> colours = macdProfileColors(profiles);
    const QColor surface = appliedTheme().surface;
    std::vector<IndexedMark> marks;
    for (qsizetype p = 0; p < profiles.size(); ++p) {
        const QColor colour = colours.value(profiles[p].trimmed(), kGrey);
        LineStyle style;
        style.colour = colour;
        style.width = 1.2;
        style.gaps = GapMode::Break;
        style.key = u"macd-profile:"_s + profiles[p];
        m_lines[std::size_t(p)]->setStyle(style);
        m_tweens->setValues(std::size_t(p), m_series.histograms[std::size_t(p)], animate);
        for (const MacdTransition &t : m_series.transitions[std::size_t(p)]) {
            // The bounds check protects the lookup below, and a transition on a gap gets no mark,
            // since the line has no height there to place it at.
            if (t.index < 0 || t.index >= n)
                continue;
            const double value = m_series.histograms[std::size_t(p)][std::size_t(t.index)];
            if (!std::isfinite(value))
                continue;
            if (const std::optional<PointMark> mark = transitionMark(t, colours.value(profiles[p].trimmed()), surface))
                marks.push_back(IndexedMark{t.index, value, *mark, QString()});
        }
    }
    // Marks were collected profile by profile and are handed over by sample. Profile A at 3 and 9
    // and profile B at 3 become A3, B3, A9; the stable sort keeps profile order within a sample.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const IndexedMark &a, const IndexedMark &b) { return a.index < b.index; });
    m_marks->setMarks(std::move(marks));
    LineStyle price;
    price.colour = withOpacity(appliedTheme().onSurface, 0.65);
    price.width = 1;
    price.gaps = GapMode::Break;
    price.dash = DashPattern{6, 4};
    price.key = u"macd-price"_s;
    m_price->setStyle(price);
}

void MacdPriceChart::applyFrame()
{
    const MacdSignalInsightsState &state = m_controller.state();
    m_chartFrame = macdChartFrameOf(m_series, state.macdVisibleStart, state.macdVisibleEnd, state.showPriceOverlay,
                                    state.macdSelectedIndex);
    const MacdChartFrame &f = m_chartFrame;
    // Seventeen significant digits tell any two different doubles apart; the default six would
    // take close scales or prices for equal and skip an update.
    const QString key = QString::number(f.visible.first) + u'|' + QString::number(f.visible.last) + u'|'
                        + QString::number(f.q, 'g', 17) + u'|' + QString::number(state.showPriceOverlay) + u'|'
                        + (f.priceRange ? QString::number(f.priceRange->first, 'g', 17) + u','
                                              + QString::number(f.priceRange->second, 'g', 17)
                                        : QString());
    if (key == m_frameKey)
        return;
    m_frameKey = key;
    m_frame->setValueRange(-f.q, f.q, f.q / 2, true);
    InsightAxes axes;
    for (const QJsonObject &sample : m_series.samples)
        axes.timestamps.append(sample.value(u"timestamp"_s).toVariant());
    axes.timeStep = f.timeStep;
    if (f.priceAxis)
        axes.price = InsightPriceScale{f.q, f.priceRange->first, f.priceRange->second};
    m_frame->setAxes(axes);
    if (state.showPriceOverlay && f.priceRange) {
        // The price shares the histogram's axis, so closes are rescaled to it by the visible price
        // range. Samples without a close stay NaN and the line breaks there. Closes outside the
        // view are mapped too and can lie beyond q.
        std::vector<double> mapped(m_series.closes.size(), std::numeric_limits<double>::quiet_NaN());
        for (std::size_t i = 0; i < mapped.size(); ++i) {
            if (std::isfinite(m_series.closes[i]))
                mapped[i] = macdPriceMapping(m_series.closes[i], f.q, f.priceRange);
        }
        m_price->setValues(makeSeries(std::move(mapped)));
    } else {
        m_price->setValues(makeSeries({}));
    }
}

void MacdPriceChart::applyRules()
{
    const MacdSignalInsightsState &state = m_controller.state();
    const QString key = QString::number(state.showSignalEvents) + QString::number(state.showTradeOutcomes);
    if (key == m_rulesKey)
        return;
    m_rulesKey = key;
    std::vector<Rule> rules;
    const MarketColors colors;
    if (state.showSignalEvents) {
        for (int e = 0; e < m_series.events.size(); ++e) {
            const QJsonObject &item = m_series.events[e];
            // An event whose time matches no sample is left out. If several samples share the key,
            // the rule goes to the last of them.
            const auto at = m_series.indexByKey.constFind(truncateLabel(item.value(u"timestamp"_s)));
            if (at == m_series.indexByKey.constEnd())
                continue;
            const QJsonValue event = item.value(u"event"_s);
            // Picks the code as eventCode does in the chart model, so a rule's colour and the
            // readout label refer to the same one; the two must change together.
            const QString code = textOrEmpty(event.isUndefined() || event.isNull() ? item.value(u"type"_s) : event);
            rules.push_back(verticalLine(*at, withOpacity(macdEventColor(code, colors), 0.55), 1, DashPattern{4, 4},
                                         u"macd-event-line:"_s + QString::number(e)));
        }
    }
    if (state.showTradeOutcomes) {
        for (int t = 0; t < m_series.trades.size(); ++t) {
            const QJsonObject &trade = m_series.trades[t];
            // Entry and exit are looked up separately, so a trade with one end outside the samples
            // shows just the other end: dashed for an entry, without a dash for an exit.
            const auto entry = m_series.indexByKey.constFind(truncateLabel(trade.value(u"entry_time"_s)));
            if (entry != m_series.indexByKey.constEnd())
                rules.push_back(verticalLine(*entry, QColor(0x40, 0xC4, 0xFF), 1.6, DashPattern{2, 3},
                                             u"macd-trade-entry:"_s + QString::number(t)));
            const auto exit = m_series.indexByKey.constFind(truncateLabel(trade.value(u"exit_time"_s)));
            if (exit != m_series.indexByKey.constEnd())
                rules.push_back(verticalLine(*exit, QColor(0xFF, 0x6E, 0x40), 1.6, std::nullopt,
                                             u"macd-trade-exit:"_s + QString::number(t)));
        }
    }
    m_rules->setRules(std::move(rules));
}

void MacdPriceChart::applyReadout()
{
    const MacdSignalInsightsState &state = m_controller.state();
    const int n = int(m_series.samples.size());
    m_readout->setVisible(n >= 1);
    // A stored index can be stale after an answer with fewer samples. It then clears the selection
    // on the chart, while the readout falls back to the last sample through readoutIndex.
    const std::optional<int> selected =
        state.macdSelectedIndex && *state.macdSelectedIndex >= 0 && *state.macdSelectedIndex < n
            ? state.macdSelectedIndex
            : std::nullopt;
    m_frame->setSelection(selected, selected ? shortTimestampLabel(m_series.samples[*selected]
                                                                       .value(u"timestamp"_s)
                                                                       .toVariant())
                                             : QString());
    m_readout->setLines(macdReadoutLines(m_series, m_chartFrame.readoutIndex, flagsOf(state),
                                         AppLocalizations::current(), MarketColors()));
}

void MacdPriceChart::measureReadout()
{
    const MacdSignalInsightsState &state = m_controller.state();
    if (width() <= 0 || m_series.samples.isEmpty())
        return;
    const QFont font = insightReadoutFont(this);
    const QString key = macdReadoutCacheKey(state.responseSerial, int(m_series.samples.size()), m_series.profiles,
                                            width(), flagsOf(state), scaledFontSize(windowLayoutSize(this), 10),
                                            appLanguageLocaleName(currentAppLanguage()));
    // The height and its key live in the controller state, so the height is reused until one part
    // of the key changes.
    double height = state.labelCacheValue;
    if (state.labelCacheKey != key) {
        height = measureMacdReadoutHeight(m_series, flagsOf(state), font, width());
        ++m_measures;
        m_controller.storeReadoutHeight(key, height);
    }
    m_readout->setMinimumTextHeight(int(height));
}

void MacdPriceChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Wrapping depends on the width, so a new width can need another height.
    measureReadout();
}

} // namespace vantorel
