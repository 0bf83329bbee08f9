#include "panels/trends/tracker/trend_row_card.h"

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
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
#include "panels/trends/tracker/trend_flow_layout.h"
#include "panels/trends/tracker/trend_row_texts.h"
#include "panels/trends/tracker/trend_sparkline_geometry.h"
#include "panels/trends/tracker/trend_tracker_texts.h"
#include "panels/trends/tracker/trend_tracker_tones.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
const QColor kOrange(0xFF, 0x98, 0x00);

QLabel *smallLabel(const QString &text, QWidget *parent, bool muted)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (muted)
        label->setProperty("role", u"muted"_s);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

// A metric: the muted label, a space, the value; kept on one line.
QWidget *metricBox(const QString &label, QWidget *value, QWidget *parent, const QString &tooltip = {},
                const QString &key = {})
{
    auto *box = new QWidget(parent);
    if (!key.isEmpty())
        box->setObjectName(key);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(smallLabel(label, box, true));
    value->setParent(box);
    row->addWidget(value);
    if (!tooltip.isEmpty())
        box->setToolTip(tooltip);
    return box;
}

QLabel *valueLabel(const QString &text, bool semiBold, const QColor &color = {})
{
    auto *label = smallLabel(text, nullptr, false);
    QFont font = label->font();
    if (semiBold)
        font.setWeight(QFont::DemiBold);
    label->setFont(font);
    if (color.isValid())
        label->setStyleSheet(u"color: %1;"_s.arg(color.name()));
    return label;
}
} // namespace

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
    if (open)
        chip->setOnTap([open, symbol] { open(symbol); });
    return chip;
}

