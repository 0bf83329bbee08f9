/*
 * Derives a panel's text sizes, row heights and style sheet from the application theme.
 * buildCompactPanelTheme() copies the application's text table and overrides single roles for the
 * compact or the wide layout. compactPanelStyleSheet() then reads the finished theme, turns its
 * roles into point sizes through panelFont() and fills them into a sheet template. Nothing is
 * stored here, so a changed theme or base font needs both steps again.
 */
#include "foundation/widgets/compact_panel_theme.h"

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr double kBodySize = 14.0;
constexpr size_t kRoles = 8;

// Indexed by the enum's numeric value, so the rows must stay in the order of PanelTextRole; a role
// added in the middle of the enum would shift all the styles after it.
constexpr std::array<PanelTextStyle, kRoles> kAppText{{
    {16, 500}, // medium title
    {14, 500}, // small title
    {16, 400}, // large body
    {14, 400}, // medium body
    {12, 400}, // small body
    {14, 500}, // large label
    {12, 500}, // medium label
    {11, 500}, // small label
}};

size_t indexOf(PanelTextRole role)
{
    return static_cast<size_t>(role);
}

// Text-input paddings (top, right, bottom, left) and the underline widths; the focused line is
// drawn 2 pixels wide and its padding gives the pixel back, so focus does not move the text.
constexpr int kInputPadTop = 8;
constexpr int kInputPadRight = 4;
constexpr int kInputPadBottom = 6;
// The total includes paddings and underline. The sheet gets 36 - 8 - 6 - 1 = 21 for the content,
// and a focused field comes to the same height: 21 + 8 + 5 + 2 = 36.
constexpr int kInputMinimumHeight = 36;
// Totals as well: the content of a segment gets 40 - 2 * (8 + 1) = 22 in width and 36 - 2 * (2 +
// 1) = 30 in height.
constexpr int kSegmentMinimumWidth = 40;
constexpr int kSegmentMinimumHeight = 36;
// Density -2: four pixels less padding each way than a plain button's.
constexpr int kSegmentPadX = 8;
constexpr int kSegmentPadY = 2;
// Only the subtraction reads this; the sheet writes its 1px border out, so the two must change
// together.
constexpr int kSegmentBorder = 1;

QString points(const QFont &base, PanelTextStyle style)
{
    return QString::number(panelFont(base, style).pointSizeF(), 'f', 2) + u"pt"_s;
}
} // namespace

PanelTextStyle appTextStyle(PanelTextRole role)
{
    return kAppText[indexOf(role)];
}

CompactPanelTheme buildCompactPanelTheme(const ThemeTokens &theme, bool compact)
{
    CompactPanelTheme out;
    out.tokens = theme;
    out.compact = compact;
    out.text = kAppText;
    // An empty optional keeps the application's value: set(R::LargeBody, 12, {}) takes the size
    // from 16 to 12 and leaves the weight at 400.
    const auto set = [&out](PanelTextRole role, std::optional<double> size, std::optional<int> weight) {
        PanelTextStyle &style = out.text[indexOf(role)];
        style.size = size.value_or(style.size);
        style.weight = weight.value_or(style.weight);
    };
    using R = PanelTextRole;
    if (compact) {
        set(R::MediumTitle, 16, 500);
        set(R::SmallTitle, 12, 700);
        set(R::LargeBody, 12, {});
        set(R::MediumBody, 11, {});
        set(R::SmallBody, 11, {});
        set(R::LargeLabel, 12, 600);
        set(R::MediumLabel, 11, {});
        set(R::SmallLabel, 10, {});
        // The wide branch leaves these three at the struct's defaults: 44, 48 and MediumBody.
        out.dataRowMinimumHeight = 38;
        out.headingRowHeight = 40;
        out.dataTextRole = R::SmallBody;
    } else {
        set(R::MediumTitle, {}, 500);
        set(R::SmallTitle, {}, 700);
        set(R::LargeLabel, {}, 600);
        set(R::SmallLabel, 12, {});
    }
    return out;
}

// Scales by the ratio of the style's size to 14, so a base of 10.5 points and a style of 12 give
// 10.5 * 12 / 14 = 9 points. The base's family and other traits carry over.
QFont panelFont(const QFont &base, PanelTextStyle style)
{
    QFont font = base;
    // pointSizeF() is -1 for a font sized in pixels. Such a font is scaled in whole pixels, with a
    // floor of 1 because setPixelSize() needs a size above zero: 13 pixels at a style of 10 give
    // 9.29, rounded to 9.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * style.size / kBodySize);
    else
        font.setPixelSize(qMax(1, qRound(base.pixelSize() * style.size / kBodySize)));
    font.setWeight(QFont::Weight(style.weight));
    return font;
}

