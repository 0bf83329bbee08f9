/*
 * Paints a name and a value on one baseline and reports a size that fits both. sizeHint and
 * paintEvent measure with the same two fonts, font() and valueFont(), so a change to one must be
 * made in the other. setParts and changeEvent call updateGeometry() so that the parent layout asks
 * for the new size.
 */
#include "panels/trends/tracker/trend_metric_label.h"

#include <cmath>

#include <QEvent>
#include <QPainter>

#include "panels/trends/tracker/trend_tracker_tones.h"

namespace vantorel {

TrendMetricLabel::TrendMetricLabel(QString name, QString value, bool semiBold, QColor valueColor, QWidget *parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_value(std::move(value))
    , m_semiBold(semiBold)
    , m_valueColor(std::move(valueColor))
{
    // Fixed in both directions, so a layout neither stretches the label nor squeezes it below its
    // hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text());
}

void TrendMetricLabel::setParts(const QString &name, const QString &value, const QColor &valueColor)
{
    m_name = name;
    m_value = value;
    m_valueColor = valueColor;
    setAccessibleName(text());
    updateGeometry();
    update();
}

void TrendMetricLabel::setPointSize(double size)
{
    // A font change polishes the widget again under the style sheet: only when it differs.
    if (qFuzzyCompare(font().pointSizeF(), size))
        return;
    QFont f = font();
    f.setPointSizeF(size);
    setFont(f);
}

QFont TrendMetricLabel::valueFont() const
{
    QFont f = font();
    if (m_semiBold)
        f.setWeight(QFont::DemiBold);
    // The weight is the sole difference from font(), so a size set through setPointSize reaches
    // both parts.
    return f;
}

QSize TrendMetricLabel::sizeHint() const
{
    const QFontMetricsF plain(font());
    const QFontMetricsF strong(valueFont());
    // Rounded up and one more: fractional advances must never cut the last glyph.
    const double width = plain.horizontalAdvance(m_name + u' ') + strong.horizontalAdvance(m_value);
    return {int(std::ceil(width)) + 1, int(std::ceil(std::max(plain.height(), strong.height())))};
}

void TrendMetricLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFontMetricsF plain(font());
    // Centres the plain font's line in the height. The value reuses this baseline, so the heavier
    // font does not sit higher or lower than the name.
    const double baseline = (height() - plain.height()) / 2 + plain.ascent();
    p.setFont(font());
    p.setPen(trendMutedColor());
    p.drawText(QPointF(0, baseline), m_name);
    const double x = plain.horizontalAdvance(m_name + u' ');
    p.setFont(valueFont());
    // An invalid colour means none was given, and the palette's text colour is used.
    p.setPen(m_valueColor.isValid() ? m_valueColor : palette().color(QPalette::WindowText));
    p.drawText(QPointF(x, baseline), m_value);
}

void TrendMetricLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

} // namespace vantorel
