/*
 * Shows an on/off state as a small clickable label whose style sheet is built from the theme's
 * colours. A tap only calls the stored callback; the look changes when present() is next called
 * with the new state.
 */
#include "chart/indicators/smc/divergence_switch.h"

#include <QMouseEvent>

#include "chart/indicators/flow/order_flow_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {

// Ignores the colour's own alpha and writes the given one with two decimals, so 0.6 becomes 0.60.
QString rgba(const QColor &colour, double alpha)
{
    return u"rgba(%1, %2, %3, %4)"_s.arg(colour.red()).arg(colour.green()).arg(colour.blue()).arg(alpha, 0, 'f', 2);
}

} // namespace

DivergenceSwitch::DivergenceSwitch(std::function<void()> toggle, QWidget *parent)
    : QLabel(parent), m_toggle(std::move(toggle))
{
    setObjectName(u"price-takerFlow-divergences"_s);
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void DivergenceSwitch::present(bool on, AppLanguage language, double fontSize)
{
    m_on = on;
    const ThemeTokens &tokens = appliedTheme();
    const QString look = on ? u"QLabel { background: %1; border: 1px solid %2; color: %3; font-weight: 700; "_s.arg(
                                  rgba(tokens.primary, 0.18), rgba(tokens.primary, 0.6), tokens.primary.name())
                            : u"QLabel { background: transparent; border: 1px solid %1; color: %2; font-weight: 500; "_s.arg(
                                  rgba(tokens.outlineVariant, 0.6), tokens.onSurfaceVariant.name());
    const QString full = look + u"border-radius: 4px; padding: 1px 5px; margin-left: 6px; font-size: %1px; }"_s.arg(fontSize);
    // m_look starts empty, so the first call sets the sheet; later calls skip the restyling unless
    // the state, a colour or the size changed the string.
    if (full != m_look) {
        m_look = full;
        setStyleSheet(full);
    }
    // Outside the guard because a new language changes the words but not the sheet.
    setText(orderFlowText::divSwitch(language));
    setToolTip(orderFlowText::divSwitchTooltip(language));
    setAccessibleName(orderFlowText::divSwitch(language));
}

void DivergenceSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label counts as a cancelled tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_toggle)
        m_toggle();
    QLabel::mouseReleaseEvent(event);
}

} // namespace vantorel
