/*
 * Keeps a full string and shows only as much of it as fits in a fixed number of wrapped lines. The
 * line breaking is done in clamped(), which serves both the display (relayout() puts its result
 * into the label) and the sizing (heightForWidth() takes its line count). A change of text, width
 * or font leads back to relayout(). QLabel's own text() holds the shortened string, so the full
 * one is kept in m_full.
 */
#include "foundation/widgets/line_clamp_label.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QTextLayout>

namespace vantorel {

// A limit of 0 or less becomes 1: clamped() stops on count == maxLines, which a count that starts
// at 1 would otherwise never meet.
LineClampLabel::LineClampLabel(int maxLines, QWidget *parent) : QLabel(parent), m_maxLines(std::max(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void LineClampLabel::setFullText(const QString &text)
{
    m_full = text;
    setToolTip(text);
    relayout();
    // The size hints are computed from the full text, so the layout is asked again even when the
    // shown text came out the same.
    updateGeometry();
}

// With maxLines 2 and a text that wraps at offsets 0, 20 and 40, the first line adds characters 0
// to 19 and the second elides everything from 20 on, so the third line is never laid out.
QString LineClampLabel::clamped(const QString &text, const QFont &font, int width, int maxLines, int *lines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QString shown;
    int count = 0;
    // Margins wider than the label make the width negative; the text is then laid out in 1 pixel.
    const int room = std::max(1, width);
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        ++count;
        if (count == maxLines) {
            // The last line takes the rest of the text, cut with an ellipsis when it is longer.
            shown += QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, room);
            break;
        }
        shown += text.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (lines)
        *lines = std::max(1, count);
    return shown;
}

int LineClampLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    int lines = 1;
    clamped(m_full, font(), width - margins.left() - margins.right(), m_maxLines, &lines);
    return lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

QSize LineClampLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int natural = fontMetrics().horizontalAdvance(m_full) + margins.left() + margins.right() + 1;
    // A text 900 pixels wide asks for 400 and the height its wrapped lines take there; one of 120
    // asks for 120.
    const int w = std::min(natural, 400);
    return {w, heightForWidth(w)};
}

QSize LineClampLabel::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 4, fontMetrics().lineSpacing()};
}

void LineClampLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        relayout();
}

void LineClampLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        relayout();
}

void LineClampLabel::relayout()
{
    const QMargins margins = contentsMargins();
    const QString shown = clamped(m_full, font(), width() - margins.left() - margins.right(), m_maxLines);
    if (shown != text())
        setText(shown);
}

} // namespace vantorel
