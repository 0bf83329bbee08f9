/*
 * Builds the panel's top row and keeps it in step with the model, the window size, the language
 * and the theme. Presses go out through the callbacks in IntelligenceHeaderActions, and what they
 * change comes back only through setModel. The constructor makes the widgets once, except the
 * subtitle label, which fitSubtitle replaces when the layout turns compact or wide, and the menu
 * entries, which are filled in at each opening.
 */
#include "panels/scanner/intelligence/intelligence_header.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

#include "dashboard/panel_kit/legend_toggle_button.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "foundation/values/layout_scale.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/line_clamp_label.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/scanner/intelligence/export/scanner_export.h"
#include "panels/scanner/intelligence/intelligence_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// The ring has the size of the icon it replaces, so the button's content keeps its extent during a
// load.
constexpr int kIconSize = 18;
constexpr int kRingSize = 18;
constexpr int kRingStroke = 2;
} // namespace

IntelligenceHeader::IntelligenceHeader(IntelligenceHeaderActions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(u"scanner-intelligence-header"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(2);
    m_title = new LineClampLabel(1, this);
    m_title->setObjectName(u"scanner-intelligence-title"_s);
    m_title->setProperty("role", u"title"_s);
    QFont bold = m_title->font();
    bold.setBold(true);
    // A 10 point font becomes 11.5 points.
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_title->setFont(bold);
    titles->addWidget(m_title);
    // The titles must stay the first item of the row, because fitSubtitle finds them with
    // itemAt(0). Their stretch of 1 gives them the spare width, and the buttons keep their own.
    row->addLayout(titles, 1);

    m_guide = new PanelGuideButton(u"scanner-intelligence"_s, intelligenceText::title(), std::nullopt, this);
    row->addWidget(m_guide, 0, Qt::AlignTop);
    m_legend = new LegendToggleButton(true, this);
    m_legend->setObjectName(u"scanner-intelligence-legend-toggle"_s);
    m_legend->setOnPress([this] {
        // The callbacks are optional, and calling an empty std::function throws, so each press
        // tests its callback first.
        if (m_actions.toggleLegend)
            m_actions.toggleLegend();
    });
    row->addWidget(m_legend, 0, Qt::AlignTop);
    m_fullScreen = new PanelIconButton(u"scanner-intelligence-fullscreen"_s, Glyph::Fullscreen,
                                       &intelligenceText::openFullScreen, this, kIconSize);
    connect(m_fullScreen, &QToolButton::clicked, this, [this] {
        if (m_actions.openFullScreen)
            m_actions.openFullScreen();
    });
    row->addWidget(m_fullScreen, 0, Qt::AlignTop);
    m_refresh = new PanelIconButton(u"scanner-intelligence-refresh"_s, Glyph::Refresh, &intelligenceText::refresh, this,
                                    kIconSize);
    connect(m_refresh, &QToolButton::clicked, this, [this] {
        // Loading is tested here as well as through the button's enabled state, so a click during
        // a load starts no second one.
        if (m_actions.refresh && !m_model.loading)
            m_actions.refresh();
    });
    // The ring stands in for the icon while a load runs.
    auto *ringRow = new QHBoxLayout(m_refresh);
    ringRow->setContentsMargins(0, 0, 0, 0);
    m_ring = new BusyIndicator(kRingSize, kRingStroke, m_refresh);
    m_ring->setObjectName(u"scanner-intelligence-refresh-ring"_s);
    ringRow->addWidget(m_ring, 0, Qt::AlignCenter);
    m_ring->hide();
    row->addWidget(m_refresh, 0, Qt::AlignTop);
    m_menu = new QToolButton(this);
    m_menu->setObjectName(u"scanner-intelligence-menu"_s);
    m_menu->setAutoRaise(true);
    m_menu->setFocusPolicy(Qt::StrongFocus);
    m_menu->setIconSize(QSize(kIconSize, kIconSize));
    m_menu->setPopupMode(QToolButton::InstantPopup);
    // Qt draws an arrow on a tool button that has a menu; this takes it away, so only the dots
    // show.
    m_menu->setStyleSheet(u"QToolButton::menu-indicator { image: none; width: 0; }"_s);
    m_menuList = new QMenu(m_menu);
    m_menuList->setObjectName(u"scanner-intelligence-menu-list"_s);
    // Made as the menu opens, so the entries are in the language in force.
    connect(m_menuList, &QMenu::aboutToShow, this, [this] {
        // The clear deletes the actions the menu owns, and their connections with them, so
        // repeated openings do not pile up entries.
        m_menuList->clear();
        for (const ScannerMenuEntry &entry : scannerActionMenuEntries()) {
            QAction *action = m_menuList->addAction(entry.label);
            action->setObjectName(u"scanner-intelligence-menu:"_s + entry.value);
            // The value is captured by copy because the loop's entry is gone by the time the
            // action is triggered.
            connect(action, &QAction::triggered, this, [this, value = entry.value] {
                if (m_actions.menuSelected)
                    m_actions.menuSelected(value);
            });
        }
    });
    // setMenu does not take ownership; the menu is deleted with the button because the button is
    // its parent.
    m_menu->setMenu(m_menuList);
    row->addWidget(m_menu, 0, Qt::AlignTop);

    // Only a change between compact and wide replaces the label; other size changes leave it
    // alone.
    m_watch = new WindowSizeWatch(this, [this] {
        if (isCompactLayout(windowLayoutSize(this)) != m_compact)
            fitSubtitle();
    });
    // The order matters: fitSubtitle creates the subtitle label that retranslate writes to, and
    // setModel then applies the default model, so the buttons are in a defined state before the
    // panel hands over its own.
    fitSubtitle();
    retranslate();
    setModel(m_model);
}

void IntelligenceHeader::fitSubtitle()
{
    // One line on a compact layout, two otherwise.
    m_compact = isCompactLayout(windowLayoutSize(this));
    auto *titles = static_cast<QVBoxLayout *>(static_cast<QHBoxLayout *>(layout())->itemAt(0)->layout());
    // Deleting a widget also takes it out of its layout, and on the first call the pointer is
    // null, which delete accepts. The new label gets its text at once and is appended below the
    // title.
    delete m_subtitle;
    m_subtitle = new LineClampLabel(m_compact ? 1 : 2, this);
    m_subtitle->setObjectName(u"scanner-intelligence-subtitle"_s);
    m_subtitle->setProperty("role", u"muted"_s);
    m_subtitle->setFullText(intelligenceText::subtitle());
    titles->addWidget(m_subtitle);
}

void IntelligenceHeader::setModel(const IntelligenceHeaderModel &model)
{
    m_model = model;
    // The guide takes "no tab" as nullopt, not as an empty name.
    m_guide->setCurrentTab(model.currentTab.isEmpty() ? std::nullopt : std::optional(model.currentTab));
    m_legend->setVisible(model.legendAvailable);
    m_legend->setShowLegend(model.showLegend);
    m_fullScreen->setVisible(model.canOpenFullScreen);
    m_refresh->setEnabled(!model.loading);
    // With an icon size of zero the button shows only the ring; the normal size brings the icon
    // back when the load ends.
    m_refresh->setIconSize(model.loading ? QSize(0, 0) : QSize(kIconSize, kIconSize));
    m_ring->setVisible(model.loading);
    m_menu->setVisible(model.showMenu);
}

void IntelligenceHeader::retranslate()
{
    m_title->setFullText(intelligenceText::title());
    m_subtitle->setFullText(intelligenceText::subtitle());
    m_guide->setPanelTitle(intelligenceText::title());
    m_guide->retranslate();
    m_fullScreen->retranslate();
    m_refresh->retranslate();
    m_menu->setToolTip(exportText::menuTooltip());
    m_menu->setAccessibleName(exportText::menuTooltip());
    paintMenuIcon();
}

void IntelligenceHeader::paintMenuIcon()
{
    // The vertical "more": the row of dots turned upright, in the theme's colour.
    const QPixmap dots =
        glyphIcon(Glyph::MoreHoriz, appliedTheme().onSurfaceVariant).pixmap(QSize(kIconSize, kIconSize), 2.0);
    // The colour is baked into the pixmap, so a theme change needs a new one. It is drawn at twice
    // the icon size in pixels, 36 for 18, to stay sharp on dense screens.
    m_menu->setIcon(QIcon(dots.transformed(QTransform().rotate(90), Qt::SmoothTransformation)));
}

void IntelligenceHeader::changeEvent(QEvent *event)
{
    // A new theme reaches the header as a palette change.
    if (event->type() == QEvent::PaletteChange)
        paintMenuIcon();
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    // The base class still gets the event, whichever branch ran.
    QWidget::changeEvent(event);
}

} // namespace vantorel
