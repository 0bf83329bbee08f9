/*
 * Wraps an icon button that is there only while a guide can be found for its id. The constructor
 * ends in retranslate, which sets the visibility, and the owner calls it again after a language
 * change. A press looks the guide up afresh and passes it with the current tab and title to the
 * dialog.
 */
#include "dashboard/panel_kit/panel_guide_button.h"

#include <QHBoxLayout>

#include "dashboard/panel_kit/panel_guide.h"
#include "dashboard/panel_kit/panel_guide_dialog.h"
#include "dashboard/panel_kit/panel_icon_button.h"

using namespace Qt::StringLiterals;

namespace vantorel {

PanelGuideButton::PanelGuideButton(QString guideId, QString panelTitle, std::optional<QString> currentTab,
                                   QWidget *parent)
    : QWidget(parent)
    , m_guideId(std::move(guideId))
    , m_panelTitle(std::move(panelTitle))
    , m_currentTab(std::move(currentTab))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The function is passed, not its text, because the text depends on the current language.
    m_button = new PanelIconButton(u"widget-guide:"_s + m_guideId, Glyph::HelpOutline, &guideText::howToRead, this);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &PanelGuideButton::open);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    retranslate();
}

void PanelGuideButton::retranslate()
{
    m_button->retranslate();
    // Shown explicitly only inside a parent: a parentless show would open a window of its own.
    if (!lookupPanelGuide(currentGuideLocale(), m_guideId))
        hide();
    else if (isHidden() && parentWidget())
        show();
}

void PanelGuideButton::open()
{
    std::optional<PanelGuide> guide = lookupPanelGuide(currentGuideLocale(), m_guideId);
    // The guide is moved into the coroutine, which runs on by itself after the returned task is
    // dropped.
    if (guide)
        showPanelGuide(std::move(*guide), m_currentTab, m_panelTitle);
}

} // namespace vantorel
