/*
 * Paints a rounded, titled box and keeps its content clear of the painted header. The header is no
 * widget: fitHeader measures the wrapped title for a width, stores the height and reserves it as
 * the layout's top margin, and paintEvent draws into that reserved strip. Measuring and painting
 * share the same font and the same constants, so a change to one must be made in the other.
 */
#include "panels/forecast/cards/forecast_section_frame.h"

#include <cmath>

#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/forecast/forecast_table_layout.h"
#include "panels/forecast/forecast_widgets.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// These feed the width measured for the title, the layout margins and the painting. The title
// starts at x = 10 + 18 + 7 = 35 and ends 10 px before the right edge.
constexpr int kRadius = 8;
constexpr int kMargin = 10;
constexpr int kIconSize = 18;
constexpr int kIconGap = 7;
constexpr int kHeaderGap = 8;

QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}
} // namespace

ForecastSectionFrame::ForecastSectionFrame(const QString &id, const QString &title, Glyph icon,
                                           std::optional<QColor> accent, QWidget *parent)
    : QFrame(parent)
    , m_accent(std::move(accent))
    , m_icon(icon)
    , m_title(title)
{
    setObjectName(u"forecast-panel:"_s + id);
    setAccessibleName(title);
    m_column = new QVBoxLayout(this);
    m_column->setSpacing(8);
    // A provisional width that gives the layout usable margins until the first resize event brings
    // the real one. The layout must exist by now, since fitHeader sets its margins.
    fitHeader(400);
}

QFont ForecastSectionFrame::titleFont() const
{
    QFont font = this->font();
    font.setWeight(QFont::DemiBold);
    font.setPixelSize(qRound(scaledFontSize(windowLayoutSize(this), 12)));
    return font;
}

// At width 300 the title gets 300 - 20 - 18 - 7 = 255 px. The result is never below the icon's 18
// px and is rounded up so that no part of a text line is cut off.
int ForecastSectionFrame::headerHeight(int width) const
{
    const double titleWidth = std::max(1, width - 2 * kMargin - kIconSize - kIconGap);
    const double text = forecastSharedTextHeights().height(m_title, titleWidth, titleFont());
    return int(std::ceil(std::max<double>(kIconSize, text)));
}

void ForecastSectionFrame::fitHeader(int width)
{
    const int header = headerHeight(width);
    // Skips resetting the margins, and the new layout pass that would cause, while the title keeps
    // its height. The stored height starts at 0 and a header is at least 18, so the first call
    // always goes through.
    if (header == m_headerHeight)
        return;
    m_headerHeight = header;
    m_column->setContentsMargins(kMargin, kMargin + header + kHeaderGap, kMargin, kMargin);
}

int ForecastSectionFrame::heightForWidth(int width) const
{
    // The layout counts the header of the present width; a wrapped title at another width
    // changes only the top margin.
    return m_column->totalHeightForWidth(width) - m_headerHeight + headerHeight(width);
}

void ForecastSectionFrame::resizeEvent(QResizeEvent *event)
{
    fitHeader(event->size().width());
    QFrame::resizeEvent(event);
}

// The content must not be null. The frame becomes its parent and so deletes it; a second call adds
// below the first content instead of replacing it.
void ForecastSectionFrame::setContent(QWidget *content)
{
    content->setParent(this);
    m_column->addWidget(content);
}

QColor ForecastSectionFrame::borderColor() const
{
    return m_accent ? withAlpha(*m_accent, 0.5f) : appliedTheme().outlineVariant;
}

void ForecastSectionFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens &theme = appliedTheme();
    const QColor highest = theme.surfaceContainerHighest.isValid() ? theme.surfaceContainerHighest : theme.surface;
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(withAlpha(highest, 0.3f));
    // The half-pixel inset centres the 1 px pen on whole pixels, which keeps the border sharp and
    // inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    const QColor tone = m_accent.value_or(theme.primary);
    glyphIcon(m_icon, tone).paint(&painter, QRect(kMargin, kMargin, kIconSize, kIconSize));
    painter.setFont(titleFont());
    painter.setPen(tone);
    const int left = kMargin + kIconSize + kIconGap;
    painter.drawText(QRect(left, kMargin, std::max(1, width() - left - kMargin), m_headerHeight),
                     int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap), m_title);
}

// Null content gives an empty frame that can be filled later through setContent or contentLayout.
ForecastSectionFrame *forecastSectionFrame(const QString &id, const QString &title, QWidget *content, Glyph icon,
                                           std::optional<QColor> accent, QWidget *parent)
{
    auto *frame = new ForecastSectionFrame(id, title, icon, std::move(accent), parent);
    if (content)
        frame->setContent(content);
    return frame;
}

} // namespace vantorel
