/*
 * Measures and paints the forecast notices. The layout asks heightForWidth for a height, and
 * paintEvent later draws the text into the same width with the same font, so both have to use the
 * same margins and textFont(). Text heights come from one cache shared through
 * forecastSharedTextHeights. Colours are read from the applied theme at painting time, so none are
 * stored in the widget.
 */
#include "panels/forecast/forecast_widgets.h"

#include <cmath>

#include <QAccessible>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/forecast/forecast_formats.h"
#include "panels/forecast/forecast_table_layout.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kMargin = 9;
// A blank strip above and below the painted box; the widget is this much taller than its box on
// both sides.
constexpr int kOuter = 6;
constexpr int kIcon = 16;
constexpr int kGap = 7;
// 9 + 16 + 7 = 32, the x at which the text begins.
constexpr int kTextLeft = kMargin + kIcon + kGap;
} // namespace

// Made at the first call and alive until the program ends. The cache has no lock of its own, so
// its callers belong on the one GUI thread.
ForecastTextHeights &forecastSharedTextHeights()
{
    static ForecastTextHeights heights;
    return heights;
}

ForecastNotice::ForecastNotice(const QString &text, bool warning, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_warning(warning)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The text is painted and not held by a label, so a screen reader learns it from this name.
    setAccessibleName(text);
}

// The size follows the window and not just the widget's own font. The height cache is keyed by
// font, so sizes do not mix there.
QFont ForecastNotice::textFont() const
{
    QFont f = font();
    f.setPixelSize(qRound(scaledFontSize(windowLayoutSize(this), 10)));
    return f;
}

// At width 400 the text gets 400 - 32 - 9 = 359. A text 30 high gives 30 + 2 × 15 = 60; one lower
// than the icon counts as 16 and gives 46.
int ForecastNotice::heightForWidth(int width) const
{
    const double textWidth = std::max(1, width - kTextLeft - kMargin);
    const double text = forecastSharedTextHeights().height(m_text, textWidth, textFont());
    return int(std::ceil(std::max<double>(kIcon, text))) + 2 * (kMargin + kOuter);
}

QSize ForecastNotice::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 400;
    return {width, heightForWidth(width)};
}

// The width is 32 + 9 + 40 = 81, but the height is taken at the current width. At 81 the text
// would wrap into far more lines and force a needlessly tall minimum.
QSize ForecastNotice::minimumSizeHint() const
{
    return {kTextLeft + kMargin + 40, heightForWidth(std::max(1, width()))};
}

void ForecastNotice::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Another font means another wrapped height, and the layout keeps the old hint until it is
    // told.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

QColor ForecastNotice::tone() const
{
    return m_warning ? forecastWarningColor(appliedTheme()) : forecastMutedColor(appliedTheme());
}

void ForecastNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor c = tone();
    QColor fill = c;
    fill.setAlphaF(0.06f);
    QColor border = c;
    border.setAlphaF(0.30f);
    // Half a pixel inwards puts the one-pixel border on pixel centres, so it comes out sharp and
    // is not cut off at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, kOuter + 0.5, -0.5, -kOuter - 0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 6, 6);
    // The sign: an outlined triangle with "!" or an outlined circle with "i".
    const QRectF icon(kMargin, kOuter + kMargin, kIcon, kIcon);
    painter.setPen(QPen(c, 1.5));
    // Without this the sign would be filled with the tint still set from the box.
    painter.setBrush(Qt::NoBrush);
    if (m_warning) {
        QPainterPath triangle;
        triangle.moveTo(icon.center().x(), icon.top() + 1.5);
        triangle.lineTo(icon.right() - 1, icon.bottom() - 1.5);
        triangle.lineTo(icon.left() + 1, icon.bottom() - 1.5);
        triangle.closeSubpath();
        painter.drawPath(triangle);
        painter.drawLine(QPointF(icon.center().x(), icon.top() + 6), QPointF(icon.center().x(), icon.bottom() - 6));
        painter.drawPoint(QPointF(icon.center().x(), icon.bottom() - 3.5));
    } else {
        painter.drawEllipse(icon.adjusted(1, 1, -1, -1));
        painter.drawLine(QPointF(icon.center().x(), icon.top() + 7), QPointF(icon.center().x(), icon.bottom() - 4));
        painter.drawPoint(QPointF(icon.center().x(), icon.top() + 4.5));
    }
    painter.setFont(textFont());
    painter.setPen(c);
    // The width must equal the one in heightForWidth, or the lines would break elsewhere than
    // measured and could run past the bottom.
    const QRectF text(kTextLeft, kOuter + kMargin, std::max(1, width() - kTextLeft - kMargin),
                      std::max(1, height() - 2 * (kOuter + kMargin)));
    painter.drawText(text, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), m_text);
}

} // namespace vantorel
