/*
 * Paints a one-line button with an icon, a title, a summary and an arrow, plus an optional child
 * widget before the arrow. The geometry method computes the rectangles of all parts, and painting,
 * elision and the placement of the child share it, so they agree at each width. The size hints add
 * up the same constants on their own and have to change together with it.
 */
#include "dashboard/panel_kit/controls_summary_button.h"

#include <cmath>

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

#include "dashboard/panel_kit/dashboard_section_frame.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kPadX = 10;
constexpr int kIconSize = 18;
constexpr int kIconGap = 7;
constexpr int kTitleGap = 10;
constexpr int kTrailingGap = 4;
constexpr int kAfterTrailing = 2;
constexpr int kArrowSize = 20;

int advance(const QFont &font, const QString &text)
{
    // Rounding up and adding a pixel keeps a text that just fits from being elided: 80.3 becomes
    // 82.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1;
}
} // namespace

ControlsSummaryButton::ControlsSummaryButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ControlsSummaryButton::setTitle(const QString &title)
{
    setText(title);
    setAccessibleName(title);
    updateGeometry();
    update();
}

void ControlsSummaryButton::setSummary(const QString &summary)
{
    m_summary = summary;
    setToolTip(summary);
    setAccessibleDescription(summary);
    update();
}

void ControlsSummaryButton::setTrailing(QWidget *trailing)
{
    // Handing in the current widget again must not reach the deletion below. Otherwise the button
    // becomes the parent of the new widget, and null just removes the old one.
    if (m_trailing == trailing)
        return;
    if (m_trailing)
        m_trailing->deleteLater();
    m_trailing = trailing;
    if (trailing) {
        trailing->setParent(this);
        trailing->show();
    }
    updateGeometry();
    // No resize needs to follow, so the child is placed here as well.
    placeTrailing();
    update();
}

void ControlsSummaryButton::placeTrailing()
{
    // This geometry() is the class's own, in button coordinates, and hides the one from QWidget.
    if (m_trailing)
        m_trailing->setGeometry(geometry().trailing);
}

QFont ControlsSummaryButton::titleFont() const
{
    return panelFont(font(), panelTextStyleFor(this, PanelTextRole::LargeLabel));
}

QFont ControlsSummaryButton::summaryFont() const
{
    return panelFont(font(), panelTextStyleFor(this, PanelTextRole::SmallBody));
}

ControlsSummaryButton::Geometry ControlsSummaryButton::geometry() const
{
    // At width 300 without a trailing widget, x reaches 35 and end 266. A title of 80 then spans
    // 35 to 115, and the summary gets 125 to 266, which is 141. A trailing widget 24 wide moves
    // end to 240 and leaves the summary 115.
    Geometry out;
    const int middle = height() / 2;
    int x = kPadX;
    out.icon = QRect(x, middle - kIconSize / 2, kIconSize, kIconSize);
    x += kIconSize + kIconGap;
    int end = width() - kPadX;
    out.arrow = QRect(end - kArrowSize, middle - kArrowSize / 2, kArrowSize, kArrowSize);
    end -= kArrowSize;
    if (m_trailing) {
        const QSize hint = m_trailing->sizeHint();
        end -= kAfterTrailing;
        out.trailing = QRect(end - hint.width(), middle - hint.height() / 2, hint.width(), hint.height());
        end = out.trailing.left();
    }
    end -= kTrailingGap;
    // The title keeps its width while it can; the summary takes what is left.
    const int room = qMax(0, end - x);
    const int titleWidth = qMin(room, advance(titleFont(), text()));
    out.title = QRect(x, 0, titleWidth, height());
    const int summaryLeft = x + titleWidth + kTitleGap;
    // When the title uses up the room, summaryLeft lies beyond end, and the clamp gives an empty
    // rectangle instead of a negative width.
    out.summary = QRect(summaryLeft, 0, qMax(0, end - summaryLeft), height());
    return out;
}

QString ControlsSummaryButton::shownTitle() const
{
    return QFontMetrics(titleFont()).elidedText(text(), Qt::ElideRight, geometry().title.width());
}

QString ControlsSummaryButton::shownSummary() const
{
    return QFontMetrics(summaryFont()).elidedText(m_summary, Qt::ElideRight, geometry().summary.width());
}

QSize ControlsSummaryButton::sizeHint() const
{
    const int trailing = m_trailing ? m_trailing->sizeHint().width() + kAfterTrailing : 0;
    // Without a trailing widget this is 79, and geometry then leaves exactly the measured widths
    // for title and summary.
    const int fixed = 2 * kPadX + kIconSize + kIconGap + kTitleGap + kTrailingGap + trailing + kArrowSize;
    return {fixed + advance(titleFont(), text()) + advance(summaryFont(), m_summary), kHeight};
}

QSize ControlsSummaryButton::minimumSizeHint() const
{
    const int trailing = m_trailing ? m_trailing->sizeHint().width() + kAfterTrailing : 0;
    // Title and summary may shrink to nothing; the icon, the trailing widget and the arrow keep
    // their place. Without a trailing widget this is 69 wide.
    return {2 * kPadX + kIconSize + kIconGap + kTrailingGap + trailing + kArrowSize, kHeight};
}

void ControlsSummaryButton::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    const Geometry at = geometry();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        painter.setPen(QPen(theme.primary, 1));
        painter.setBrush(Qt::NoBrush);
        // The half-pixel inset centres the 1-pixel pen on the outermost pixels, so the ring is not
        // cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
    glyphIcon(Glyph::Tune, theme.onSurface).paint(&painter, at.icon);
    painter.setPen(theme.onSurface);
    painter.setFont(titleFont());
    painter.drawText(at.title, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownTitle());
    painter.setPen(theme.onSurfaceVariant);
    painter.setFont(summaryFont());
    painter.drawText(at.summary, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, shownSummary());
    glyphIcon(Glyph::KeyboardArrowUp, theme.onSurfaceVariant).paint(&painter, at.arrow);
}

void ControlsSummaryButton::resizeEvent(QResizeEvent *event)
{
    // The trailing widget is in no layout, so it is moved by hand whenever the width changes.
    placeTrailing();
    QAbstractButton::resizeEvent(event);
}

void ControlsSummaryButton::keyPressEvent(QKeyEvent *event)
{
    // Enter and Return open the controls as a click does; returning here keeps the base class from
    // handling the same key again.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ControlsSummaryButton::changeEvent(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::FontChange || type == QEvent::StyleChange) {
        // The size hint is measured from the fonts, so the parent layout has to ask again.
        updateGeometry();
        update();
    }
    QAbstractButton::changeEvent(event);
}

} // namespace vantorel
