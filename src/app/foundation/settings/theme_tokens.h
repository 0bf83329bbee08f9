#pragma once

#include <QColor>
#include <QString>

namespace vantorel {

enum class ThemeMode { Dark, Light };

// The colour tokens every screen paints with; one palette per theme.
struct ThemeTokens
{
    QColor background;
    QColor surface;
    QColor surfaceRaised;
    QColor border;
    QColor text;
    QColor textMuted;
    QColor primary;
    QColor onPrimary;
    QColor success;
    QColor warning;
    QColor error;
    QColor snackBackground;
    QColor snackText;
};

const ThemeTokens &darkTheme();
const ThemeTokens &lightTheme();
const ThemeTokens &themeTokens(ThemeMode mode);

// The application style sheet made from the tokens.
QString styleSheetFor(const ThemeTokens &tokens);

} // namespace vantorel
