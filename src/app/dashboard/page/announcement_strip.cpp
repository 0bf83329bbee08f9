/*
 * Shows a strip with a ticker slot and two buttons, drawn wholly from a small model. Clicks are
 * only passed on as signals; the strip changes when its owner calls setModel again. apply()
 * derives visibility, icons, texts and colours from the model and the current theme, and runs for
 * a changed model or a style change.
 */
#include "dashboard/page/announcement_strip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

#include "dashboard/page/dashboard_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/enter_tool_button.h"
#include "foundation/widgets/glyph_icon.h"
#include "foundation/widgets/keyed_slot.h"

using namespace Qt::StringLiterals;

namespace vantorel {

AnnouncementStrip::AnnouncementStrip(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"announcement_strip"_s);
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 2, 8, 2);
    row->setSpacing(4);
    m_ticker = new KeyedSlot(this);
    m_ticker->setObjectName(u"announcement_ticker_slot"_s);
    m_ticker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(m_ticker, 1);
    m_recent = new EnterToolButton(this);
    m_recent->setObjectName(u"recent_alerts_button"_s);
    m_recent->setAutoRaise(true);
    m_recent->setFocusPolicy(Qt::StrongFocus);
    m_recent->setIconSize(QSize(20, 20));
    m_recent->setFixedSize(32, 32);
    connect(m_recent, &QToolButton::clicked, this, &AnnouncementStrip::recentAlertsClicked);
    row->addWidget(m_recent, 0, Qt::AlignVCenter);
    m_toggle = new EnterToolButton(this);
    m_toggle->setObjectName(u"announcements_toggle"_s);
    m_toggle->setAutoRaise(true);
    m_toggle->setFocusPolicy(Qt::StrongFocus);
    m_toggle->setIconSize(QSize(20, 20));
    m_toggle->setFixedSize(32, 32);
    connect(m_toggle, &QToolButton::clicked, this, &AnnouncementStrip::toggleClicked);
    row->addWidget(m_toggle, 0, Qt::AlignVCenter);
}

void AnnouncementStrip::setModel(const Model &model)
{
    // m_applied makes the first call go through: a default model equals the initial m_model and
    // would otherwise be skipped, leaving the buttons without icons.
    if (m_applied && model == m_model)
        return;
    m_model = model;
    m_applied = true;
    apply();
}

void AnnouncementStrip::apply()
{
    const ThemeTokens &theme = appliedTheme();
    // A wide strip stays visible even when shown is false, since its toggle is the way back; a
    // narrow one has no toggle and disappears as a whole.
    setVisible(!m_model.narrow || m_model.shown);
    m_ticker->setVisible(m_model.shown);
    m_toggle->setVisible(!m_model.narrow);
    m_recent->setIcon(glyphIcon(Glyph::Schedule, theme.onSurfaceVariant));
    m_recent->setToolTip(dashboardText::recentAlerts());
    m_recent->setAccessibleName(dashboardText::recentAlerts());
    m_toggle->setIcon(glyphIcon(m_model.shown ? Glyph::KeyboardArrowUp : Glyph::CampaignOutlined,
                                theme.onSurfaceVariant));
    const QString tip = m_model.shown ? dashboardText::hideAnnouncements() : dashboardText::showAnnouncements();
    m_toggle->setToolTip(tip);
    m_toggle->setAccessibleName(tip);
    setMinimumHeight(36);
    // Starts from the current palette so that only the window colour, which the automatic
    // background fill uses, is replaced.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.surfaceContainerLow);
    setPalette(palette);
}

void AnnouncementStrip::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // Before the first model there is nothing to redraw. apply() changes the palette, which raises
    // PaletteChange and not StyleChange, so this does not call itself again.
    if (event->type() == QEvent::StyleChange && m_applied)
        apply();
}

} // namespace vantorel
