/*
 * Draws the market card of the brief: a benchmark price block and a breadth block with a sentence,
 * a segmented bar, a lean chip and a button. setInputs stores the data and calls render, which
 * rebuilds both blocks, side by side or stacked by width. A repeated revision takes a shorter
 * path: refreshBenchmark updates the two labels that buildBenchmark left in m_last and m_change. A
 * resize rebuilds the body when the width crosses the side-by-side limit.
 */
#include "alerts/brief/brief_market_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "alerts/brief/brief_breadth.h"
#include "alerts/brief/brief_texts.h"
#include "alerts/price_alert_service.h"
#include "alerts/price_text.h"
#include "alerts/signed_percent.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/market_colors.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kBarHeight = 14;

// Both values go into one arg call, so a percent sign in the text is not taken for another
// placeholder. The text is escaped because the result is set as rich text.
QString colored(const QString &text, const QColor &color)
{
    return u"<span style=\"color:%1; font-weight:700\">%2</span>"_s.arg(color.name(), text.toHtmlEscaped());
}
} // namespace

BriefMarketCard::BriefMarketCard(PriceAlertService &service, std::function<void()> onExplore, QWidget *parent)
    : BriefCard(u"market-brief-market"_s, parent)
    , m_service(service)
    , m_onExplore(std::move(onExplore))
{
}

// A call with the revision already held ignores the other three arguments, so changed data must
// come with a different number. m_revision starts at -1, so a first call with 0 or more does the
// full build.
void BriefMarketCard::setInputs(const std::optional<QJsonObject> &marketPulse, const QString &timeframe,
                                const std::optional<MarketBriefPrice> &benchmark, int revision)
{
    if (revision == m_revision) {
        refreshBenchmark();
        return;
    }
    m_revision = revision;
    m_marketPulse = marketPulse;
    m_timeframe = timeframe;
    m_benchmark = benchmark;
    m_watch.watch(&m_service, benchmark ? std::optional(benchmark->symbol) : std::nullopt);
    render();
}

// Compares the layout the width calls for with the one last built, so a drag that stays on one
// side of the limit rebuilds nothing. contentWidth leaves out 16 px of padding on each side: a
// contents rectangle 632 px wide gives 600 and the side-by-side layout, 631 gives 599 and the
// stacked one.
void BriefMarketCard::resizeEvent(QResizeEvent *event)
{
    BriefCard::resizeEvent(event);
    if ((contentWidth() >= kSideBySideWidth) != m_sideBySide)
        render();
}

void BriefMarketCard::render()
{
    // Cleared first because resetBody deletes the old body later, not at once: until then the
    // pointers would still lead to the old labels, and with no benchmark nothing would replace
    // them.
    m_last = nullptr;
    m_change = nullptr;
    m_sideBySide = contentWidth() >= kSideBySideWidth;
    QVBoxLayout *column = resetBody();
    QWidget *benchmark = buildBenchmark();
    QWidget *breadth = buildBreadth();
    if (m_sideBySide) {
        auto *row = new QHBoxLayout();
        row->setSpacing(24);
        // Stretch 1 to 2: of 600 px, 576 remain after the gap, so the blocks get about 192 and 384
        // when neither needs more.
        row->addWidget(benchmark, 1, Qt::AlignTop);
        row->addWidget(breadth, 2, Qt::AlignTop);
        column->addLayout(row);
    } else {
        column->addWidget(benchmark);
        column->addSpacing(14);
        column->addWidget(breadth);
    }
}

