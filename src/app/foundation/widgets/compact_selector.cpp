/*
 * Places a selector in a panel in one of two ways. A dropdown definition becomes a CompactDropdown
 * whose label width is limited, with no box painted; another control is put in a painted pill with
 * limits on its whole width. Both public constructors run the private one first, then set their
 * child, create the window watch and call relayout() once for the first widths. A set m_dropdown
 * is what tells the two ways apart later.
 */
#include "foundation/widgets/compact_selector.h"

#include <cmath>

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "foundation/widgets/compact_dropdown.h"
#include "foundation/widgets/selector_chip.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kBoxMinimumHeight = 36;
// Left and right together make the 18 that compactSelectorWidths() adds to its limits; change both
// together.
constexpr int kBoxPadX = 9;
} // namespace

CompactSelector::CompactSelector(double minimumWidth, double maximumWidth, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_minimumWidth(minimumWidth)
    , m_maximumWidth(maximumWidth)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    const QString tip = label.trimmed();
    setToolTip(tip);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

CompactSelector::CompactSelector(DropdownDefinition definition, double minimumWidth, double maximumWidth,
                                 const QString &label, QWidget *parent)
    : CompactSelector(minimumWidth, maximumWidth, label, parent)
{
    // The chip carries the tooltip; the box adds none of its own.
    setToolTip({});
    m_dropdown = new CompactDropdown(std::move(definition), this);
    m_dropdown->setTooltipText(label);
    m_child = m_dropdown;
    m_layout->addWidget(m_dropdown, 0, Qt::AlignLeft | Qt::AlignVCenter);
    setFocusProxy(m_dropdown);
    m_watch = new WindowSizeWatch(this, [this] { relayout(); });
    relayout();
}

CompactSelector::CompactSelector(QWidget *child, double minimumWidth, double maximumWidth, const QString &label,
                                 QWidget *parent)
    : CompactSelector(minimumWidth, maximumWidth, label, parent)
{
    m_child = child;
    m_layout->setContentsMargins(kBoxPadX, 0, kBoxPadX, 0);
    m_layout->addWidget(child, 1, Qt::AlignLeft | Qt::AlignVCenter);
    setMinimumHeight(kBoxMinimumHeight);
    setFocusProxy(child);
    m_watch = new WindowSizeWatch(this, [this] { relayout(); });
    relayout();
}

// Recomputes the widths from the limits given at construction, not from the last result, so
// repeated calls do not pile up the wide factor. For a dropdown only the label limit applies; the
// box's minimum and maximum stay unset.
void CompactSelector::relayout()
{
    m_widths = compactSelectorWidths(m_minimumWidth, m_maximumWidth, isCompactLayout(selectorLayoutSize(this)));
    if (m_dropdown) {
        m_dropdown->setMaximumLabelWidth(int(std::floor(m_widths.labelWidth)));
        return;
    }
    // Rounding inwards keeps whole pixels within the range: a minimum of 141.5 becomes 142 and a
    // maximum of 284.5 becomes 284.
    setMinimumWidth(int(std::ceil(m_widths.minimum)));
    setMaximumWidth(int(std::floor(m_widths.maximum)));
    styleChild();
}

void CompactSelector::styleChild()
{
    // Labels and fields inside the box read as the chips do; a field's own underline would
    // double the box's border.
    if (!m_child)
        return;
    const QFont font = compactLabelFont(this);
    // A font sized in pixels reports no point size, so its pixels are converted at 96 per inch: 14
    // pixels * 0.75 = 10.5 points.
    const QString size = QString::number(font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75, 'f', 2);
    setStyleSheet(u"QLabel, QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox { font-size: %1pt; font-weight: 400; }"
                  "QLineEdit, QComboBox, QSpinBox, QDoubleSpinBox { border: none; background: transparent; }"_s.arg(size));
}

void CompactSelector::paintEvent(QPaintEvent *)
{
    if (m_dropdown)
        return;
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the centre of the 1-pixel pen on pixel centres, so the outline
    // stays sharp and is not cut at the widget's edge. A 36-pixel box is drawn 35 high with a
    // radius of 17.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme.outlineVariant, 1));
    painter.setBrush(theme.surface);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

void CompactSelector::changeEvent(QEvent *event)
{
    // Painting reads the applied theme afresh, so a repaint is enough to pick up new colours.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace vantorel
