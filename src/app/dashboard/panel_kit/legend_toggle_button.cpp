/*
 * Draws a header button whose icon and tip name what a press will do, not the present state. A
 * click runs the stored action and leaves the flag alone; the button changes its look when the
 * owner calls setShowLegend, which redraws through refresh, as a palette change does.
 */
#include "dashboard/panel_kit/legend_toggle_button.h"

#include <QEvent>

#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kIconSize = 18;
// Leaves (32 - 18) / 2 = 7 pixels around the icon on each side.
constexpr int kButtonSize = 32;
} // namespace

LegendToggleButton::LegendToggleButton(bool showLegend, QWidget *parent)
    : QToolButton(parent)
    , m_showLegend(showLegend)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(kIconSize, kIconSize));
    setFixedSize(kButtonSize, kButtonSize);
    connect(this, &QToolButton::clicked, this, [this] {
        if (m_onPress) {
            // Calling a copy keeps the running function alive if the action calls setOnPress.
            const auto press = m_onPress; // the action may replace it
            press();
        }
    });
    refresh();
}

void LegendToggleButton::setShowLegend(bool showLegend)
{
    // An unchanged value skips building the icon and texts again.
    if (showLegend == m_showLegend)
        return;
    m_showLegend = showLegend;
    refresh();
}

void LegendToggleButton::setOnPress(std::function<void()> onPress)
{
    m_onPress = std::move(onPress);
}

void LegendToggleButton::refresh()
{
    const ThemeTokens &theme = appliedTheme();
    setIcon(glyphIcon(m_showLegend ? Glyph::LabelOffOutlined : Glyph::LabelOutlined, theme.onSurfaceVariant));
    const AppLocalizations &l10n = AppLocalizations::current();
    const QString tip = m_showLegend ? l10n.pick(u"Hide legends", u"Sembunyikan petunjuk", u"隐藏图例", u"隱藏圖例")
                                     : l10n.pick(u"Show legends", u"Tunjukkan petunjuk", u"显示图例", u"顯示圖例");
    setToolTip(tip);
    // The button has no text, so a screen reader needs the tip as its name.
    setAccessibleName(tip);
}

void LegendToggleButton::changeEvent(QEvent *event)
{
    // The icon is drawn in a theme colour: a theme change draws it again.
    if (event->type() == QEvent::PaletteChange)
        refresh();
    QToolButton::changeEvent(event);
}

} // namespace vantorel
