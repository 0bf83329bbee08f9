#include "foundation/settings/theme_apply.h"

#include <QApplication>
#include <QPalette>

namespace vantorel {

void applyTheme(ThemeMode mode, double textScale)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    const ThemeTokens &t = themeTokens(mode);
    QPalette palette;
    palette.setColor(QPalette::Window, t.background);
    palette.setColor(QPalette::WindowText, t.text);
    palette.setColor(QPalette::Base, t.surface);
    palette.setColor(QPalette::AlternateBase, t.surfaceRaised);
    palette.setColor(QPalette::Text, t.text);
    palette.setColor(QPalette::Button, t.surface);
    palette.setColor(QPalette::ButtonText, t.text);
    palette.setColor(QPalette::Highlight, t.primary);
    palette.setColor(QPalette::HighlightedText, t.onPrimary);
    palette.setColor(QPalette::PlaceholderText, t.textMuted);
    palette.setColor(QPalette::ToolTipBase, t.surfaceRaised);
    palette.setColor(QPalette::ToolTipText, t.text);
    app->setPalette(palette);

    // The base size is kept on first use so repeated scaling does not compound.
    static const double basePointSize = app->font().pointSizeF() > 0 ? app->font().pointSizeF() : 10.0;
    QFont font = app->font();
    font.setPointSizeF(basePointSize * textScale);
    app->setFont(font);
    app->setStyleSheet(styleSheetFor(t));
}

} // namespace vantorel
