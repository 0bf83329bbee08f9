#pragma once

#include <array>

#include <QFont>
#include <QString>

#include "foundation/settings/theme_tokens.h"

namespace vantorel {

enum class PanelTextRole {
    MediumTitle, SmallTitle, LargeBody, MediumBody, SmallBody, LargeLabel, MediumLabel, SmallLabel
};

// A text role's size in logical pixels, against a 14-pixel body text, and its weight.
struct PanelTextStyle
{
    double size = 14;
    int weight = 400;
    friend bool operator==(const PanelTextStyle &, const PanelTextStyle &) = default;
};

// The application's own text roles, before any panel adjusts them.
PanelTextStyle appTextStyle(PanelTextRole role);

// Dynamic properties that mark a control for the panel style sheet.
inline constexpr char kSegmentedProperty[] = "segmented"; // a button of a segmented group
inline constexpr char kPanelChipProperty[] = "chip";      // a button drawn as a chip

// The application theme adjusted for dense panels: tighter text roles and the sizes of the
// controls that the panel style sheet and the table rows use.
struct CompactPanelTheme
{
    ThemeTokens tokens;
    bool compact = false;
    std::array<PanelTextStyle, 8> text{};

    int dataRowMinimumHeight = 44;
    int headingRowHeight = 48;
    PanelTextRole dataTextRole = PanelTextRole::MediumBody;

    PanelTextStyle style(PanelTextRole role) const { return text[static_cast<size_t>(role)]; }
};

CompactPanelTheme buildCompactPanelTheme(const ThemeTokens &theme, bool compact);

// The base font (which stands for the 14-pixel body) at the style's size and weight.
QFont panelFont(const QFont &base, PanelTextStyle style);

// The style sheet that carries the theme to a panel's segmented controls, chips, text inputs,
// tables and tab bars; sizes of text follow the base font.
QString compactPanelStyleSheet(const CompactPanelTheme &theme, const QFont &base);

} // namespace vantorel
