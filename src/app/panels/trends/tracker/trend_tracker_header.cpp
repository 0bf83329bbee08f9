/*
 * Lays out the title block and the icon buttons and keeps them in step with a small model. Clicks
 * run the callbacks given at construction; new state comes in only through setModel(), and the
 * header changes no model field itself. Language and palette changes arrive in changeEvent() and
 * refresh the texts and the bell without a new model.
 */
#include "panels/trends/tracker/trend_tracker_header.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "dashboard/panel_kit/legend_toggle_button.h"
#include "dashboard/panel_kit/panel_icon_button.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/busy_indicator.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/line_clamp_label.h"
#include "panels/trends/tracker/trend_tracker_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIconSize = 18;
constexpr int kRingSize = 18;
constexpr int kRingStroke = 2;
} // namespace

TrendTrackerHeader::TrendTrackerHeader(TrendTrackerHeaderActions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(u"trend-tracker-header"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(2);
    m_title = new LineClampLabel(2, this);
    m_title->setObjectName(u"trend-tracker-title"_s);
    m_title->setProperty("role", u"title"_s);
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_title->setFont(bold);
    titles->addWidget(m_title);
    m_subtitle = new LineClampLabel(2, this);
    m_subtitle->setObjectName(u"trend-tracker-subtitle"_s);
    m_subtitle->setProperty("role", u"muted"_s);
    titles->addWidget(m_subtitle);
    titles->addStretch(1);
    row->addLayout(titles, 1);

    // Makes a button, wires it and adds it to the row, so the order of the calls is the order on
    // screen. The action is a pointer to a member of m_actions, looked up at the click; an empty
    // callback makes the click do nothing. The tooltip is passed as a function so that its text
    // can be asked for again.
    const auto button = [this, row](const QString &key, Glyph glyph, std::function<QString()> tooltip,
                                    std::function<void()> TrendTrackerHeaderActions::*action) {
        auto *b = new PanelIconButton(key, glyph, std::move(tooltip), this, kIconSize);
        connect(b, &QToolButton::clicked, this, [this, action] {
            if (m_actions.*action)
                (m_actions.*action)();
        });
        row->addWidget(b, 0, Qt::AlignTop);
        return b;
    };
    m_guide = button(u"trend-tracker-guide"_s, Glyph::HelpOutline, &trendText::howToRead,
                     &TrendTrackerHeaderActions::openGuide);
    m_alerts = button(u"trend-tracker-alert-settings"_s, Glyph::NotificationsNone, &trendText::lifecycleAlerts,
                      &TrendTrackerHeaderActions::openAlerts);
    m_validation = button(u"trend-tracker-forward-validation"_s, Glyph::QueryStats,
                          &trendText::forwardValidation, &TrendTrackerHeaderActions::openValidation);
    m_legend = new LegendToggleButton(true, this);
    m_legend->setObjectName(u"trend-tracker-legend-toggle"_s);
    m_legend->setOnPress([this] {
        if (m_actions.toggleLegend)
            m_actions.toggleLegend();
    });
    row->addWidget(m_legend, 0, Qt::AlignTop);
    m_fullScreen = button(u"trend-tracker-fullscreen"_s, Glyph::Fullscreen, &trendText::openFullScreen,
                          &TrendTrackerHeaderActions::openFullScreen);
    m_refresh = new PanelIconButton(u"trend-tracker-refresh"_s, Glyph::Refresh, &trendText::refresh, this, kIconSize);
    // Repeats the loading check that also disables the button, so a click during a load starts no
    // second one.
    connect(m_refresh, &QToolButton::clicked, this, [this] {
        if (m_actions.refresh && !m_model.loading)
            m_actions.refresh();
    });
    // The ring stands in for the icon while a load runs.
    auto *ringRow = new QHBoxLayout(m_refresh);
    ringRow->setContentsMargins(0, 0, 0, 0);
    m_ring = new BusyIndicator(kRingSize, kRingStroke, m_refresh);
    m_ring->setObjectName(u"trend-tracker-refresh-ring"_s);
    ringRow->addWidget(m_ring, 0, Qt::AlignCenter);
    m_ring->hide();
    row->addWidget(m_refresh, 0, Qt::AlignTop);
    // Both calls need every button to exist, so they come last. The default model then applies:
    // bell disabled, full screen hidden, no ring.
    retranslate();
    setModel(m_model);
}

void TrendTrackerHeader::setModel(const TrendTrackerHeaderModel &model)
{
    m_model = model;
    m_alerts->setEnabled(model.hasPayload);
    m_legend->setShowLegend(model.showLegend);
    m_fullScreen->setVisible(model.canOpenFullScreen);
    m_refresh->setEnabled(!model.loading);
    // The icon is shrunk to nothing rather than removed, so the end of a load only has to restore
    // the size; the ring has the same 18 and takes its place.
    m_refresh->setIconSize(model.loading ? QSize(0, 0) : QSize(kIconSize, kIconSize));
    m_ring->setVisible(model.loading);
    paintBell();
}

// The bell's glyph and colour depend on both the model and the theme, so it is painted from
// setModel() and from retranslate().
void TrendTrackerHeader::paintBell()
{
    m_alerts->setIcon(m_model.alertsEnabled ? glyphIcon(Glyph::NotificationsActive, appliedTheme().primary)
                                            : glyphIcon(Glyph::NotificationsNone, appliedTheme().onSurfaceVariant));
    m_alerts->setProperty("bellActive", m_model.alertsEnabled);
}

void TrendTrackerHeader::retranslate()
{
    m_title->setFullText(trendText::title());
    m_subtitle->setFullText(trendText::subtitle());
    for (PanelIconButton *b : {m_guide, m_alerts, m_validation, m_fullScreen, m_refresh})
        b->retranslate();
    paintBell();
}

void TrendTrackerHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change takes the same path because the theme colour is drawn into the bell icon,
    // which would otherwise keep the old one.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
}

} // namespace vantorel
