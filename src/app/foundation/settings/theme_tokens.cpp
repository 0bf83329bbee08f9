/*
 * Turns one seed colour into a full set of interface colours for a dark or light mode, then into a
 * Qt style sheet. The seed is measured as lightness, chroma and hue; palettes hold a hue and a
 * chroma and give a colour at a requested tone, and the mode decides which tone a role takes. The
 * light set then has some roles overwritten with fixed colours. Both built-in sets are made on
 * first use and kept until the process ends, while the style sheet is built anew on each call by
 * filling named placeholders in a template.
 */
#include "foundation/settings/theme_tokens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "foundation/settings/market_colors.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// sRGB <-> CIE L*a*b* under D65: tone is L*, hue and chroma are taken in LCh.
constexpr double kWhiteX = 0.95047;
// Luminance is scaled so that white is 1: the three weights that make y in lchOf add up to 1 as
// well.
constexpr double kWhiteY = 1.0;
constexpr double kWhiteZ = 1.08883;
// Below this ratio, about 0.00886, the cube root gives way to a straight line. kKappa * kEpsilon
// is exactly 8, so at the border both branches of labF give 24/116, about 0.207, and the curve has
// no jump. Changing one constant without the other would open a gap there.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

struct Lch
{
    double lightness;
    double chroma;
    double hue;
};

// Undoes the sRGB transfer curve for a channel in 0..1, because the matrix in lchOf holds for
// linear light only. Very dark channels use a straight line, the rest a power curve.
double linearized(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The inverse of linearized. Its border 0.0031308 is the other one carried over, 0.04045 / 12.92,
// so a channel goes back through the same branch it came by.
double delinearized(double channel)
{
    return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1.0 / 2.4) - 0.055;
}

