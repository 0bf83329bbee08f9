#include "foundation/settings/theme_apply.h"

#include <QApplication>
#include <QPalette>

#include "foundation/settings/market_colors.h"

namespace vantorel {
namespace {
ThemeMode g_applied = ThemeMode::Dark;
} // namespace

const ThemeTokens &appliedTheme()
{
    return themeTokens(g_applied);
}

QPalette paletteFor(const ThemeTokens &t)
{
    QPalette palette;
    palette.setColor(QPalette::Window, t.surface);
    palette.setColor(QPalette::WindowText, t.onSurface);
    palette.setColor(QPalette::Base, t.surfaceContainerLowest);
    palette.setColor(QPalette::AlternateBase, t.surfaceContainer);
    palette.setColor(QPalette::Text, t.onSurface);
    palette.setColor(QPalette::Button, t.surfaceContainerLow);
    palette.setColor(QPalette::ButtonText, t.onSurface);
    palette.setColor(QPalette::BrightText, t.inverseOnSurface);
    palette.setColor(QPalette::Highlight, t.primary);
    palette.setColor(QPalette::HighlightedText, t.onPrimary);
    palette.setColor(QPalette::Link, t.primary);
    palette.setColor(QPalette::LinkVisited, t.primary);
    palette.setColor(QPalette::PlaceholderText, t.onSurfaceVariant);
    palette.setColor(QPalette::ToolTipBase, t.inverseSurface);
    palette.setColor(QPalette::ToolTipText, t.inverseOnSurface);
    // Frames and separators that the style draws itself.
    palette.setColor(QPalette::Mid, t.outlineVariant);
    palette.setColor(QPalette::Dark, t.outline);
    palette.setColor(QPalette::Light, t.surfaceContainerHighest);
    palette.setColor(QPalette::Midlight, t.surfaceContainerHigh);
    palette.setColor(QPalette::Shadow, t.scrim);
    QColor disabled = t.onSurface;
    disabled.setAlphaF(0.38f);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

void applyTheme(ThemeMode mode, double textScale)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    g_applied = mode;
    const ThemeTokens &t = themeTokens(mode);
    // Each part is set only when it differs from what the application holds: setting any of them
    // restyles every widget there is, and start-up asks for the same theme several times (once
    // before the stored choices are read, once for each of them, once more as the root starts).
    const QPalette palette = paletteFor(t);
    if (QGuiApplication::palette() != palette)
        app->setPalette(palette);

    // The base size is kept on first use so repeated scaling does not compound.
    static const double basePointSize = app->font().pointSizeF() > 0 ? app->font().pointSizeF() : 10.0;
    QFont font = app->font();
    font.setPointSizeF(basePointSize * textScale);
    if (QApplication::font() != font)
        app->setFont(font);
    const QString styleSheet = styleSheetFor(t, MarketColors().choice());
    if (app->styleSheet() != styleSheet)
        app->setStyleSheet(styleSheet);
}

} // namespace vantorel
