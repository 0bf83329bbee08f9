/*
 * Creates the title and five icon buttons once, then shows, hides and restyles them in place to
 * match the latest model. setModel stores a changed model and calls apply, which derives height,
 * texts, icons and visibility from it and from the current theme. A style change runs apply again
 * with the stored model. Clicks are passed straight on as signals, so whatever they change comes
 * back through setModel.
 */
#include "dashboard/page/dashboard_header.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

#include "dashboard/page/dashboard_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/enter_tool_button.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {

DashboardHeader::DashboardHeader(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"dashboard_header"_s);
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(4);
    m_title = new EnterToolButton(this);
    m_title->setObjectName(u"dashboard_title"_s);
    m_title->setAutoRaise(true);
    m_title->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont font = m_title->font();
    // The title is scaled from the inherited font, so a 10-point base gives 13 points.
    font.setPointSizeF(font.pointSizeF() * 1.3);
    font.setWeight(QFont::DemiBold);
    m_title->setFont(font);
    connect(m_title, &QToolButton::clicked, this, &DashboardHeader::titleClicked);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
    row->addStretch();
    m_search = iconButton(u"app_search_button"_s);
    connect(m_search, &QToolButton::clicked, this, &DashboardHeader::searchClicked);
    m_announcements = iconButton(u"mobile_announcements_toggle"_s);
    connect(m_announcements, &QToolButton::clicked, this, &DashboardHeader::announcementsToggled);
    m_contactUs = iconButton(u"dashboard_contact_us_button"_s);
    connect(m_contactUs, &QToolButton::clicked, this, &DashboardHeader::contactUsClicked);
    m_settings = iconButton(u"dashboard_settings_button"_s);
    connect(m_settings, &QToolButton::clicked, this, &DashboardHeader::settingsClicked);
    m_logout = iconButton(u"dashboard_logout_button"_s);
    connect(m_logout, &QToolButton::clicked, this, &DashboardHeader::logoutClicked);
    // The list order is the order from left to right. Hidden buttons take no room in the layout,
    // so the narrow and wide sets can share one row.
    for (QToolButton *button : {m_search, m_announcements, m_contactUs, m_settings, m_logout})
        row->addWidget(button, 0, Qt::AlignVCenter);
}

// Gives a button its fixed look but no icon or tooltip, since those depend on theme and model and
// are set in apply.
QToolButton *DashboardHeader::iconButton(const QString &key)
{
    auto *button = new EnterToolButton(this);
    button->setObjectName(key);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(40, 40);
    return button;
}

void DashboardHeader::setModel(const Model &model)
{
    // m_applied forces the first call through, even for a model equal to the default one; without
    // it the buttons would stay without icons.
    if (m_applied && model == m_model)
        return;
    m_model = model;
    m_applied = true;
    apply();
}

void DashboardHeader::apply()
{
    const ThemeTokens &theme = appliedTheme();
    // The colour is passed in when each icon is made, so a theme change needs new icons, not just
    // a repaint.
    const QColor icon = theme.onSurfaceVariant;
    setFixedHeight(m_model.narrow ? 48 : 56);
    m_title->setText(m_model.title);
    m_search->setVisible(m_model.searchAvailable);
    m_search->setIcon(glyphIcon(Glyph::Search, icon));
    m_search->setToolTip(dashboardText::search());
    m_search->setIconSize(m_model.narrow ? QSize(22, 22) : QSize(24, 24));
    // The announcements toggle and the three wide buttons are never shown together; search depends
    // on its own flag in both layouts.
    m_announcements->setVisible(m_model.narrow);
    m_announcements->setIcon(
        glyphIcon(m_model.mobileAnnouncementsVisible ? Glyph::Campaign : Glyph::CampaignOutlined, icon));
    m_announcements->setToolTip(m_model.mobileAnnouncementsVisible ? dashboardText::hideAnnouncements()
                                                                   : dashboardText::showAnnouncements());
    const std::pair<QToolButton *, std::pair<Glyph, QString>> wide[] = {
        {m_contactUs, {Glyph::SupportAgentOutlined, dashboardText::contactUs()}},
        {m_settings, {Glyph::Settings, dashboardText::settings()}},
        {m_logout, {Glyph::Logout, dashboardText::logout()}},
    };
    for (const auto &[button, look] : wide) {
        button->setVisible(!m_model.narrow);
        button->setIcon(glyphIcon(look.first, icon));
        button->setToolTip(look.second);
        button->setAccessibleName(look.second);
    }
    // The constructor turned on autoFillBackground, which paints with the Window role, so this is
    // what colours the bar.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.surfaceContainer);
    setPalette(palette);
}

void DashboardHeader::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // Before the first model there is nothing to restyle. apply changes the palette, which raises
    // PaletteChange rather than StyleChange, so this does not call itself again.
    if (event->type() == QEvent::StyleChange && m_applied)
        apply();
}

} // namespace vantorel