double labF(double t)
{
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double labFInverse(double t)
{
    // The border applies to the value before labF, so the cube is compared rather than t itself.
    const double cube = t * t * t;
    return cube > kEpsilon ? cube : (116.0 * t - 16.0) / kKappa;
}

Lch lchOf(const QColor &color)
{
    const double r = linearized(color.redF());
    const double g = linearized(color.greenF());
    const double b = linearized(color.blueF());
    const double x = 0.4124 * r + 0.3576 * g + 0.1805 * b;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = 0.0193 * r + 0.1192 * g + 0.9505 * b;
    const double fx = labF(x / kWhiteX);
    const double fy = labF(y / kWhiteY);
    const double fz = labF(z / kWhiteZ);
    const double a = 500.0 * (fx - fy);
    const double bb = 200.0 * (fy - fz);
    // atan2 answers in -180..180, and negative angles are turned into 0..360 so that hues can be
    // added to and wrapped. For the app's seed a is about -31 and bb about -23, which gives -143
    // and is stored as 217. For a grey both are close to zero, so its hue carries no meaning.
    double hue = std::atan2(bb, a) * 180.0 / std::numbers::pi;
    if (hue < 0)
        hue += 360.0;
    return {116.0 * fy - 16.0, std::hypot(a, bb), hue};
}

// Linear sRGB channels, possibly outside 0..1 when the colour is out of gamut.
std::array<double, 3> linearRgbOf(const Lch &lch)
{
    // Runs the steps of lchOf backwards. Luminance depends on lightness alone: 50 gives fy = 66 /
    // 116, about 0.569, and y about 0.184, whatever the hue. Hue and chroma move only fx and fz,
    // which is why chroma can be lowered later without shifting the tone.
    const double radians = lch.hue * std::numbers::pi / 180.0;
    const double fy = (lch.lightness + 16.0) / 116.0;
    const double fx = fy + lch.chroma * std::cos(radians) / 500.0;
    const double fz = fy - lch.chroma * std::sin(radians) / 200.0;
    const double x = kWhiteX * labFInverse(fx);
    const double y = kWhiteY * labFInverse(fy);
    const double z = kWhiteZ * labFInverse(fz);
    return {3.2406 * x - 1.5372 * y - 0.4986 * z, -0.9689 * x + 1.8758 * y + 0.0415 * z,
            0.0557 * x - 0.2040 * y + 1.0570 * z};
}

bool inGamut(const std::array<double, 3> &rgb)
{
    // The small slack keeps rounding errors from rejecting a colour that lies right on the edge of
    // the gamut. It must be tested on unclamped channels, since clamping would make every colour
    // pass.
    return std::all_of(rgb.begin(), rgb.end(), [](double c) { return c >= -1e-6 && c <= 1.0 + 1e-6; });
}

QColor colorOf(const std::array<double, 3> &rgb)
{
    // Clamping removes what the slack of inGamut let through and keeps the rounded channel within
    // the 0..255 that QColor accepts. For a colour far out of gamut it would shift hue and
    // lightness, so tone reduces the chroma before coming here.
    const auto channel = [](double c) { return qRound(delinearized(std::clamp(c, 0.0, 1.0)) * 255.0); };
    return QColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

// The seed's palettes: its own hue for the accents and neutrals, a turned hue for the tertiary,
// fixed hues for errors and market colours.
struct Palettes
{
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    TonalPalette error;
    TonalPalette success;
    TonalPalette warning;
};

Palettes palettesOf(const QColor &seed)
{
    // Only the hue and chroma of the seed are used, so a light and a dark shade with the same hue
    // and chroma lead to the same palettes. The primary chroma has a floor of 48: the app's seed
    // measures about 38 and is raised, while a seed at 70 keeps its 70. The other palettes have
    // fixed chromas, which keeps the neutrals nearly grey even for a vivid seed. The tertiary hue
    // wraps at the full circle, so 330 becomes 30 and not 390.
    const TonalPalette source = TonalPalette::of(seed);
    const double hue = source.hue();
    return {
        .primary = TonalPalette(hue, std::max(source.chroma(), 48.0)),
        .secondary = TonalPalette(hue, 16.0),
        .tertiary = TonalPalette(std::fmod(hue + 60.0, 360.0), 24.0),
        .neutral = TonalPalette(hue, 2.0),
        .neutralVariant = TonalPalette(hue, 6.0),
        .error = TonalPalette(36.0, 60.0),
        .success = TonalPalette(140.0, 50.0),
        .warning = TonalPalette(73.0, 60.0),
    };
}

// The light theme's brand greys, whites and teals; every other role keeps its generated tone.
struct Pin
{
    // A pointer to member lets lightTheme assign any role in one loop, without a switch over
    // names.
    QColor ThemeTokens::*role;
    QRgb color;
};
// Each role appears once, so the order of the entries has no effect. The values carry no alpha
// bits; the QColor constructor for QRgb ignores alpha and makes them opaque. A role left out here,
// such as secondaryContainer, still follows the seed.
constexpr std::array kLightPins{
    Pin{&ThemeTokens::outlineVariant, 0xC3CDD0},
    Pin{&ThemeTokens::outline, 0x68787D},
    Pin{&ThemeTokens::onSurfaceVariant, 0x3F4F54},
    Pin{&ThemeTokens::onSurface, 0x172124},
    Pin{&ThemeTokens::surfaceContainerHighest, 0xE3E9EB},
    Pin{&ThemeTokens::surfaceContainerHigh, 0xEDF1F2},
    Pin{&ThemeTokens::surfaceContainerLowest, 0xFFFFFF},
    Pin{&ThemeTokens::surface, 0xF8FAFA},
    Pin{&ThemeTokens::surfaceContainerLow, 0xFFFFFF},
    Pin{&ThemeTokens::surfaceContainer, 0xF2F5F6},
    Pin{&ThemeTokens::onSecondary, 0xFFFFFF},
    Pin{&ThemeTokens::secondary, 0x3E6268},
    Pin{&ThemeTokens::onPrimaryContainer, 0x002023},
    Pin{&ThemeTokens::primaryContainer, 0xA7EDF5},
    Pin{&ThemeTokens::onPrimary, 0xFFFFFF},
    Pin{&ThemeTokens::primary, 0x006874},
};

QString hex(const QColor &color)
{
    // Writes six digits without alpha, so it suits opaque colours only; translucent ones go
    // through faded.
    return color.name(QColor::HexRgb);
}

// A colour at a share of its opacity, as the style sheet writes it.
QString faded(const QColor &color, int percent)
{
    // The alpha is written as a percentage from 0 to 100, not as a fraction: the light primary at
    // 8 becomes rgba(0, 104, 116, 8%). What lies beneath shows through, unlike with blended, which
    // gives an opaque result.
    return u"rgba(%1, %2, %3, %4%)"_s.arg(color.red()).arg(color.green()).arg(color.blue()).arg(percent);
}

// The colour of a state layer of `over` at the given opacity laid on `base`.
QColor blended(const QColor &base, const QColor &over, double opacity)
{
    // Moves each channel from a towards b by the given share, in either direction because the
    // difference is signed. The light primary (0, 104, 116) with white at 0.08 becomes (20, 116,
    // 127). It mixes the stored sRGB values directly, not linear light.
    const auto mix = [opacity](int a, int b) { return qRound(a + (b - a) * opacity); };
    return QColor(mix(base.red(), over.red()), mix(base.green(), over.green()), mix(base.blue(), over.blue()));
}
} // namespace

TonalPalette::TonalPalette(double hue, double chroma)
    : m_hue(hue)
    , m_chroma(chroma)
{
}

TonalPalette TonalPalette::of(const QColor &color)
{
    const Lch lch = lchOf(color);
    return TonalPalette(lch.hue, lch.chroma);
}

QColor TonalPalette::tone(double tone) const
{
    // The ends carry no hue.
    if (tone <= 0.0)
        return QColor(Qt::black);
    if (tone >= 100.0)
        return QColor(Qt::white);
    const double lightness = tone;
    // Full chroma is tried first, so a colour that fits is returned exactly and needs no search.
    if (inGamut(linearRgbOf({lightness, m_chroma, m_hue})))
        return colorOf(linearRgbOf({lightness, m_chroma, m_hue}));
    // The most chroma the tone can show at this hue.
    double low = 0.0;
    // The search keeps low at a chroma that fits and high at one that doesn't. Zero is a sound
    // start because a grey can be shown at any tone between the ends, and m_chroma has just failed
    // the test.
    double high = m_chroma;
    // Each step halves the interval, so 24 steps shrink a chroma of 60 to an uncertainty of about
    // 0.000004, far below one step of an 8-bit channel. The fixed count also bounds the work.
    for (int step = 0; step < 24; ++step) {
        // From 0..60 the first middle is 30: if it fits, the search goes on in 30..60, otherwise
        // in 0..30. The conditional picks which bound is overwritten.
        const double middle = (low + high) / 2.0;
        (inGamut(linearRgbOf({lightness, middle, m_hue})) ? low : high) = middle;
    }
    // low is the last chroma known to fit; high or the middle could still lie outside the gamut.
    return colorOf(linearRgbOf({lightness, low, m_hue}));
}

QColor themeSeed()
{
    // Measures about lightness 70, chroma 38 and hue 217. Changing it moves every role derived
    // from the seed's hue, but not the error, success and warning colours or the pinned light
    // roles.
    return QColor(0x00, 0xBC, 0xD4);
}

ThemeTokens generatedTheme(const QColor &seed, ThemeMode mode)
{
    const Palettes p = palettesOf(seed);
    // Tones for light, then dark.
    const bool light = mode == ThemeMode::Light;
    // Takes the tone for light first and the one for dark second, and evaluates only the one that
    // is needed.
    const auto pick = [light](const TonalPalette &palette, double lightTone, double darkTone) {
        return palette.tone(light ? lightTone : darkTone);
    };
    // Legibility rests on the distance between paired tones, not on the seed. Light primary at 40
    // under text at 100 has a contrast of about 6.5 to 1, and the dark pair 80 and 20 about 7.7 to
    // 1, so moving one tone means checking its partner. From Low to Highest the containers darken
    // in light mode (96 to 90) and brighten in dark mode (10 to 22). Designated initializers must
    // follow the order of the struct's fields, and a role left out would be an invalid QColor.
    return {
        .mode = mode,
        .primary = pick(p.primary, 40, 80),
        .onPrimary = pick(p.primary, 100, 20),
        .primaryContainer = pick(p.primary, 90, 30),
        .onPrimaryContainer = pick(p.primary, 10, 90),
        .inversePrimary = pick(p.primary, 80, 40),
        .secondary = pick(p.secondary, 40, 80),
        .onSecondary = pick(p.secondary, 100, 20),
        .secondaryContainer = pick(p.secondary, 90, 30),
        .onSecondaryContainer = pick(p.secondary, 10, 90),
        .tertiary = pick(p.tertiary, 40, 80),
        .onTertiary = pick(p.tertiary, 100, 20),
        .tertiaryContainer = pick(p.tertiary, 90, 30),
        .onTertiaryContainer = pick(p.tertiary, 10, 90),
        .error = pick(p.error, 40, 80),
        .onError = pick(p.error, 100, 20),
        .errorContainer = pick(p.error, 90, 30),
        .onErrorContainer = pick(p.error, 10, 90),
        .surface = pick(p.neutral, 98, 6),
        .onSurface = pick(p.neutral, 10, 90),
        .surfaceVariant = pick(p.neutralVariant, 90, 30),
        .onSurfaceVariant = pick(p.neutralVariant, 30, 80),
        .surfaceDim = pick(p.neutral, 87, 6),
        .surfaceBright = pick(p.neutral, 98, 24),
        .surfaceContainerLowest = pick(p.neutral, 100, 4),
        .surfaceContainerLow = pick(p.neutral, 96, 10),
        .surfaceContainer = pick(p.neutral, 94, 12),
        .surfaceContainerHigh = pick(p.neutral, 92, 17),
        .surfaceContainerHighest = pick(p.neutral, 90, 22),
        .outline = pick(p.neutralVariant, 50, 60),
        .outlineVariant = pick(p.neutralVariant, 80, 30),
        .inverseSurface = pick(p.neutral, 20, 90),
        .inverseOnSurface = pick(p.neutral, 95, 20),
        .scrim = p.neutral.tone(0),
        .success = pick(p.success, 40, 80),
        .warning = pick(p.warning, 40, 80),
    };
}

const ThemeTokens &darkTheme()
{
    // Initialized once, on the first call, even when threads race for it. The returned reference
    // stays valid until static objects are destroyed at exit.
    static const ThemeTokens tokens = generatedTheme(themeSeed(), ThemeMode::Dark);
    return tokens;
}

const ThemeTokens &lightTheme()
{
    // The lambda lets the pins be written while the set is still mutable, before it becomes the
    // shared constant.
    static const ThemeTokens tokens = [] {
        ThemeTokens generated = generatedTheme(themeSeed(), ThemeMode::Light);
        // Pins have to come after generation, since they overwrite the generated roles.
        for (const Pin &pin : kLightPins)
            generated.*pin.role = QColor(pin.color);
        return generated;
    }();
    return tokens;
}

const ThemeTokens &themeTokens(ThemeMode mode)
{
    return mode == ThemeMode::Light ? lightTheme() : darkTheme();
}

// Rule order matters in the template: selectors of equal weight are decided by the later one.
// QPushButton:disabled therefore follows the outlined rule and overrides its colour, while the
// primary and text roles come after it and need disabled rules of their own.
QString styleSheetFor(const ThemeTokens &t, RisingColor rising)
{
    // The rising-colour choice touches only the two trend colours; everything else depends on the
    // tokens alone.
    const MarketColors market(rising);
    // The tick is drawn in the colour that reads over the primary fill.
    const QString tick = t.onPrimary.lightness() > 128 ? u":/widgets/images/check_light.svg"_s
                                                       : u":/widgets/images/check_dark.svg"_s;
    // Pairs a placeholder name with its text. State layers use 8 percent for hover and 12 for
    // pressed. On the filled primary button they are mixed into an opaque colour, because a
    // translucent background would replace the fill instead of lying over it.
    const std::pair<QString, QString> values[] = {
        {u"primary"_s, hex(t.primary)},
        {u"onPrimary"_s, hex(t.onPrimary)},
        {u"primaryHover"_s, faded(t.primary, 8)},
        {u"primaryPressed"_s, faded(t.primary, 12)},
        {u"primaryHoverFill"_s, hex(blended(t.primary, t.onPrimary, 0.08))},
        {u"primaryPressedFill"_s, hex(blended(t.primary, t.onPrimary, 0.12))},
        {u"inversePrimary"_s, hex(t.inversePrimary)},
        {u"secondaryContainer"_s, hex(t.secondaryContainer)},
        {u"onSecondaryContainer"_s, hex(t.onSecondaryContainer)},
        {u"error"_s, hex(t.error)},
        {u"surface"_s, hex(t.surface)},
        {u"onSurface"_s, hex(t.onSurface)},
        {u"onSurfaceVariant"_s, hex(t.onSurfaceVariant)},
        {u"disabledText"_s, faded(t.onSurface, 38)},
        {u"disabledFill"_s, faded(t.onSurface, 12)},
        {u"hoverFill"_s, faded(t.onSurface, 8)},
        {u"containerLowest"_s, hex(t.surfaceContainerLowest)},
        {u"containerLow"_s, hex(t.surfaceContainerLow)},
        {u"container"_s, hex(t.surfaceContainer)},
        {u"containerHigh"_s, hex(t.surfaceContainerHigh)},
        {u"containerHighest"_s, hex(t.surfaceContainerHighest)},
        {u"outline"_s, hex(t.outline)},
        {u"outlineVariant"_s, hex(t.outlineVariant)},
        {u"inverseSurface"_s, hex(t.inverseSurface)},
        {u"inverseOnSurface"_s, hex(t.inverseOnSurface)},
        {u"rising"_s, hex(market.risingColor(t.success, t.error))},
        {u"falling"_s, hex(market.fallingColor(t.success, t.error))},
        {u"tick"_s, tick},
    };
    // Backgrounds stand only on the window (its palette), dialogs, cards and controls: a rule on
    // every QWidget would paint each container inside a card in the page's colour.
    QString sheet = uR"(
QDialog { background-color: $(containerHigh); }
QLabel { background: transparent; }
QLabel[role="muted"] { color: $(onSurfaceVariant); }
QLabel[role="error"] { color: $(error); }
QLabel[role="title"] { font-weight: bold; }
QLabel[trend="rising"] { color: $(rising); }
QLabel[trend="falling"] { color: $(falling); }
QLabel:disabled { color: $(disabledText); }
QFrame[role="card"] { background-color: $(containerLow); border: 1px solid $(outlineVariant); border-radius: 12px; }
QFrame[role="card"] QLabel, QFrame[role="card"] QCheckBox { background: transparent; }
QFrame[role="divider"], QFrame[frameShape="HLine"] {
  border: none; background-color: $(outlineVariant); min-height: 1px; max-height: 1px; }
QFrame[frameShape="VLine"] { border: none; background-color: $(outlineVariant); min-width: 1px; max-width: 1px; }
QScrollArea { background: transparent; border: none; }
QScrollArea > #qt_scrollarea_viewport { background: transparent; }

QLineEdit, QComboBox, QPlainTextEdit, QTextEdit, QSpinBox {
  background-color: $(containerLowest); border: 1px solid $(outline); border-radius: 8px; padding: 6px 8px;
  color: $(onSurface); selection-background-color: $(primary); selection-color: $(onPrimary); }
QLineEdit:focus, QComboBox:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus { border: 1px solid $(primary); }
QLineEdit:disabled, QComboBox:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QSpinBox:disabled {
  color: $(disabledText); border-color: $(disabledFill); }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 18px;
  border: none; background: transparent; }
QComboBox::down-arrow { image: url(:/widgets/images/drop_down_arrow.svg); width: 10px; height: 6px; }
QComboBox QAbstractItemView { background-color: $(container); color: $(onSurface); border: 1px solid $(outlineVariant);
  selection-background-color: $(secondaryContainer); selection-color: $(onSecondaryContainer); outline: none; }

QCheckBox { spacing: 8px; background: transparent; }
QCheckBox:disabled { color: $(disabledText); }
QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid $(onSurfaceVariant); border-radius: 3px;
  background-color: transparent; }
