/*
 * Draws one reading's text as a rounded card, in one of two forms fixed at construction. The
 * inline form hands the text to a label inside a sideways scroll area and takes its height from
 * that label. The floating form has no child widget: its text is cut and shaped into a static text
 * that paintEvent draws itself. In that form a new text, a new width and a height query all lead
 * to clamp, which redoes the cut only when the width differs from the last one it worked for.
 */
#include "panels/scanner/intelligence/replay/replay_event_card.h"

#include <cmath>

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "chart/base/chart_theme.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/line_clamp_label.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kPadding = 8;
constexpr int kMaxLines = 10;
constexpr double kRadius = 8;
} // namespace

ReplayEventCard::ReplayEventCard(Form form, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    if (form == Form::Floating) {
        setObjectName(u"scanner-replay-card"_s);
        m_lines.setTextFormat(Qt::PlainText);
        // The floating form leaves m_scroll and m_line null, so code that touches them must first
        // check the form.
        return;
    }
    setObjectName(u"scanner-replay-inline-card"_s);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_line = new QLabel();
    m_line->setObjectName(u"scanner-replay-inline-card-text"_s);
    m_line->setTextFormat(Qt::PlainText);
    m_line->setAutoFillBackground(false);
    m_scroll->setWidget(m_line);
    column->addWidget(m_scroll);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ReplayEventCard::setText(const QString &text)
{
    m_text = text;
    if (m_form == Form::Floating) {
        // clamp compares widths only, so the remembered width is voided here; otherwise a new text
        // at the same width would keep the old lines.
        m_linesWidth = -1;
        clamp(width());
    } else {
        m_line->setText(text);
        // Room for the scroll bar is added whether or not it shows, so the card keeps its height
        // and the bar does not cover the text.
        const int scrollBar = m_scroll->horizontalScrollBar()->sizeHint().height();
        m_scroll->setFixedHeight(m_line->sizeHint().height() + scrollBar);
        updateGeometry();
    }
}

bool ReplayEventCard::hasHeightForWidth() const
{
    return m_form == Form::Floating;
}

int ReplayEventCard::heightForWidth(int width) const
{
    if (m_form != Form::Floating)
        return sizeHint().height();
    const_cast<ReplayEventCard *>(this)->clamp(width);
    return int(std::ceil(m_lines.size().height())) + 2 * kPadding;
}

void ReplayEventCard::setCardWidth(int width)
{
    setFixedWidth(width);
    clamp(width);
}

void ReplayEventCard::clamp(int width)
{
    if (width == m_linesWidth)
        return;
    m_linesWidth = width;
    // A line break of the text layout, which does not break at "\n".
    QString lines = m_text;
    lines.replace(u'\n', QChar::LineSeparator);
    // A card narrower than its padding still gets a positive width: 10 - 16 = -6 becomes 1. A
    // negative text width would mean no wrapping to QStaticText.
    const int room = std::max(1, width - 2 * kPadding);
    m_lines.setText(LineClampLabel::clamped(lines, font(), room, kMaxLines));
    m_lines.setTextWidth(room);
    // Prepared with the same font that paintEvent sets, which spares the layout work at the first
    // draw.
    m_lines.prepare(QTransform(), font());
    update();
}

void ReplayEventCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_form == Form::Floating)
        clamp(event->size().width());
}

QSize ReplayEventCard::sizeHint() const
{
    if (m_form == Form::Floating)
        return {width(), heightForWidth(width())};
    return {m_line->sizeHint().width() + 2 * kPadding, m_scroll->minimumHeight() + 2 * kPadding};
}

void ReplayEventCard::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half pixel inset centres the 1 px pen on the outermost pixels, so the outline is not cut
    // off at the widget's edge.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(outline, withOpacity(theme.surface, 0.94));
    painter.setPen(QPen(theme.outlineVariant, 1));
    painter.drawPath(outline);
    if (m_form == Form::Floating) {
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawStaticText(QPointF(kPadding, kPadding), m_lines);
    }
}

} // namespace vantorel
