/*
 * Lays out a panel header with the title and description on the left and the buttons at the top
 * right. fit() adapts it to the window's layout class, and setState() switches between the idle
 * and loading looks. The constructor must call fit() before retranslate(), because fit() creates
 * the description label that retranslate() writes to. Button presses are passed on to the
 * callbacks given at construction.
 */
#include "panels/evidence/confirmation/confirmation_header.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "dashboard/panel_kit/legend_toggle_button.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/line_clamp_label.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/evidence/confirmation/confirmation_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIconSize = 18;
// Side of the square buttons on a compact layout.
constexpr int kDense = 38;
} // namespace

ConfirmationHeader::ConfirmationHeader(ConfirmationHeaderActions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(u"market-confirmation-header"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(2);
    m_title = new LineClampLabel(2, this);
    m_title->setObjectName(u"market-confirmation-title"_s);
    QFont bold = m_title->font();
    bold.setBold(true);
    // Scales the inherited size, so a 10 point font becomes 11.5.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_title->setFont(bold);
    titles->addWidget(m_title);
    row->addLayout(titles, 1);
    m_guide = new PanelGuideButton(u"market-confirmation-insights"_s, confirmationText::title(), std::nullopt, this);
    row->addWidget(m_guide, 0, Qt::AlignTop);
    m_legend = new LegendToggleButton(true, this);
    m_legend->setObjectName(u"market-confirmation-legend-toggle"_s);
    m_legend->setOnPress([this] {
        if (m_actions.toggleLegend)
            m_actions.toggleLegend();
    });
    row->addWidget(m_legend, 0, Qt::AlignTop);
    // Without this callback the button is never made and m_fullScreen stays null, so later code
    // has to check it. The click handler can call the action unchecked, since the button exists
    // only when the action does.
    if (m_actions.openFullScreen) {
        m_fullScreen = new PanelIconButton(u"market-confirmation-fullscreen"_s, Glyph::Fullscreen,
                                           &confirmationText::openFullScreen, this, kIconSize);
        connect(m_fullScreen, &QToolButton::clicked, this, [this] { m_actions.openFullScreen(); });
        row->addWidget(m_fullScreen, 0, Qt::AlignTop);
    }
    m_refresh = new PanelIconButton(u"market-confirmation-refresh"_s, Glyph::Refresh, &confirmationText::refresh, this,
                                    kIconSize);
    // The loading check backs up the disabled button, so no second refresh starts while setState()
    // reports one running.
    connect(m_refresh, &QToolButton::clicked, this, [this] {
        if (m_actions.refresh && !m_loading)
            m_actions.refresh();
    });
    // The ring lives in a layout inside the button itself, so it appears centred where the icon
    // was.
    auto *ringRow = new QHBoxLayout(m_refresh);
    ringRow->setContentsMargins(0, 0, 0, 0);
    m_ring = new BusyIndicator(kIconSize, 2, m_refresh);
    m_ring->setObjectName(u"market-confirmation-refresh-ring"_s);
    ringRow->addWidget(m_ring, 0, Qt::AlignCenter);
    m_ring->hide();
    row->addWidget(m_refresh, 0, Qt::AlignTop);
    // Refits only when the compact class flips. Ordinary resizing would otherwise delete and
    // rebuild the description each time.
    m_watch = new WindowSizeWatch(this, [this] {
        if (isCompactLayout(windowLayoutSize(this)) != m_compact)
            fit();
    });
    fit();
    retranslate();
}

void ConfirmationHeader::fit()
{
    // Two lines of description on a compact layout, four otherwise; dense buttons there.
    m_compact = isCompactLayout(windowLayoutSize(this));
    // Depends on the titles layout being the first item in the row. Inserting anything before it
    // in the constructor would make these casts wrong.
    auto *titles = static_cast<QVBoxLayout *>(static_cast<QHBoxLayout *>(layout())->itemAt(0)->layout());
    // The line limit is given at construction, so a new limit means a new label. On the first call
    // the pointer is null and the delete does nothing.
    delete m_description;
    m_description = new LineClampLabel(m_compact ? 2 : 4, this);
    m_description->setObjectName(u"market-confirmation-description"_s);
    m_description->setProperty("role", u"muted"_s);
    m_description->setFullText(confirmationText::description());
    titles->addWidget(m_description);
    for (QWidget *button : {static_cast<QWidget *>(m_legend), static_cast<QWidget *>(m_fullScreen),
                            static_cast<QWidget *>(m_refresh), static_cast<QWidget *>(m_guide)}) {
        if (!button)
            continue;
        // Equal minimum and maximum pin each button at 38 by 38. The other branch lifts both
        // limits, so a button regains its own size after leaving the compact layout.
        button->setMinimumSize(m_compact ? QSize(kDense, kDense) : QSize(0, 0));
        button->setMaximumSize(m_compact ? QSize(kDense, kDense) : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    }
}

// Loading disables Refresh, shrinks its icon to nothing and shows the ring instead; idle reverses
// all three. Repeating a call with the same values is harmless to this state.
void ConfirmationHeader::setState(bool showLegend, bool loading)
{
    m_loading = loading;
    m_legend->setShowLegend(showLegend);
    m_refresh->setEnabled(!loading);
    m_refresh->setIconSize(loading ? QSize(0, 0) : QSize(kIconSize, kIconSize));
    m_ring->setVisible(loading);
}

// Fetches the texts again instead of storing them, so they follow the current language.
void ConfirmationHeader::retranslate()
{
    m_title->setFullText(confirmationText::title());
    m_description->setFullText(confirmationText::description());
    m_guide->setPanelTitle(confirmationText::title());
    m_guide->retranslate();
    if (m_fullScreen)
        m_fullScreen->retranslate();
    m_refresh->retranslate();
}

void ConfirmationHeader::changeEvent(QEvent *event)
{
    // Qt sends this event when the application's translators change. The base class still receives
    // every event.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace vantorel
