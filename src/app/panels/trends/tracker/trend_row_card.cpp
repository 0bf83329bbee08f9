/*
 * Builds one coin's card from a JSON row and paints its background box. The constructor does the
 * whole layout, from top to bottom: a wrapping line of symbol and chips with the score at its
 * right, the hint, the sparkline and a wrapping group of metrics. Texts and optional metrics come
 * from the row text functions, where an empty optional leaves the metric out. Taps on the symbol
 * and the lifecycle chip go to the callbacks of the context. The content is set once, so a changed
 * row needs a new card.
 */
#include "panels/trends/tracker/trend_row_card.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>
#include <QToolButton>
#include <QVBoxLayout>

#include "alerts/signed_percent.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/value_readers.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/line_clamp_label.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/trends/tracker/trend_code_icons.h"
#include "foundation/widgets/wrap_row_layout.h"
#include "panels/trends/tracker/trend_metric_label.h"
#include "panels/trends/tracker/trend_row_texts.h"
#include "panels/trends/tracker/trend_sparkline_geometry.h"
#include "panels/trends/tracker/trend_tracker_texts.h"
#include "panels/trends/tracker/trend_tracker_tones.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QColor kOrange(0xFF, 0x98, 0x00);
constexpr double kCorner = 12;

QLabel *smallLabel(const QString &text, QWidget *parent, bool muted)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (muted)
        label->setProperty("role", u"muted"_s);
    QFont font = label->font();
    // Scaled from the label's own font, so it follows the application font: 10 points become 9.
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

// A metric: the muted name, a space, the value; kept on one line.
TrendMetricLabel *metricLabel(const QString &name, const QString &value, bool semiBold, const QColor &color,
                              QWidget *parent, const QString &tooltip = {}, const QString &key = {})
{
    auto *label = new TrendMetricLabel(name, value, semiBold, color, parent);
    label->setPointSize(label->font().pointSizeF() * 0.9);
    // An empty key or tooltip leaves that property untouched, so plain metrics need neither.
    if (!key.isEmpty())
        label->setObjectName(key);
    if (!tooltip.isEmpty())
        label->setToolTip(tooltip);
    return label;
}
} // namespace

void TrendRowCard::paintEvent(QPaintEvent *)
{
    // The card's own box, drawn here rather than by the style sheet: rows repaint on every scroll.
    // The antialiased outline is the costly part, so cards of one size share one drawn box.
    const ThemeTokens &theme = appliedTheme();
    const qreal ratio = devicePixelRatioF();
    // The key holds everything the picture depends on: size, pixel ratio and the two colours. A
    // theme change or a move to a screen with another ratio therefore gives a new key instead of
    // an outdated box. Anything new that affects the drawing must be added here as well.
    const QString key = u"trend-row-card:%1x%2@%3:%4:%5"_s.arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(theme.outlineVariant.rgba())
                            .arg(theme.surfaceContainerLow.rgba());
    QPixmap box;
    if (!QPixmapCache::find(key, &box)) {
        // The pixmap is allocated in device pixels and then told its ratio, so the drawing below
        // stays in widget coordinates. A 400 by 120 card at ratio 2 gets 800 by 240 pixels.
        box = QPixmap(size() * ratio);
        box.setDevicePixelRatio(ratio);
        // A new pixmap has undefined content, and the corners outside the rounded shape must let
        // the background through.
        box.fill(Qt::transparent);
        QPainter p(&box);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme.outlineVariant, 1));
        p.setBrush(theme.surfaceContainerLow);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCorner, kCorner);
        // Painting has to end before the pixmap is shared with the cache.
        p.end();
        QPixmapCache::insert(key, box);
    }
    QPainter(this).drawPixmap(0, 0, box);
}

// Builds the chip from the lifecycle code: the code itself picks colour and icon and goes into the
// object name, while the visible text is its localized label. The tooltip and the semantic label
// add that a history lies behind it.
AppChip *lifecycleHistoryChip(const QString &lifecycle, const AppLocalizations &l, const QString &symbol,
                              std::function<void(const QString &)> open, QWidget *parent)
{
    const TrendTone tone = trendTone();
    const QColor color = trendLifecycleColor(lifecycle, tone);
    auto *chip = new AppChip(trendLifecycleLabel(lifecycle, l), color, parent);
    chip->setObjectName(u"trend-tracker-lifecycle-chip:"_s + lifecycle);
    chip->setChipSize(AppChipSize::Small);
    chip->setTinted(true);
    chip->setLeadingIcon(trendCodeIcon(trendLifecycleIcon(lifecycle), color));
    chip->setTrailingIcon(trendHistoryIcon(color));
    chip->setToolTip(trendText::lifecycleHistory());
    chip->setSemanticLabel(trendLifecycleLabel(lifecycle, l) + u" · "_s + trendText::lifecycleHistory());
    chip->setProperty("trendTimelineKey", QString(u"trend-tracker-timeline:"_s + symbol));
    // Without a callback the chip gets no tap handler. The lambda keeps its own copies of the
    // callback and the symbol, because the parameters are gone by the time of a tap.
    if (open)
        chip->setOnTap([open, symbol] { open(symbol); });
    return chip;
}

