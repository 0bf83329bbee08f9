/*
 * Draws a rounded card with a shadow around one panel and keeps its height in step with the
 * window. Construction, a new available height, a change of fill mode and a resized window all
 * lead to the same refit step. It sets the margins from the window's width, then either frees the
 * height for the layout or fixes it at the fitted value.
 */
#include "dashboard/hosting/framed_panel_card.h"

#include <QPainter>
#include <QVBoxLayout>

#include "dashboard/hosting/panel_height.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/settings/theme_apply.h"

namespace vantorel {
namespace {
constexpr qreal kRadius = 12;
// Room under the card for its shadow.
constexpr int kShadowDepth = 2;
} // namespace

FramedPanelCard::FramedPanelCard(int minimum, QWidget *panel, QWidget *parent)
    : FramedPanelCard([minimum](int) { return minimum; }, 0, std::nullopt, panel, parent)
{
}

FramedPanelCard::FramedPanelCard(std::function<int(int)> minimum, int reserve, std::optional<int> innerMargin,
                                 QWidget *panel, QWidget *parent)
    : QWidget(parent)
    , m_minimum(std::move(minimum))
    , m_reserve(reserve)
    , m_innerMargin(innerMargin)
    , m_panel(panel)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setSpacing(0);
    if (m_panel)
        m_layout->addWidget(m_panel);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    new WindowSizeWatch(this, [this] { refit(); });
    refit();
}

void FramedPanelCard::setAvailableHeight(std::optional<int> available)
{
    m_available = available;
    refit();
}

void FramedPanelCard::setFillsHeight(bool fills)
{
    m_fillsHeight = fills;
    setSizePolicy(QSizePolicy::Preferred, fills ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    refit();
}

void FramedPanelCard::refit()
{
    const int windowWidth = window()->width();
    // The margin keeps the panel's corners inside the rounded edge, so no clip is needed.
    const int margin = m_innerMargin.value_or(windowWidth < 600 ? 8 : 12);
    // The bottom margin is larger by the shadow's depth, 14 against 12 in a wide window, so the
    // panel stays clear of the shadow strip.
    m_layout->setContentsMargins(margin, margin, margin, margin + kShadowDepth);
    if (m_fillsHeight) {
        // An earlier refit has pinned both minimum and maximum through setFixedHeight. Both must
        // be released, or the card would keep its old height in fill mode.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    setFixedHeight(fitPanelHeight(m_minimum(windowWidth), m_available, m_reserve, windowWidth));
}

void FramedPanelCard::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels, so antialiasing does not
    // blur it. The bottom gives up two more for the shadow.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - kShadowDepth);

    // A soft edge under the card, stronger close to it.
    const qreal strength = theme.mode == ThemeMode::Dark ? 0.35 : 0.12;
    QColor shadow = theme.scrim;
    painter.setPen(Qt::NoPen);
    // Goes from the farthest layer inwards. In a light theme step 2 is drawn at 0.12 * 1 / 2 =
    // 0.06 and step 1 at 0.12; the card painted last covers all but the lower edge.
    for (int step = kShadowDepth; step > 0; --step) {
        shadow.setAlphaF(float(strength * (kShadowDepth - step + 1) / kShadowDepth));
        painter.setBrush(shadow);
        painter.drawRoundedRect(card.translated(0, step), kRadius, kRadius);
    }
    painter.setPen(QPen(theme.outlineVariant, 1));
    painter.setBrush(theme.surfaceContainerLow);
    painter.drawRoundedRect(card, kRadius, kRadius);
}

} // namespace vantorel
