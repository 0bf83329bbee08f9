#include "dashboard/panel_kit/collapsed_controls_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include "dashboard/panel_kit/controls_summary_button.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kChipSpacing = 6;
constexpr int kTrailingGap = 4;
constexpr int kIconSize = 18;
constexpr int kToggleSize = 36; // compact density
constexpr qreal kBackgroundOpacity = 0.45;
constexpr qreal kRadius = 8;
} // namespace

CollapsedControlsBar::CollapsedControlsBar(const QString &key, const QString &title, const QString &summary,
                                           QList<QWidget *> chips, QWidget *trailing, QMargins outerSpacing,
                                           QWidget *parent)
    : QWidget(parent)
    , m_outer(outerSpacing)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(outerSpacing);
    layout->setSpacing(0);
    if (chips.isEmpty()) {
        m_line = new ControlsSummaryButton(this);
        m_line->setObjectName(key);
        m_line->setTitle(title);
        m_line->setSummary(summary);
        // In this shape the line places the trailing element itself.
        m_line->setTrailing(trailing);
        layout->addWidget(m_line);
        connect(m_line, &QAbstractButton::clicked, this, &CollapsedControlsBar::opened);
    } else {
        // Needs no parent yet: the scroll area takes ownership in setWidget. The chips become the
        // strip's children through its layout, so they are deleted with the bar unless they are
        // moved out first.
        auto *strip = new QWidget();
        auto *chipRow = new QHBoxLayout(strip);
        chipRow->setContentsMargins(6, 2, 6, 2);
        chipRow->setSpacing(kChipSpacing);
        for (QWidget *chip : chips)
            chipRow->addWidget(chip, 0, Qt::AlignVCenter);
        // Takes up the spare width, so a few chips stay at the left.
        chipRow->addStretch(1);
        m_row = new QScrollArea(this);
        m_row->setObjectName(u"collapsed-controls-chips"_s);
        m_row->setFrameShape(QFrame::NoFrame);
        // The strip fills the viewport when the chips are narrower and scrolls when they are
        // wider.
        m_row->setWidgetResizable(true);
        m_row->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_row->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_row->setWidget(strip);
        // The chips are hidden while the bar is put together: their hints hold, the strip's not yet.
        int rowHeight = 0;
        for (QWidget *chip : chips)
            rowHeight = qMax(rowHeight, chip->sizeHint().height());
        const QMargins pad = chipRow->contentsMargins();
        // Chips 28 and 32 high give 32 + 2 + 2 = 36.
        m_row->setFixedHeight(rowHeight + pad.top() + pad.bottom());
        m_row->viewport()->setAutoFillBackground(false);
        // Has to follow setWidget, which turns the strip's background fill on; the bar's rounded
        // fill would be covered otherwise.
        strip->setAutoFillBackground(false);
        // Wheel events arrive at the viewport, not at the bar, so they are caught there.
        m_row->viewport()->installEventFilter(this);
        layout->addWidget(m_row, 1);
        if (trailing) {
            layout->addSpacing(kTrailingGap);
            layout->addWidget(trailing, 0, Qt::AlignVCenter);
        }
        m_toggle = new QToolButton(this);
        m_toggle->setObjectName(key);
        m_toggle->setAutoRaise(true);
        m_toggle->setToolTip(title);
        m_toggle->setAccessibleName(title);
        m_toggle->setIconSize(QSize(kIconSize, kIconSize));
        m_toggle->setFixedSize(kToggleSize, kToggleSize);
        m_toggle->setCursor(Qt::PointingHandCursor);
        layout->addWidget(m_toggle, 0, Qt::AlignVCenter);
        connect(m_toggle, &QToolButton::clicked, this, &CollapsedControlsBar::opened);
    }
    restyle();
}

void CollapsedControlsBar::setSummary(const QString &summary)
{
    // The chip shape shows no summary, so the text is dropped there.
    if (m_line)
        m_line->setSummary(summary);
}

QAbstractButton *CollapsedControlsBar::openControl() const
{
    if (m_toggle)
        return m_toggle;
    return m_line;
}

void CollapsedControlsBar::restyle()
{
    // The glyph is drawn in a theme colour and has to be made again for a new theme; the
    // background reads the theme when painted.
    if (m_toggle)
        m_toggle->setIcon(glyphIcon(Glyph::Tune, appliedTheme().onSurface));
    update();
}

void CollapsedControlsBar::paintEvent(QPaintEvent *)
{
    QColor fill = appliedTheme().surfaceContainerHighest;
    fill.setAlphaF(kBackgroundOpacity);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // The outer spacing stays unpainted: it belongs to the widget but not to the visible bar.
    painter.drawRoundedRect(QRectF(rect().marginsRemoved(m_outer)), kRadius, kRadius);
}

void CollapsedControlsBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}

bool CollapsedControlsBar::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse wheel has no sideways motion: its turns scroll the chip row.
    if (m_row && watched == m_row->viewport() && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        QScrollBar *bar = m_row->horizontalScrollBar();
        // Sideways motion wins where there is some. A usual wheel notch of 120 moves the row 30
        // pixels, and turning up goes back towards the start; the scroll bar keeps the value in
        // range.
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()) / 4);
        // The event ends here, even at the end of the row, so the page around does not scroll
        // along.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantorel
