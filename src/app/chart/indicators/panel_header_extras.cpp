/*
 * Keeps a compact header row in step with its panel: the constructor makes the switch, which then
 * stays, while present() refreshes it and creates, updates or deletes the link, with m_link null
 * whenever there is none.
 */
#include "chart/indicators/panel_header_extras.h"

#include <QHBoxLayout>
#include <QSizePolicy>

#include "chart/indicators/exchange_help_link.h"
#include "chart/indicators/smc/divergence_switch.h"

namespace vantorel {

PanelHeaderExtras::PanelHeaderExtras(const QString &panelId, std::function<void()> toggleDivergences, QWidget *parent)
    : QWidget(parent), m_panelId(panelId)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(4);
    // The readout gives way: these keep their whole width.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_switch = new DivergenceSwitch(std::move(toggleDivergences), this);
    m_row->addWidget(m_switch, 0, Qt::AlignVCenter);
}

void PanelHeaderExtras::present(bool divergencesOn, bool helpLink, AppLanguage language, double fontSize)
{
    m_switch->present(divergencesOn, language, fontSize);
    if (helpLink && !m_link) {
        m_link = new ExchangeHelpLink(m_panelId, language, fontSize, this);
        m_row->addWidget(m_link, 0, Qt::AlignVCenter);
        // The row may already be on screen when the link is made, and a child widget constructed
        // under a visible parent starts hidden.
        m_link->show();
    } else if (helpLink) {
        m_link->present(language, fontSize);
    } else if (m_link) {
        // Deleting the widget also takes it out of the layout; the null pointer lets a later call
        // build a new link.
        delete m_link;
        m_link = nullptr;
    }
}

} // namespace vantorel
