/*
 * Lays out a placeholder card with an icon, title, badge and note, and where wanted a guide button
 * and an extra control. The constructor creates the widgets and leaves their texts to one private
 * method, which reads the section, the current language and the theme. New host inputs and palette
 * changes run that method again, so the card is refreshed in place without being rebuilt.
 */
#include "dashboard/hosting/coming_panel_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "dashboard/page/dashboard_sections.h"
#include "dashboard/page/dashboard_texts.h"
#include "dashboard/panel_kit/panel_guide_button.h"
#include "foundation/settings/app_language.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {

ComingPanelCard::ComingPanelCard(QString panelSection, QString guideId, const PanelHostInputs &inputs,
                                 QWidget *extra, QWidget *parent)
    : QWidget(parent)
    , m_panelSection(std::move(panelSection))
    , m_inputs(inputs)
{
    setObjectName(u"coming-panel:"_s + m_panelSection);
    auto *column = new QVBoxLayout(this);
    // Full screen may float its buttons over the top of the card.
    column->setContentsMargins(8, inputs.fullScreen ? 44 : 8, 8, 8);
    column->setSpacing(10);
    auto *header = new QHBoxLayout();
    header->setSpacing(10);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(28, 28);
    header->addWidget(m_icon);
    m_title = new QLabel(this);
    m_title->setObjectName(u"coming-panel-title"_s);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setProperty("role", u"title"_s);
    m_title->setWordWrap(true);
    header->addWidget(m_title, 1);
    // With no guide id m_guide stays null, which is why retranslate tests it. The button starts
    // with an empty title and gets the real one from retranslate at the end of this constructor.
    if (!guideId.isEmpty()) {
        m_guide = new PanelGuideButton(guideId, QString(), std::nullopt, this);
        header->addWidget(m_guide, 0, Qt::AlignTop);
    }
    column->addLayout(header);
    m_badge = new QLabel(this);
    m_badge->setObjectName(u"coming-panel-badge"_s);
    m_badge->setTextFormat(Qt::PlainText);
    column->addWidget(m_badge, 0, Qt::AlignLeft);
    m_note = new QLabel(this);
    m_note->setObjectName(u"coming-panel-note"_s);
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setProperty("role", u"muted"_s);
    column->addWidget(m_note);
    if (extra) {
        // Reparenting hands the control to the card, which deletes it along with its other
        // children.
        extra->setParent(this);
        column->addWidget(extra, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    retranslate();
}

// Counts each call, even when the inputs are equal to the old ones. A change made through
// setReloadCounter alone is not counted and redraws nothing.
void ComingPanelCard::setHostInputs(const PanelHostInputs &inputs)
{
    m_inputs = inputs;
    ++m_updates;
    retranslate();
}

void ComingPanelCard::retranslate()
{
    const ThemeTokens &theme = appliedTheme();
    m_icon->setPixmap(glyphIcon(sectionIcon(m_panelSection), theme.primary).pixmap(28, 28));
    const QString title = sectionTitle(m_panelSection);
    m_title->setText(title);
    m_badge->setText(dashboardText::comingSoon());
    const QColor tint = theme.primaryContainer;
    const QString sheet = u"QLabel#coming-panel-badge { background-color: %1; color: %2; border-radius: 10px; "
                          u"padding: 2px 10px; font-weight: 600; }"_s.arg(tint.name(), theme.onPrimaryContainer.name());
    if (sheet != m_badge->styleSheet()) // a new sheet repolishes: set it only when it differs
        m_badge->setStyleSheet(sheet);
    m_note->setText(dashboardText::panelBeingBuilt());
    if (m_guide) {
        m_guide->setPanelTitle(title);
        m_guide->retranslate();
    }
}

void ComingPanelCard::changeEvent(QEvent *event)
{
    // The icon and badge take their colours from the theme tokens, not from the palette, so Qt's
    // own repaint after a palette change would leave them in the old colours.
    if (event->type() == QEvent::PaletteChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace vantorel
