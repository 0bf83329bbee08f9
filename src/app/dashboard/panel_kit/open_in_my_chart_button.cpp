/*
 * Puts an icon button inside a plain wrapper widget and opens the pair's chart when it is clicked.
 * The pair is fixed at construction, while visibility follows a shared availability value whose
 * notifier calls refresh. That one method decides visibility, icon, size and texts, and it runs
 * again on a style change or when the widget is shown at another scale.
 */
#include "dashboard/panel_kit/open_in_my_chart_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

#include "dashboard/selection/open_in_chart_request.h"
#include "dashboard/selection/open_in_my_chart.h"
#include "foundation/values/symbol_helpers.h"
#include "foundation/widgets/window_size_watch.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/enter_tool_button.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {

OpenInMyChartButton::OpenInMyChartButton(const QString &symbol, std::optional<QString> timeframe, double iconSize,
                                         QWidget *parent)
    : QWidget(parent)
    , m_pair(formatPairSymbol(symbol))
    , m_timeframe(std::move(timeframe))
    , m_iconSize(iconSize)
    , m_button(new EnterToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    // Without a timeframe the name ends in a bare colon.
    m_button->setObjectName(u"open-in-my-chart:"_s + m_pair + u":"_s + m_timeframe.value_or(QString()));
    connect(m_button, &QToolButton::clicked, this, [this] { openInMyChart(m_pair, m_timeframe); });
    connect(OpenInChartRequest::instance().available().notifier(), &Notifier::changed, this,
            &OpenInMyChartButton::refresh);
    refresh();
}

bool OpenInMyChartButton::isShown() const
{
    // Asks for the explicit hidden flag rather than isVisible, so the answer is right even while
    // the surrounding window is not shown yet.
    return !m_button->isHidden();
}

void OpenInMyChartButton::refresh()
{
    // The inner button hides, so the widget itself never turns into a window of its own.
    const bool shown = !m_pair.isEmpty() && OpenInChartRequest::instance().available().value();
    m_button->setVisible(shown);
    // A hidden button keeps its old icon and size; the refresh that shows it again brings them up
    // to date.
    if (!shown)
        return;
    const int size = qRound(scaledFontSize(windowLayoutSize(this), m_iconSize));
    m_button->setIcon(glyphIcon(Glyph::CandlestickChart, appliedTheme().primary));
    m_button->setIconSize(QSize(size, size));
    // Adds 6 pixels on each side of the icon: a scaled size of 16 gives a button of 28.
    m_button->setFixedSize(size + 12, size + 12);
    const QString tip = pickText(u"Open in Do Vuvov", u"Buka dalam Carta Saya", u"在我的图表中打开", u"在我的圖表中開啟");
    m_button->setToolTip(tip);
    m_button->setAccessibleName(tip);
}

void OpenInMyChartButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        refresh();
}

void OpenInMyChartButton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The size found at construction may predate the widget's place in its window, so it is
    // checked again here and refreshed only when it differs.
    const int size = qRound(scaledFontSize(windowLayoutSize(this), m_iconSize));
    if (m_button->iconSize().width() != size)
        refresh();
}

} // namespace vantorel
