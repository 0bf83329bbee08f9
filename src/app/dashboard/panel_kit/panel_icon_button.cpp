/*
 * A flat tool button that redraws its glyph when the palette changes and asks for its tooltip text
 * again whenever retranslate() runs.
 */
#include "dashboard/panel_kit/panel_icon_button.h"

#include <QEvent>
#include <QKeyEvent>

#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"

namespace vantorel {

PanelIconButton::PanelIconButton(const QString &key, Glyph glyph, std::function<QString()> tooltip,
                                 QWidget *parent, int iconSize, int boxSize)
    : QToolButton(parent)
    , m_glyph(glyph)
    , m_tooltip(std::move(tooltip))
{
    setObjectName(key);
    setProperty("role", QStringLiteral("icon"));
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(iconSize, iconSize));
    // With the default sizes the icon is centred with (32 - 18) / 2 = 7 pixels free on each side.
    setFixedSize(boxSize, boxSize);
    repaintIcon();
    retranslate();
}

void PanelIconButton::retranslate()
{
    // An empty std::function throws when called, so a button made without a tooltip function gets
    // empty texts.
    const QString tip = m_tooltip ? m_tooltip() : QString();
    setToolTip(tip);
    setAccessibleName(tip);
}

void PanelIconButton::repaintIcon()
{
    setIcon(glyphIcon(m_glyph, appliedTheme().onSurfaceVariant));
}

void PanelIconButton::keyPressEvent(QKeyEvent *event)
{
    // The event ends here, so a dialog around the button does not also take Enter for its default
    // button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void PanelIconButton::changeEvent(QEvent *event)
{
    // The icon is drawn in a theme colour: a theme change draws it again.
    if (event->type() == QEvent::PaletteChange)
        repaintIcon();
    QToolButton::changeEvent(event);
}

} // namespace vantorel
