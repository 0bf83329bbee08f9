/*
 * Shows a short status text in one colour, drawn directly or through a child chip. The constructor
 * makes that choice once: with a chip, measuring and painting are left to it; without one,
 * textFont() supplies the font for measuring, eliding and drawing alike, so the three agree. That
 * font depends on the window's size, so the size hints are renewed when the label is shown, gets
 * another parent or another font.
 */
#include "dashboard/panel_kit/status_label.h"

#include <cmath>

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "foundation/widgets/window_size_watch.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/app_chip.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr double kFontSize = 10;
constexpr double kBodyFontSize = 14;
constexpr int kWeight = 600;

// Rounded up with a pixel to spare: the integer advance can fall short of what eliding
// measures, which would cut a text that fits.
int textWidth(const QFont &font, const QString &text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1;
}
} // namespace

StatusLabel::StatusLabel(const QString &text, const QColor &tone, bool emphasised, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_tone(tone)
{
    if (emphasised) {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_chip = new AppChip(text, tone, this);
        m_chip->setChipSize(AppChipSize::Small);
        m_chip->setTinted(true);
        layout->addWidget(m_chip);
    }
    // The hint is the greatest width; the label may shrink below it, down to minimumSizeHint().
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QFont StatusLabel::textFont() const
{
    QFont f = font();
    // A font set in pixels reports a point size of -1, so 10 stands in. A base of 14 points
    // becomes 10 when the window scaling leaves kFontSize unchanged.
    const double base = f.pointSizeF() > 0 ? f.pointSizeF() : 10.0;
    f.setPointSizeF(base * scaledFontSize(windowLayoutSize(this), kFontSize) / kBodyFontSize);
    f.setWeight(QFont::Weight(kWeight));
    return f;
}

QString StatusLabel::shownText() const
{
    if (m_chip)
        return m_chip->shownLabel();
    return QFontMetrics(textFont()).elidedText(m_text, Qt::ElideRight, width());
}

QSize StatusLabel::sizeHint() const
{
    if (m_chip)
        return QWidget::sizeHint();
    const QFontMetrics metrics(textFont());
    return {textWidth(textFont(), m_text), metrics.height()};
}

QSize StatusLabel::minimumSizeHint() const
{
    if (m_chip)
        return QWidget::minimumSizeHint();
    // Room for the ellipsis alone is the least the text form asks for.
    const QFontMetrics metrics(textFont());
    return {metrics.horizontalAdvance(u"\u2026"_s), metrics.height()};
}

void StatusLabel::paintEvent(QPaintEvent *)
{
    if (m_chip)
        return;
    QPainter painter(this);
    painter.setFont(textFont());
    painter.setPen(m_tone);
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownText());
}

void StatusLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void StatusLabel::showEvent(QShowEvent *event)
{
    // The window's size decides the font size, and it is known only once the label is placed.
    updateGeometry();
    QWidget::showEvent(event);
}

} // namespace vantorel