TrendRowCard::TrendRowCard(const QJsonObject &row, const TrendRowContext &ctx, QWidget *parent)
    : QFrame(parent)
    , m_row(row)
    , m_symbol(trendTextOf(row.value(u"symbol"_s)))
    , m_readings(trendSeriesReadings(row))
{
    const AppLocalizations &l = AppLocalizations::current();
    setObjectName(u"trend-tracker-row:"_s + m_symbol);
    setProperty("role", u"card"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(0);

    auto *top = new QHBoxLayout();
    top->setSpacing(8);
    auto *heads = new QWidget(this);
    auto *headFlow = new TrendFlowLayout(8, 4, heads);
    if (m_symbol.isEmpty()) {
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
        const auto open = ctx.openSymbol;
        const QString symbol = m_symbol;
        connect(link, &QToolButton::clicked, link, [open, symbol] {
            if (open)
                open(symbol);
        });
        headFlow->addWidget(link);
    }
    const QString lifecycle =
        trendFieldPresent(row, u"lifecycle"_s) ? trendTextOf(row.value(u"lifecycle"_s)) : u"dormant"_s;
    AppChip *history = lifecycleHistoryChip(lifecycle, l, m_symbol, ctx.openTimeline, heads);
    headFlow->addWidget(history);
    const QString status = trendFieldPresent(row, u"status"_s) ? trendTextOf(row.value(u"status"_s)) : u"quiet"_s;
    const QColor statusColor = trendStatusColor(status, trendTone());
    auto *statusChip = new AppChip(trendStatusLabel(status, l), statusColor, heads);
    statusChip->setObjectName(u"trend-tracker-status-chip:"_s + status);
    statusChip->setChipSize(AppChipSize::Small);
    statusChip->setLeadingIcon(trendCodeIcon(trendStatusIcon(status), statusColor));
    statusChip->setToolTip(trendStatusHelp(status, l));
    headFlow->addWidget(statusChip);
    top->addWidget(heads, 1);
    const double value = asDoubleOrZero(row.value(u"value"_s).toVariant());
    auto *score = new QLabel(intradayScoreText(row, l), this);
    score->setObjectName(u"trend-tracker-score:"_s + m_symbol);
    score->setTextFormat(Qt::PlainText);
    QFont bold = score->font();
    bold.setBold(true);
    score->setFont(bold);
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
    auto values = std::make_shared<const QList<double>>(trendSeriesValues(m_readings));
    m_sparkline = new TrendSparkline(values, ctx.compact, ctx.sparkline, this);
    m_sparkline->setObjectName(u"trend-sparkline:"_s + m_symbol);
    column->addWidget(m_sparkline);

    column->addSpacing(5);
    auto *metrics = new QWidget(this);
    auto *flow = new TrendFlowLayout(14, 4, metrics);
    const QString trend = trendTextOf(row.value(u"trend"_s));
    {
        const QString upper = trend.toUpper();
        const QColor tone = upper.contains(u"UP"_s)     ? trendRisingColor()
                            : upper.contains(u"DOWN"_s) ? trendFallingColor()
                                                        : trendNeutralColor();
        auto *macroBox = new QWidget();
        auto *macroRow = new QHBoxLayout(macroBox);
        macroRow->setContentsMargins(0, 0, 0, 0);
        macroRow->setSpacing(4);
        auto *chip = new AppChip(macroTrendLabel(trend, l), tone, macroBox);
        chip->setChipSize(AppChipSize::Small);
        macroRow->addWidget(chip);
        macroRow->addWidget(valueLabel(macroHoldText(row, ctx.windowHours), false));
        flow->addWidget(metricBox(trendText::macro(), macroBox, metrics, trendText::macroTooltip()));
    }
    flow->addWidget(metricBox(trendText::velocity(),
                           valueLabel(trendRateText(asDoubleOrZero(row.value(u"trend_velocity"_s).toVariant())), true),
                           metrics));
    if (const std::optional<QString> live = liveVelocityText(row))
        flow->addWidget(metricBox(trendText::live15m(), valueLabel(*live, true), metrics, trendText::liveTooltip(),
                               u"trend-tracker-live:"_s + m_symbol));
    flow->addWidget(metricBox(trendText::confidence(),
                           valueLabel(trendWhole(asDoubleOrZero(row.value(u"confidence"_s).toVariant())) + u'%', true),
                           metrics));
    flow->addWidget(metricBox(
        trendText::confirmations(),
        valueLabel(QString::number(asIntOrZero(row.value(u"confirmation_count"_s).toVariant())), true), metrics));
    flow->addWidget(metricBox(trendText::trendAge(), valueLabel(trendAgeText(row, ctx.windowHours), false), metrics));
    const QString strongest = trendTextOf(row.value(u"strongest_timeframe"_s)).trimmed();
    flow->addWidget(metricBox(trendText::confirmingTimeframe(),
                           valueLabel(strongest.isEmpty() ? u"-"_s : strongest, false), metrics));
    if (showsFirstSeen(row))
        flow->addWidget(metricBox(trendText::firstSeen(),
                               valueLabel(trendTextOf(row.value(u"detected_timeframe"_s)).trimmed(), false), metrics));
    if (const std::optional<QString> higher = higherTimeframeText(row, l)) {
        const bool oppose = trendTextOf(row.value(u"higher_timeframe_side"_s)) == u"OPPOSE";
        flow->addWidget(metricBox(trendText::higherTimeframes(), valueLabel(*higher, true, oppose ? kOrange : QColor()),
                               metrics, trendText::higherTooltip(), u"trend-tracker-higher:"_s + m_symbol));
    }
    if (const std::optional<QString> changed = changedText(row, l))
        flow->addWidget(metricBox(trendText::changed(), valueLabel(*changed, true), metrics, QString(),
                               u"trend-tracker-transition:"_s + m_symbol));
    if (trendFieldPresent(row, u"price_change_pct"_s)) {
        const double change = asDoubleOrZero(row.value(u"price_change_pct"_s).toVariant());
        flow->addWidget(metricBox(trendText::price() + u' ' + QString::number(ctx.windowHours) + u'h',
                               valueLabel(formatSignedPercent(change), false, scoreToneColor(change)), metrics));
    }
    column->addWidget(metrics);
}

} // namespace vantorel