QWidget *BriefMarketCard::buildBenchmark()
{
    auto *box = new QWidget();
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(briefSectionHeader(briefText::marketHeading(), box));
    if (m_benchmark) {
        column->addSpacing(10);
        auto *symbol = new QLabel(m_benchmark->symbol, box);
        symbol->setTextFormat(Qt::PlainText);
        symbol->setProperty("role", u"muted"_s);
        QFont small = symbol->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        symbol->setFont(small);
        column->addWidget(symbol);
        m_last = new QLabel(box);
        m_last->setObjectName(u"market-brief-benchmark"_s);
        m_last->setTextFormat(Qt::PlainText);
        QFont big = m_last->font();
        big.setBold(true);
        big.setPointSizeF(big.pointSizeF() * 1.5);
        m_last->setFont(big);
        column->addWidget(m_last);
        m_change = new QLabel(box);
        m_change->setObjectName(u"market-brief-change"_s);
        m_change->setTextFormat(Qt::PlainText);
        QFont semi = m_change->font();
        semi.setWeight(QFont::DemiBold);
        m_change->setFont(semi);
        column->addWidget(m_change);
        refreshBenchmark();
    }
    column->addStretch(1);
    return box;
}

// Writes into the existing labels and leaves the layout alone, so a new price needs no rebuild. It
// does nothing without a benchmark or before the labels are built.
void BriefMarketCard::refreshBenchmark()
{
    if (!m_benchmark || !m_last || !m_change)
        return;
    const ThemeTokens &theme = appliedTheme();
    const MarketColors market;
    const MarketBriefPrice price = withLivePrice(*m_benchmark, m_service.currentPrice(m_benchmark->symbol));
    m_last->setText(formatPrice(price.last));
    // The earlier price is the divisor below, so a missing, zero or negative one hides the change
    // line. From 50000 to 51000 the change is 1000 / 50000 * 100 = 2 percent.
    const bool hasChange = price.previous && *price.previous > 0;
    m_change->setVisible(hasChange);
    if (!hasChange)
        return;
    const double change = (price.last - *price.previous) / *price.previous * 100;
    const QColor tone = change > 0   ? market.risingColor(theme.success, theme.error)
                        : change < 0 ? market.fallingColor(theme.success, theme.error)
                                     : theme.onSurfaceVariant;
    m_change->setText(briefText::changeIn24h(formatSignedPercent(change)));
    // A style sheet, since the card's own rules override a label's palette; set only on a change,
    // as restyling is the dear part of a live update.
    const QString style = u"color: %1;"_s.arg(tone.name());
    if (m_change->styleSheet() != style)
        m_change->setStyleSheet(style);
}

