/*
 * Builds a panel's title row from a spec of keys and callbacks, then keeps its texts and its busy
 * state current. The constructor creates the pieces once and leaves out the description and the
 * full-screen button when the spec has no callback for them. The owner reports state through
 * setState, and presses travel back through the spec's callbacks. Texts are asked for again on
 * each language change.
 */
#include "panels/evidence/pulse/evidence_panel_header.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "dashboard/panel_kit/legend_toggle_button.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/line_clamp_label.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIconSize = 18;
} // namespace

// The spec is moved into m_spec first, and everything below reads the member, since the parameter
// is empty after the move. The title callback is called without a test, so it has to be set.
EvidencePanelHeader::EvidencePanelHeader(EvidencePanelHeaderSpec spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
{
    setObjectName(m_spec.key + u"-header"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(2);
    m_title = new LineClampLabel(2, this);
    m_title->setObjectName(m_spec.key + u"-title"_s);
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_title->setFont(bold);
    titles->addWidget(m_title);
    if (m_spec.description) {
        m_description = new LineClampLabel(2, this);
        m_description->setObjectName(m_spec.key + u"-description"_s);
        m_description->setProperty("role", u"muted"_s);
        titles->addWidget(m_description);
    }
    row->addLayout(titles, 1);
    m_guide = new PanelGuideButton(m_spec.guideId, m_spec.title(), std::nullopt, this);
    row->addWidget(m_guide, 0, Qt::AlignTop);
    m_legend = new LegendToggleButton(true, this);
    m_legend->setObjectName(m_spec.key + u"-legend-toggle"_s);
    m_legend->setOnPress([this] {
        if (m_spec.toggleLegend)
            m_spec.toggleLegend();
    });
    row->addWidget(m_legend, 0, Qt::AlignTop);
    // Tested once, here: the button exists only if the callback does, so the click handler can
    // call it directly.
    if (m_spec.openFullScreen) {
        m_fullScreen = new PanelIconButton(m_spec.key + u"-fullscreen"_s, Glyph::Fullscreen, m_spec.fullScreenTip, this,
                                           kIconSize);
        connect(m_fullScreen, &QToolButton::clicked, this, [this] { m_spec.openFullScreen(); });
        row->addWidget(m_fullScreen, 0, Qt::AlignTop);
    }
    m_refresh = new PanelIconButton(m_spec.key + u"-refresh"_s, Glyph::Refresh, m_spec.refreshTip, this, kIconSize);
    // isHidden() reports the ring's own hide flag, so the test also holds while a parent is not
    // shown. A click during a load is dropped.
    connect(m_refresh, &QToolButton::clicked, this, [this] {
        if (m_spec.refresh && m_ring->isHidden())
            m_spec.refresh();
    });
    row->addWidget(m_refresh, 0, Qt::AlignTop);
    m_ring = new BusyIndicator(kIconSize, 2, this);
    m_ring->setObjectName(m_spec.key + u"-refresh-ring"_s);
    m_ring->hide();
    row->addWidget(m_ring, 0, Qt::AlignTop);
    retranslate();
}

void EvidencePanelHeader::setState(bool showLegend, bool loading)
{
    m_legend->setShowLegend(showLegend);
    // Button and ring get opposite visibility, so exactly one of them takes the place at the end
    // of the row.
    m_refresh->setVisible(!loading);
    m_ring->setVisible(loading);
}

void EvidencePanelHeader::retranslate()
{
    // The texts come from callbacks, so calling them again yields the new language; a stored
    // string could not.
    m_title->setFullText(m_spec.title());
    if (m_description)
        m_description->setFullText(m_spec.description());
    m_guide->setPanelTitle(m_spec.title());
    m_guide->retranslate();
    if (m_fullScreen)
        m_fullScreen->retranslate();
    m_refresh->retranslate();
}

void EvidencePanelHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace vantorel