QCheckBox::indicator:focus { border-color: $(primary); }
QCheckBox::indicator:checked { border-color: $(primary); background-color: $(primary); image: url($(tick)); }
QCheckBox::indicator:checked:focus { border-color: $(onSurface); }
QCheckBox::indicator:disabled { border-color: $(disabledText); }
QCheckBox::indicator:checked:disabled { background-color: $(disabledText); border-color: transparent; }

QPushButton { background-color: transparent; border: 1px solid $(outline); border-radius: 8px; padding: 8px 16px;
  color: $(onSurface); }
QPushButton:hover { background-color: $(hoverFill); }
QPushButton:pressed { background-color: $(disabledFill); }
QPushButton[role="outlined"] { color: $(primary); }
QPushButton[role="outlined"]:hover { background-color: $(primaryHover); }
QPushButton[role="outlined"]:pressed { background-color: $(primaryPressed); }
QPushButton:disabled { color: $(disabledText); border-color: $(disabledFill); background-color: transparent; }
QPushButton[role="primary"] { background-color: $(primary); color: $(onPrimary); border: none; }
QPushButton[role="primary"]:hover { background-color: $(primaryHoverFill); }
QPushButton[role="primary"]:pressed { background-color: $(primaryPressedFill); }
QPushButton[role="primary"]:disabled { background-color: $(disabledFill); color: $(disabledText); }
QPushButton[role="text"] { background: transparent; border: none; color: $(primary); padding: 4px 6px; }
QPushButton[role="text"]:hover { background-color: $(primaryHover); }
QPushButton[role="text"]:pressed { background-color: $(primaryPressed); }
QPushButton[role="text"]:disabled { color: $(disabledText); background: transparent; }