// The row is copied into m_row, so the card does not depend on the caller's object afterwards.
// Child widgets get a parent here, which owns and deletes them.
TrendRowCard::TrendRowCard(const QJsonObject &row, const TrendRowContext &ctx, QWidget *parent)
    : QWidget(parent)
    , m_row(row)
    , m_symbol(trendTextOf(row.value(u"symbol"_s)))
    , m_readings(trendSeriesReadings(row))
{
    const AppLocalizations &l = AppLocalizations::current();
    setObjectName(u"trend-tracker-row:"_s + m_symbol);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(0);

    auto *top = new QHBoxLayout();
    top->setSpacing(8);
    auto *heads = new QWidget(this);
    auto *headFlow = new WrapRowLayout(heads, 8, 4);
    if (m_symbol.isEmpty()) {
        // A row without a symbol keeps the first place in the line with a blank label, as there is
        // nothing to open.
        headFlow->addWidget(new QLabel(QString(), heads));
    } else {
        auto *link = new QToolButton(heads);
        link->setObjectName(u"trend-tracker-symbol:"_s + m_symbol);
        link->setText(m_symbol);
        link->setAutoRaise(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setFocusPolicy(Qt::StrongFocus);
        link->setStyleSheet(boldCaptionStyle());
        link->setToolTip(trendText::trendLanes());
        // Copied out of the context, which is a reference that may not outlive the constructor.
        // The connection uses the button as its context object, so it ends with the button.
        const auto open = ctx.openSymbol;
        const QString symbol = m_symbol;
        connect(link, &QToolButton::clicked, link, [open, symbol] {
            if (open)
                open(symbol);
        });
        headFlow->addWidget(link);
    }
    // A missing lifecycle counts as "dormant". changedText uses the same fallback, and the two
    // must agree or the chip and the change metric would name different states.
    const QString lifecycle =
        trendFieldPresent(row, u"lifecycle"_s) ? trendTextOf(row.value(u"lifecycle"_s)) : u"dormant"_s;
    AppChip *history = lifecycleHistoryChip(lifecycle, l, m_symbol, ctx.openTimeline, heads);
    headFlow->addWidget(history);
    // A missing status counts as "quiet" for the chip. trendRowHint has no branch for that code,
    // so the hint is its closing text about no clear direction.
    const QString status = trendFieldPresent(row, u"status"_s) ? trendTextOf(row.value(u"status"_s)) : u"quiet"_s;
    const QColor statusColor = trendStatusColor(status, trendTone());
    auto *statusChip = new AppChip(trendStatusLabel(status, l), statusColor, heads);
    statusChip->setObjectName(u"trend-tracker-status-chip:"_s + status);
    statusChip->setChipSize(AppChipSize::Small);
    statusChip->setLeadingIcon(trendCodeIcon(trendStatusIcon(status), statusColor));
    statusChip->setToolTip(trendStatusHelp(status, l));
    headFlow->addWidget(statusChip);
    // The stretch gives the spare width to the symbol and chips, which wrap when it runs short,
    // while the score keeps its own width in the top right corner.
    top->addWidget(heads, 1);
    const double value = asDoubleOrZero(row.value(u"value"_s).toVariant());
    auto *score = new QLabel(intradayScoreText(row, l), this);
    score->setObjectName(u"trend-tracker-score:"_s + m_symbol);
    score->setTextFormat(Qt::PlainText);
    QFont bold = score->font();
    bold.setBold(true);
    score->setFont(bold);
    // The colour follows the signed value, whereas the text shows its absolute amount: -42 is
    // written as 42 beside the side's label.
    score->setStyleSheet(u"color: %1;"_s.arg(scoreToneColor(value).name()));
    score->setToolTip(trendText::intradayTooltip());
    top->addWidget(score, 0, Qt::AlignTop | Qt::AlignRight);
    column->addLayout(top);

    column->addSpacing(4);
    auto *hint = new LineClampLabel(4, this);
    hint->setObjectName(u"trend-tracker-hint:"_s + m_symbol);
    hint->setProperty("role", u"muted"_s);
    QFont small = hint->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    hint->setFont(small);
    hint->setFullText(trendRowHint(row, l));
    column->addWidget(hint);

    column->addSpacing(6);
    // Taken from m_readings, the same list readings() hands out. It is shared as const, so a
    // holder of the pointer cannot alter the series.
    auto values = std::make_shared<const QList<double>>(trendSeriesValues(m_readings));
    m_sparkline = new TrendSparkline(values, ctx.compact, ctx.sparkline, this);
    m_sparkline->setObjectName(u"trend-sparkline:"_s + m_symbol);
    column->addWidget(m_sparkline);

    column->addSpacing(5);
    auto *metrics = new QWidget(this);
    auto *flow = new WrapRowLayout(metrics, 14, 4);
    const QString trend = trendTextOf(row.value(u"trend"_s));
    {
        // Matched by substring in upper case, so "uptrend" and "UP" both count as rising. UP is
        // tested first, and a code with neither word, including an empty one, gets the neutral
        // colour.
        const QString upper = trend.toUpper();
        const QColor tone = upper.contains(u"UP"_s)     ? trendRisingColor()
                            : upper.contains(u"DOWN"_s) ? trendFallingColor()
                                                        : trendNeutralColor();
        // The name, chip and hold time sit in a box of their own so that the flow wraps them as
        // one unit.
        auto *macroBox = new QWidget(metrics);
        macroBox->setToolTip(trendText::macroTooltip());
        auto *macroRow = new QHBoxLayout(macroBox);
        macroRow->setContentsMargins(0, 0, 0, 0);
        macroRow->setSpacing(4);
        macroRow->addWidget(smallLabel(trendText::macro(), macroBox, true));
        auto *chip = new AppChip(macroTrendLabel(trend, l), tone, macroBox);
        chip->setChipSize(AppChipSize::Small);
        macroRow->addWidget(chip);
        macroRow->addWidget(smallLabel(macroHoldText(row, ctx.windowHours), macroBox, false));
        flow->addWidget(macroBox);
    }
    // Metrics appear in the order of these calls. An empty colour leaves the value in the
    // palette's text colour.
    const auto add = [flow, metrics](const QString &name, const QString &value, bool semiBold,
                                     const QColor &color = {}, const QString &tooltip = {}, const QString &key = {}) {
        flow->addWidget(metricLabel(name, value, semiBold, color, metrics, tooltip, key));
    };
    add(trendText::velocity(), trendRateText(asDoubleOrZero(row.value(u"trend_velocity"_s).toVariant())), true);
    // Left out entirely when the live reading is not fresh, rather than shown as zero.
    if (const std::optional<QString> live = liveVelocityText(row))
        add(trendText::live15m(), *live, true, {}, trendText::liveTooltip(), u"trend-tracker-live:"_s + m_symbol);
    add(trendText::confidence(), trendWhole(asDoubleOrZero(row.value(u"confidence"_s).toVariant())) + u'%', true);
    add(trendText::confirmations(), QString::number(asIntOrZero(row.value(u"confirmation_count"_s).toVariant())),
        true);
    add(trendText::trendAge(), trendAgeText(row, ctx.windowHours), false);
    const QString strongest = trendTextOf(row.value(u"strongest_timeframe"_s)).trimmed();
    add(trendText::confirmingTimeframe(), strongest.isEmpty() ? u"-"_s : strongest, false);
    // showsFirstSeen has already ruled out an empty timeframe and one equal to the strongest, so
    // this value is not blank and does not repeat the metric before it.
    if (showsFirstSeen(row))
        add(trendText::firstSeen(), trendTextOf(row.value(u"detected_timeframe"_s)).trimmed(), false);
    if (const std::optional<QString> higher = higherTimeframeText(row, l)) {
        // Orange marks opposition alone; agreeing and mixed sides keep the default colour.
        const bool oppose = trendTextOf(row.value(u"higher_timeframe_side"_s)) == u"OPPOSE";
        add(trendText::higherTimeframes(), *higher, true, oppose ? kOrange : QColor(), trendText::higherTooltip(),
            u"trend-tracker-higher:"_s + m_symbol);
    }
    if (const std::optional<QString> changed = changedText(row, l))
        add(trendText::changed(), *changed, true, {}, {}, u"trend-tracker-transition:"_s + m_symbol);
    // Presence is tested first because zero is a real change, and a missing field must not look
    // like one. With a window of 6 the name ends in "6h".
    if (trendFieldPresent(row, u"price_change_pct"_s)) {
        const double change = asDoubleOrZero(row.value(u"price_change_pct"_s).toVariant());
        add(trendText::price() + u' ' + QString::number(ctx.windowHours) + u'h', formatSignedPercent(change), false,
            scoreToneColor(change));
    }
    column->addWidget(metrics);
}

} // namespace vantorel
