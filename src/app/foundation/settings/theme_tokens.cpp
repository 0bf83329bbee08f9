#include "foundation/settings/theme_tokens.h"

using namespace Qt::StringLiterals;

namespace vantorel {

const ThemeTokens &darkTheme()
{
    static const ThemeTokens tokens{
        .background = QColor(0x0f, 0x14, 0x1c),
        .surface = QColor(0x17, 0x1e, 0x29),
        .surfaceRaised = QColor(0x20, 0x29, 0x37),
        .border = QColor(0x2e, 0x3a, 0x4b),
        .text = QColor(0xe8, 0xed, 0xf3),
        .textMuted = QColor(0x93, 0xa1, 0xb3),
        .primary = QColor(0x3b, 0x82, 0xf6),
        .onPrimary = QColor(0xff, 0xff, 0xff),
        .success = QColor(0x22, 0xc5, 0x5e),
        .warning = QColor(0xf5, 0x9e, 0x0b),
        .error = QColor(0xef, 0x44, 0x44),
        .snackBackground = QColor(0xe8, 0xed, 0xf3),
        .snackText = QColor(0x0f, 0x14, 0x1c),
    };
    return tokens;
}

const ThemeTokens &lightTheme()
{
    static const ThemeTokens tokens{
        .background = QColor(0xf5, 0xf7, 0xfa),
        .surface = QColor(0xff, 0xff, 0xff),
        .surfaceRaised = QColor(0xee, 0xf2, 0xf7),
        .border = QColor(0xd5, 0xdc, 0xe6),
        .text = QColor(0x11, 0x18, 0x27),
        .textMuted = QColor(0x5b, 0x67, 0x78),
        .primary = QColor(0x25, 0x63, 0xeb),
        .onPrimary = QColor(0xff, 0xff, 0xff),
        .success = QColor(0x16, 0xa3, 0x4a),
        .warning = QColor(0xd9, 0x77, 0x06),
        .error = QColor(0xdc, 0x26, 0x26),
        .snackBackground = QColor(0x1f, 0x29, 0x37),
        .snackText = QColor(0xf9, 0xfa, 0xfb),
    };
    return tokens;
}

const ThemeTokens &themeTokens(ThemeMode mode)
{
    return mode == ThemeMode::Light ? lightTheme() : darkTheme();
}

QString styleSheetFor(const ThemeTokens &t)
{
    const auto c = [](const QColor &color) { return color.name(QColor::HexRgb); };
    return uR"(
QWidget { background-color: %1; color: %2; }
QLabel { background: transparent; }
QLabel[role="muted"] { color: %3; }
QLabel[role="error"] { color: %8; }
QFrame[role="card"] { background-color: %4; border: 1px solid %5; border-radius: 10px; }
QLineEdit, QComboBox, QPlainTextEdit, QTextEdit, QSpinBox {
  background-color: %4; border: 1px solid %5; border-radius: 6px; padding: 6px 8px; color: %2; }
QLineEdit:focus, QComboBox:focus { border: 1px solid %6; }
QPushButton { background-color: %4; border: 1px solid %5; border-radius: 6px; padding: 7px 14px; color: %2; }
QPushButton:hover { border-color: %6; }
QPushButton:disabled { color: %3; }
QPushButton[role="primary"] { background-color: %6; color: %7; border: none; }
QPushButton[role="text"] { background: transparent; border: none; color: %6; padding: 4px 6px; }
QFrame[role="snack"] { background-color: %9; border-radius: 6px; }
QFrame[role="snack"] QLabel { color: %10; }
QFrame[role="snack"] QPushButton { background: transparent; border: none; color: %6; font-weight: bold; }
)"_s.arg(c(t.background), c(t.text), c(t.textMuted), c(t.surface), c(t.border), c(t.primary), c(t.onPrimary),
         c(t.error), c(t.snackBackground), c(t.snackText));
}

} // namespace vantorel