QMenu { background-color: $(container); color: $(onSurface); border: 1px solid $(outlineVariant); padding: 4px 0px; }
QMenu::item { padding: 6px 16px; background: transparent; }
QMenu::item:selected { background-color: $(hoverFill); }
QMenu::separator { height: 1px; background: $(outlineVariant); margin: 4px 0px; }
QToolTip { background-color: $(inverseSurface); color: $(inverseOnSurface); border: none; padding: 4px 8px; }
QProgressBar { background-color: $(containerHighest); border: none; border-radius: 2px; max-height: 4px; text-align: center; }
QProgressBar::chunk { background-color: $(primary); border-radius: 2px; }

QFrame[role="snack"] { background-color: $(inverseSurface); border-radius: 6px; }
QFrame[role="snack"] QLabel { color: $(inverseOnSurface); }
QFrame[role="snack"] QPushButton { background: transparent; border: none; color: $(inversePrimary); font-weight: bold; }
QToolButton[role="icon"] { background: transparent; border: 2px solid transparent; border-radius: 8px; }
QToolButton[role="icon"]:hover { background-color: $(primaryHover); }
QToolButton[role="icon"]:focus { border-color: $(primary); }
QFrame[role="snack"] QToolButton { background: transparent; border: none; color: $(inverseOnSurface); padding: 2px 6px; }
)"_s;
    // The closing bracket is part of the search text, so "primary" can't match the start of
    // $(primaryHover). No value contains a placeholder, which makes the order of replacement
    // irrelevant. A name in the template without an entry above would stay in the sheet as literal
    // text.
    for (const auto &[name, value] : values)
        sheet.replace(u"$("_s + name + u')', value);
    return sheet;
}

} // namespace vantorel
