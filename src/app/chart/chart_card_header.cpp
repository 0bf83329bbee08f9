/*
 * Lays out the chart card's title row and draws the rounded frame around the chart. The header
 * hands clicks on its buttons to the callbacks given at construction, and setLoading swaps the
 * refresh button for a spinner in the same place. Texts are set through retranslate, once at the
 * end of construction and again on a language change. The frame paints shadow, fill and border
 * itself and masks its content to a matching corner curve, so the layout margins, the mask size
 * and the painted rectangle all depend on kInset and must change together.
 */
#include "chart/chart_card_header.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "chart/chart_toolbar_texts.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/busy_indicator.h"

using namespace Qt::StringLiterals;

namespace vantorel {

namespace {
constexpr int kRadius = 12;
} // namespace

ChartCardHeader::ChartCardHeader(std::function<void()> onOpenFullScreen, std::function<void()> onRefresh,
                                 QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"my-chart-card-header"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 0, 0);
    row->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setObjectName(u"my-chart-title"_s);
    m_title->setProperty("role", u"title"_s);
    m_title->setWordWrap(true);
    // Ignored drops the text's width from the size hint, so a long title wraps in the space the
    // buttons leave instead of widening the card.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Two lines at most.
    m_title->setMaximumHeight(m_title->fontMetrics().lineSpacing() * 2 + 2);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    m_guide = new PanelGuideButton(u"my-chart"_s, chartToolbarText::myChart(), std::nullopt, this);
    row->addWidget(m_guide, 0, Qt::AlignVCenter);
    if (onOpenFullScreen) {
        m_fullScreen = new PanelIconButton(u"my-chart-open-full-screen"_s, Glyph::Fullscreen,
                                           &chartToolbarText::openFullScreen, this);
        connect(m_fullScreen, &QToolButton::clicked, this, [action = std::move(onOpenFullScreen)] { action(); });
        row->addWidget(m_fullScreen, 0, Qt::AlignVCenter);
    }
    m_refresh = new PanelIconButton(u"my-chart-refresh"_s, Glyph::Refresh, &chartToolbarText::refresh, this);
    // The button is built even without an action; a click then does nothing, as calling an empty
    // std::function would throw.
    connect(m_refresh, &QToolButton::clicked, this, [action = std::move(onRefresh)] {
        if (action)
            action();
    });
    row->addWidget(m_refresh, 0, Qt::AlignVCenter);
    m_spinner = new QWidget(this);
    m_spinner->setObjectName(u"my-chart-refreshing"_s);
    // 32 less a margin of 7 on both sides leaves 18, the size the indicator is given.
    m_spinner->setFixedSize(32, 32);
    auto *spinnerLayout = new QHBoxLayout(m_spinner);
    spinnerLayout->setContentsMargins(7, 7, 7, 7);
    spinnerLayout->addWidget(new BusyIndicator(18, 2, m_spinner));
    m_spinner->hide();
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    retranslate();
}

void ChartCardHeader::setLoading(bool loading)
{
    m_refresh->setVisible(!loading);
    m_spinner->setVisible(loading);
}

bool ChartCardHeader::showsSpinner() const
{
    // Reads the explicit hidden flag, so the answer holds even while a parent is not shown, when
    // isVisible would be false.
    return !m_spinner->isHidden();
}

void ChartCardHeader::retranslate()
{
    const QString title = chartToolbarText::myChart();
    m_title->setText(title);
    m_title->setToolTip(title);
    m_guide->setPanelTitle(title);
    m_guide->retranslate();
    if (m_fullScreen)
        m_fullScreen->retranslate();
    m_refresh->retranslate();
}

void ChartCardHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

ChartCardFrame::ChartCardFrame(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"my-chart-card"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, kInset);
    layout->setSpacing(0);
}

void ChartCardFrame::setContent(QWidget *content)
{
    m_content = content;
    content->setParent(this);
    layout()->addWidget(content);
}

void ChartCardFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_content)
        return;
    // A frame of 300 by 200 leaves 298 by 196: one pixel at left, right and top, and kInset at the
    // bottom.
    const QSize inner = event->size() - QSize(2, 1 + kInset);
    if (inner.isEmpty())
        return;
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(inner)), kRadius - 1, kRadius - 1);
    m_content->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
}

void ChartCardFrame::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the one-pixel border falls on whole pixels. At a height of 200 the card
    // spans 0.5 to 197.5, and the shadow, moved down by 2, ends at 199.5 and still fits.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - (kInset - 1));
    QColor shadow = theme.scrim;
    shadow.setAlphaF(theme.mode == ThemeMode::Dark ? 0.35F : 0.12F);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawRoundedRect(card.translated(0, kInset - 1), kRadius, kRadius);
    painter.setPen(QPen(theme.outlineVariant, 1));
    painter.setBrush(theme.surfaceContainerLow);
    painter.drawRoundedRect(card, kRadius, kRadius);
}

} // namespace vantorel
