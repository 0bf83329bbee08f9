/*
 * Draws one muted line of text that gives up space in two ways: it is elided when its layout makes
 * it narrow, and it becomes an icon when the window is narrow. A change of text and a crossing of
 * the window limit both go through relayout(), which settles the mode before the size hints and
 * paintEvent() are asked again. Measuring and painting share textFont(), so the width asked for
 * fits the text drawn.
 */
#include "dashboard/panel_kit/panel_meta_chip.h"

#include <cmath>

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "dashboard/panel_kit/dashboard_section_frame.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/widgets/glyph_icon.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The limit itself still shows text: 600 is wide, 599 is narrow.
constexpr int kNarrowWindow = 600;
constexpr int kIconSize = 16;

// Rounded up with a pixel to spare: the integer advance can fall short of what eliding
// measures, which would cut a text that fits.
int textWidth(const QFont &font, const QString &text)
{
    // An advance of 81.2 gives 82 rounded up, and 83 with the spare pixel.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1;
}
} // namespace

PanelMetaChip::PanelMetaChip(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
{
    // Maximum makes sizeHint() the widest the chip gets in a layout, while it may shrink to
    // minimumSizeHint().
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_watch = new WindowSizeWatch(this, [this] {
        // Going from 700 to 650 changes nothing; going on to 599 differs from the stored mode and
        // lays out again.
        if ((m_watch->windowWidth() < kNarrowWindow) != m_iconOnly)
            relayout();
    });
    relayout();
}

void PanelMetaChip::setValue(const QString &value)
{
    m_value = value;
    relayout();
}

void PanelMetaChip::setLabel(const QString &label)
{
    // PanelStatusBar passes the label on every render that has a time, so an unchanged one stops
    // here.
    if (label == m_label)
        return;
    m_label = label;
    relayout();
}

QString PanelMetaChip::fullText() const
{
    return m_label + u": "_s + m_value;
}

QFont PanelMetaChip::textFont() const
{
    return panelFont(font(), panelTextStyleFor(this, PanelTextRole::SmallLabel));
}

QString PanelMetaChip::shownText() const
{
    if (m_iconOnly)
        return {};
    return QFontMetrics(textFont()).elidedText(fullText(), Qt::ElideRight, width());
}

QSize PanelMetaChip::sizeHint() const
{
    if (m_iconOnly)
        return {kIconSize, kIconSize};
    const QFontMetrics metrics(textFont());
    return {textWidth(textFont(), fullText()), metrics.height()};
}

QSize PanelMetaChip::minimumSizeHint() const
{
    if (m_iconOnly)
        return {kIconSize, kIconSize};
    const QFontMetrics metrics(textFont());
    // Room for the ellipsis alone is enough, because shownText() cuts the text to the actual
    // width.
    return {metrics.horizontalAdvance(u"\u2026"_s), metrics.height()};
}

void PanelMetaChip::relayout()
{
    m_iconOnly = m_watch->windowWidth() < kNarrowWindow;
    const QString text = fullText();
    setToolTip(text);
    setAccessibleName(text);
    updateGeometry();
    update();
}

void PanelMetaChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor muted = palette().color(QPalette::PlaceholderText);
    if (m_iconOnly) {
        const QRect box((width() - kIconSize) / 2, (height() - kIconSize) / 2, kIconSize, kIconSize);
        glyphIcon(Glyph::Schedule, muted).paint(&painter, box);
        return;
    }
    painter.setFont(textFont());
    painter.setPen(muted);
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownText());
}

void PanelMetaChip::mousePressEvent(QMouseEvent *event)
{
    // Taken, so that the release comes here as well.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Releasing outside the chip shows nothing, so a press can be called off by dragging away.
void PanelMetaChip::mouseReleaseEvent(QMouseEvent *event)
{
    // A click shows the tooltip too: on a touch screen there is no hover.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        QToolTip::showText(mapToGlobal(QPoint(0, height())), fullText(), this);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void PanelMetaChip::changeEvent(QEvent *event)
{
    // Font and style changes (the panel theme around it) change the text's size.
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange || type == QEvent::StyleChange || type == QEvent::ParentChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

QString lastRefreshedLabel()
{
    return AppLocalizations::current().pick(u"Last refreshed", u"Kemas kini terakhir", u"最后更新", u"最後更新");
}

} // namespace vantorel