// One set of counts feeds the sentence, the bar and the chip, so the three agree. The template is
// filled twice: as plain text for the accessible names and the tooltip, and as coloured rich text
// for the label.
QWidget *BriefMarketCard::buildBreadth()
{
    const ThemeTokens &theme = appliedTheme();
    const MarketColors market;
    const QColor rising = market.risingColor(theme.success, theme.error);
    const QColor falling = market.fallingColor(theme.success, theme.error);
    const HeatmapCounts counts = countHeatmapSides(m_marketPulse, m_timeframe);
    const BriefLean lean = classifyBriefLean(counts);
    const QString shaped = briefSentenceTemplate(briefSentenceOf(counts), m_timeframe, currentAppLanguage());
    const QString plain = fillPlaceholders(shaped, countValues(counts));

    auto *box = new QWidget();
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QString rich;
    for (const TemplateSpan &span : placeholderSpans(shaped)) {
        if (span.name.isEmpty())
            rich += span.text.toHtmlEscaped();
        else if (span.name == u"b")
            rich += colored(QString::number(counts.bullish), rising);
        else if (span.name == u"s")
            rich += colored(QString::number(counts.bearish), falling);
        else if (span.name == u"n")
            rich += colored(QString::number(counts.neutral), theme.onSurface);
    }
    // Our own sentence and counts, every piece escaped; no outside text is set as rich text.
    auto *sentence = new QLabel(u"<div style=\"line-height:145%\">"_s + rich + u"</div>"_s, box);
    sentence->setObjectName(u"market-brief-sentence"_s);
    sentence->setTextFormat(Qt::RichText);
    sentence->setWordWrap(true);
    sentence->setAccessibleName(plain);
    column->addWidget(sentence);

    // Without a lean the bar and the chip are left out, while the sentence and the button stay.
    if (lean != BriefLean::none) {
        column->addSpacing(12);
        auto *bar = new QWidget(box);
        bar->setObjectName(u"market-brief-breadth"_s);
        bar->setFixedHeight(kBarHeight);
        bar->setAccessibleName(plain);
        bar->setToolTip(plain);
        auto *segments = new QHBoxLayout(bar);
        segments->setContentsMargins(0, 0, 0, 0);
        segments->setSpacing(0);
        const QList<std::tuple<QString, int, QColor>> parts{{u"bullish"_s, counts.bullish, rising},
                                                            {u"neutral"_s, counts.neutral, theme.outlineVariant},
                                                            {u"bearish"_s, counts.bearish, falling}};
        QList<QWidget *> shown;
        for (const auto &[name, count, color] : parts) {
            // Skipping zero counts keeps empty segments out of shown, which decides where the
            // rounded ends go. With 6 bullish, 0 neutral and 2 bearish, two segments share the
            // width 6 to 2, so the bullish one takes three quarters.
            if (count <= 0)
                continue;
            auto *segment = new QFrame(bar);
            segment->setObjectName(u"market-brief-breadth:"_s + name);
            segment->setProperty("color", color);
            segment->setStyleSheet(u"background-color: %1;"_s.arg(color.name()));
            // An ignored width hint leaves the split to the stretch factors, which are the counts.
            segment->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            segment->setFixedHeight(kBarHeight);
            segments->addWidget(segment, count);
            shown.append(segment);
        }
        // Rounded ends on the first and the last segment.
        for (QWidget *segment : shown) {
            // A lone segment is both first and last and gets all four corners; 7 px is half the
            // bar's height.
            QString radius;
            if (segment == shown.first())
                radius += u"border-top-left-radius: 7px; border-bottom-left-radius: 7px;"_s;
            if (segment == shown.last())
                radius += u"border-top-right-radius: 7px; border-bottom-right-radius: 7px;"_s;
            // setStyleSheet replaces the whole sheet, so the background colour set earlier is
            // carried over.
            segment->setStyleSheet(segment->styleSheet() + radius);
        }
        column->addWidget(bar);
    }
    column->addSpacing(12);
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    if (lean != BriefLean::none) {
        // mostlyNeutral and mixed fall through to the outline colour.
        const QColor tone = lean == BriefLean::mostlyBullish || lean == BriefLean::leaningBullish   ? rising
                            : lean == BriefLean::mostlyBearish || lean == BriefLean::leaningBearish ? falling
                                                                                                     : theme.outline;
        auto *chip = new AppChip(briefText::leanLabel(lean), tone, box);
        chip->setObjectName(u"market-brief-lean"_s);
        chip->setChipSize(AppChipSize::Large);
        chip->setTinted(true);
        chip->setLeadingIcon(glyphIcon(Glyph::Public, tone));
        chip->setProperty("lean", briefLeanName(lean));
        chip->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed); // the lean is read whole, never cut
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    // The stretch keeps the button at the far end of the row with or without a chip.
    row->addStretch(1);
    auto *explore = new QPushButton(briefText::explore() + u"  ›"_s, box);
    explore->setObjectName(u"market-brief-explore-evidence"_s);
    explore->setProperty("role", u"text"_s);
    explore->setToolTip(briefText::exploreEvidence());
    explore->setAccessibleName(briefText::exploreEvidence());
    explore->setMinimumHeight(48);
    connect(explore, &QPushButton::clicked, this, [this] {
        if (m_onExplore)
            m_onExplore();
    });
    row->addWidget(explore, 0, Qt::AlignVCenter);
    column->addLayout(row);
    return box;
}

} // namespace vantorel