QString compactPanelStyleSheet(const CompactPanelTheme &theme, const QFont &base)
{
    // The colours go in through name(), which writes #rrggbb, so an alpha value in a token does
    // not reach the sheet.
    const ThemeTokens &t = theme.tokens;
    const PanelTextStyle largeLabel = theme.style(PanelTextRole::LargeLabel);
    const PanelTextStyle mediumLabel = theme.style(PanelTextRole::MediumLabel);
    const PanelTextStyle smallLabel = theme.style(PanelTextRole::SmallLabel);
    // Table cells follow the role the theme picked: 11 for compact panels, 14 for wide ones.
    const PanelTextStyle data = theme.style(theme.dataTextRole);
    // Style-sheet minimums measure the content box: paddings and borders come off the totals.
    const std::pair<QString, QString> values[] = {
        {u"largeLabelSize"_s, points(base, largeLabel)},
        {u"largeLabelWeight"_s, QString::number(largeLabel.weight)},
        {u"mediumLabelSize"_s, points(base, mediumLabel)},
        {u"mediumLabelWeight"_s, QString::number(mediumLabel.weight)},
        {u"smallLabelSize"_s, points(base, smallLabel)},
        {u"smallLabelWeight"_s, QString::number(smallLabel.weight)},
        {u"dataSize"_s, points(base, data)},
        {u"dataWeight"_s, QString::number(data.weight)},
        {u"headingHeight"_s, QString::number(theme.headingRowHeight)},
        {u"segPadX"_s, QString::number(kSegmentPadX)},
        {u"segPadY"_s, QString::number(kSegmentPadY)},
        {u"segMinWidth"_s, QString::number(kSegmentMinimumWidth - 2 * (kSegmentPadX + kSegmentBorder))},
        {u"segMinHeight"_s, QString::number(kSegmentMinimumHeight - 2 * (kSegmentPadY + kSegmentBorder))},
        {u"inputMinHeight"_s, QString::number(kInputMinimumHeight - kInputPadTop - kInputPadBottom - 1)},
        {u"padTop"_s, QString::number(kInputPadTop)},
        {u"padRight"_s, QString::number(kInputPadRight)},
        {u"padBottom"_s, QString::number(kInputPadBottom)},
        {u"padBottomFocused"_s, QString::number(kInputPadBottom - 1)},
        {u"outline"_s, t.outline.name()},
        {u"outlineVariant"_s, t.outlineVariant.name()},
        {u"primary"_s, t.primary.name()},
    };
    // Each $(name) needs an entry in the table above, or it stays in the sheet as plain text. The
    // :focus rule must follow :enabled: both match a focused field with equal weight, and the
    // later one sets the border colour.
    QString sheet = uR"(
QPushButton[segmented="true"], QToolButton[segmented="true"] {
  font-size: $(largeLabelSize); font-weight: $(largeLabelWeight); padding: $(segPadY)px $(segPadX)px;
  border-width: 1px; border-style: solid; border-color: $(outline); min-width: $(segMinWidth)px; min-height: $(segMinHeight)px; }
QPushButton[chip="true"], QToolButton[chip="true"] {
  font-size: $(smallLabelSize); font-weight: $(smallLabelWeight); padding: 2px 10px; }
QLineEdit {
  background: transparent; border-style: solid; border-color: $(outline); border-width: 0px 0px 1px 0px;
  border-top-left-radius: 4px; border-top-right-radius: 4px; border-bottom-left-radius: 0px; border-bottom-right-radius: 0px;
  padding: $(padTop)px $(padRight)px $(padBottom)px 0px; min-height: $(inputMinHeight)px; }
QLineEdit:enabled { border-color: $(outlineVariant); }
QLineEdit:focus { border-color: $(primary); border-width: 0px 0px 2px 0px; padding-bottom: $(padBottomFocused)px; }
QTableView { font-size: $(dataSize); font-weight: $(dataWeight); }
QTableView QHeaderView::section:horizontal { font-size: $(largeLabelSize); font-weight: $(largeLabelWeight); height: $(headingHeight)px; }
QTabBar::tab:selected { font-size: $(largeLabelSize); font-weight: $(largeLabelWeight); }
QTabBar::tab:!selected { font-size: $(mediumLabelSize); font-weight: $(mediumLabelWeight); }
)"_s;
    // The closing parenthesis is part of the search text, so $(outline) cannot match the start of
    // $(outlineVariant) and the order of the entries does not matter.
    for (const auto &[name, value] : values)
        sheet.replace(u"$("_s + name + u')', value);
    return sheet;
}

} // namespace vantorel
