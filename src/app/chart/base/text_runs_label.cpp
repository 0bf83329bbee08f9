/*
 * Paints differently styled runs as one text, cut with an ellipsis when it does not fit. Painting
 * and the size queries share one layout routine, which joins the runs, lays out the allowed lines
 * and reports whether text is left over. Nothing of the layout is kept between calls, so a setter
 * only has to ask for new geometry and, where the look changes, a repaint.
 */
#include "chart/base/text_runs_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace vantorel {

namespace {

const QString kEllipsis = QString(QChar(0x2026));

} // namespace

TextRunsLabel::TextRunsLabel(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TextRunsLabel::setRuns(QList<TextRun> runs)
{
    // Equal runs cost neither a relayout nor a repaint, so a caller may set the same readout
    // repeatedly.
    if (runs == m_runs)
        return;
    m_runs = std::move(runs);
    updateGeometry();
    update();
}

QString TextRunsLabel::text() const
{
    QString all;
    for (const TextRun &run : m_runs)
        all += run.text;
    return all;
}

void TextRunsLabel::setMaxLines(int maxLines)
{
    m_maxLines = std::max(1, maxLines);
    QSizePolicy policy = sizePolicy();
    // The size policy must change together with the line limit, since the height depends on the
    // width only when text wraps.
    policy.setHeightForWidth(m_maxLines > 1);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

QFont TextRunsLabel::runFont(const TextRun &run) const
{
    QFont f = font();
    f.setWeight(run.weight);
    if (run.pointSize)
        f.setPointSizeF(*run.pointSize);
    return f;
}

bool TextRunsLabel::layOut(QTextLayout &layout, qreal width) const
{
    // Line breaks in outside text would only confuse the line count.
    QString flat = text();
    // One character replaces one character, so the format offsets counted from the original run
    // lengths still match.
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    layout.setText(flat);
    layout.setFont(font());
    QList<QTextLayout::FormatRange> formats;
    int at = 0;
    for (const TextRun &run : m_runs) {
        QTextLayout::FormatRange range;
        range.start = at;
        // Ranges follow each other without gaps: runs "abc" and " 5" start at 0 and 3, with
        // lengths 3 and 2.
        range.length = static_cast<int>(run.text.size());
        range.format.setFont(runFont(run));
        range.format.setForeground(run.colour.value_or(palette().color(QPalette::WindowText)));
        formats << range;
        at += range.length;
    }
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(m_maxLines > 1 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    bool leftOver = false;
    for (int i = 0; i < m_maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max<qreal>(0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    // Asks for one line beyond the limit only to learn whether text remains. That line stays in
    // the layout, so callers must cap the line count at m_maxLines.
    QTextLine extra = layout.createLine();
    if (extra.isValid()) {
        extra.setLineWidth(std::max<qreal>(0, width));
        leftOver = extra.textLength() > 0;
    }
    layout.endLayout();
    if (layout.lineCount() > 0) {
        const QTextLine last = layout.lineAt(std::min(layout.lineCount(), m_maxLines) - 1);
        // An unwrapped line can run past the width with no text left for another line, so its
        // natural width is checked too. The half pixel absorbs rounding: at width 100, 100.4 still
        // fits and 100.6 is cut.
        leftOver = leftOver || last.naturalTextWidth() > width + 0.5;
    }
    return leftOver;
}

int TextRunsLabel::heightForWidth(int width) const
{
    QTextLayout layout;
    layOut(layout, width);
    qreal height = 0;
    for (int i = 0; i < std::min(layout.lineCount(), m_maxLines); ++i)
        height += layout.lineAt(i).height();
    // Without a line of any height, the label still takes the height of its font.
    if (height <= 0)
        height = QFontMetricsF(font()).height();
    return static_cast<int>(std::ceil(height));
}

QSize TextRunsLabel::sizeHint() const
{
    QTextLayout layout;
    layOut(layout, 1e6);
    const qreal width = layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0;
    // The extra pixel keeps rounding from wrapping the text at its own preferred width and so
    // doubling the height.
    return {static_cast<int>(std::ceil(width)), heightForWidth(static_cast<int>(std::ceil(width)) + 1)};
}

void TextRunsLabel::setKeepsFirstRun(bool keeps)
{
    if (keeps == m_keepsFirstRun)
        return;
    // Only the minimum width depends on this flag, so no repaint is needed.
    m_keepsFirstRun = keeps;
    updateGeometry();
}

QSize TextRunsLabel::minimumSizeHint() const
{
    int width = 0;
    if (m_keepsFirstRun && !m_runs.isEmpty()) {
        const TextRun &first = m_runs.front();
        // Measured in the run's own weight and size, and trimmed so that spaces around the name do
        // not widen the minimum.
        width = static_cast<int>(std::ceil(QFontMetricsF(runFont(first)).horizontalAdvance(first.text.trimmed())));
    }
    return {width, static_cast<int>(std::ceil(QFontMetricsF(font()).height()))};
}

void TextRunsLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QTextLayout layout;
    const qreal width = this->width();
    const bool cut = layOut(layout, width);
    const int shown = std::min(layout.lineCount(), m_maxLines);
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = layout.lineAt(i);
        const bool last = i == shown - 1;
        if (!(last && cut)) {
            line.draw(&painter, QPointF(0, 0));
            continue;
        }
        // The last line: as much of its text as fits before the ellipsis.
        const QFontMetricsF metrics(font());
        const qreal room = width - metrics.horizontalAdvance(kEllipsis);
        const int start = line.textStart();
        int end = start + line.textLength();
        // Steps back until the cut leaves room for the ellipsis: at width 100 with an ellipsis of
        // 10, until x is at most 90. It stops at the line start, where only the ellipsis is drawn.
        while (end > start && line.cursorToX(end) > room)
            --end;
        painter.save();
        // The whole line is drawn, and the clip hides what lies past the cut. The clip must be
        // lifted before the ellipsis, which is painted just outside it.
        painter.setClipRect(QRectF(0, line.y(), std::max<qreal>(0, line.cursorToX(end)), line.height()));
        line.draw(&painter, QPointF(0, 0));
        painter.restore();
        QColor colour = palette().color(QPalette::WindowText);
        int at = 0;
        for (const TextRun &run : m_runs) {
            at += static_cast<int>(run.text.size());
            // The ellipsis takes the colour of the run that holds the last kept character: with
            // runs of 3 and 5 characters, a cut at 6 picks the second and a cut at 3 the first.
            if (at >= end) {
                colour = run.colour.value_or(colour);
                break;
            }
        }
        painter.setPen(colour);
        painter.drawText(QPointF(line.cursorToX(end), line.y() + line.ascent()), kEllipsis);
    }
}

void TextRunsLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace vantorel
