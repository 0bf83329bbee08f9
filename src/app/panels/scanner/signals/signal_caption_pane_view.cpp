/*
 * Writes a centred column of text under each bar: the caption lines, then the coin. The setters
 * store their input and report what kind of update it is; convert then turns the captions in view
 * into placed static texts, and draw paints that list without measuring anything. A caption's
 * position in the vector is its bar index, so captions must be in the order of the bars.
 */
#include "panels/scanner/signals/signal_caption_pane_view.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "chart/base/text_metrics_cache.h"

namespace vantorel {

SignalCaptionPaneView::SignalCaptionPaneView(int zOrder) : PaneView(PaneLayer::Base, zOrder) {}

void SignalCaptionPaneView::setCaptions(std::vector<SignalCaption> captions)
{
    m_captions = std::move(captions);
    update(UpdateKind::Data);
}

void SignalCaptionPaneView::setStyle(const SignalCaptionStyle &style)
{
    m_style = style;
    update(UpdateKind::Options);
}

const std::vector<SignalCaptionPaneView::Text> &SignalCaptionPaneView::renderData(const PaneContext &context)
{
    prepare(context);
    return m_texts;
}

// Nothing to prepare from the captions alone: which ones are laid out and where depends on the
// time axis, so convert does it all.
void SignalCaptionPaneView::rebuild(const PaneContext &, UpdateKind) {}

void SignalCaptionPaneView::convert(const PaneContext &context)
{
    // Cleared before the early return, so old texts do not stay when the captions are gone.
    m_texts.clear();
    if (!context.texts || m_captions.empty())
        return;
    TextMetricsCache &texts = *context.texts;
    // The font keys are made once here rather than for each cached lookup in the loop.
    const QString lineKey = m_style.lineFont.key();
    const QString coinKey = m_style.coinFont.key();
    const double slot = context.time.barSpacing();
    const double top = context.plotRect.bottom() + m_style.gap;
    // The columns whose slot reaches into the pane.
    const double left = -slot;
    const double right = context.paneSize.width() + slot;
    // The time axis counts x from the plot's left edge, the pane from its own, hence the
    // subtraction.
    const BarIndex firstIndex = context.time.toIndex(PixelX(left - context.plotRect.left()));
    const BarIndex lastIndex = context.time.toIndex(PixelX(right - context.plotRect.left()));
    const int count = int(m_captions.size());
    // With 10 captions, indexes 2.3 to 7.6 give columns 2 to 8. Scrolled past the end, first is 10
    // and last 9; scrolled before the start, first is 0 and last -1, so the loop does not run in
    // either case.
    const int first = std::clamp(int(std::floor(firstIndex.value)), 0, count);
    const int last = std::clamp(int(std::ceil(lastIndex.value)), -1, count - 1);
    for (int i = first; i <= last; ++i) {
        const double x = context.xOf(i);
        double y = top;
        const SignalCaption &caption = m_captions[std::size_t(i)];
        for (const QString &line : caption.lines) {
            const TextMetricsCache::Entry &entry = texts.get(m_style.lineFont, lineKey, line);
            // Half the width is taken off to centre the line on its bar; y then moves down by the
            // line's height, so the coin lands below however many lines there are.
            m_texts.push_back({QPointF(x - entry.size.width() / 2, y), entry.text, false});
            y += entry.size.height();
        }
        const TextMetricsCache::Entry &entry = texts.get(m_style.coinFont, coinKey, caption.coin);
        m_texts.push_back({QPointF(x - entry.size.width() / 2, y), entry.text, true});
    }
}

void SignalCaptionPaneView::draw(QPainter &painter, const PaneContext &context) const
{
    painter.save();
    // Under the plot only: a column scrolled below the sticky value axis stays out of its corner.
    painter.setClipRect(QRectF(QPointF(context.plotRect.left(), context.plotRect.bottom()),
                               QPointF(context.paneSize.width(), context.paneSize.height())));
    painter.setFont(m_style.lineFont);
    painter.setPen(m_style.lineColour);
    // Starts as false to match the line font and pen set just above; they are switched only when
    // the kind of text changes.
    bool coin = false;
    for (const Text &text : m_texts) {
        if (text.coin != coin) {
            coin = text.coin;
            painter.setFont(coin ? m_style.coinFont : m_style.lineFont);
            painter.setPen(coin ? m_style.coinColour : m_style.lineColour);
        }
        painter.drawStaticText(text.at, text.text);
    }
    painter.restore();
}

} // namespace vantorel
