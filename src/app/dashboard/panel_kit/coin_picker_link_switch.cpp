/*
 * Paints and measures one checkable row: an icon, two lines of text and a switch at the right
 * edge. Checking on click comes from QAbstractButton; painting only reads isChecked(). The size
 * hints and the painting share the constants and subtitleFont(), so a change to the layout has to
 * be made in both.
 */
#include "dashboard/panel_kit/coin_picker_link_switch.h"

#include <algorithm>

#include <QEvent>
#include <QPainter>

#include "dashboard/panel_kit/coin_picker_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"

namespace vantorel {
namespace {
constexpr int kPaddingX = 16;
constexpr int kIconSize = 24;
constexpr int kGap = 16;
constexpr int kTrackWidth = 44;
constexpr int kTrackHeight = 24;
constexpr int kMinHeight = 64;
} // namespace

CoinPickerLinkSwitch::CoinPickerLinkSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(coinPickerLinkTitle());
    // The row is painted by hand, so a screen reader learns its name and description only from
    // here.
    setAccessibleName(coinPickerLinkTitle());
    setAccessibleDescription(coinPickerLinkSubtitle());
}

QString CoinPickerLinkSwitch::title() const
{
    return coinPickerLinkTitle();
}

QString CoinPickerLinkSwitch::subtitle() const
{
    return coinPickerLinkSubtitle();
}

QFont CoinPickerLinkSwitch::subtitleFont() const
{
    QFont small = font();
    // The subtitle follows the widget's font: a 10 pt title gets an 8.6 pt subtitle.
    small.setPointSizeF(font().pointSizeF() * 0.86);
    return small;
}

QSize CoinPickerLinkSwitch::sizeHint() const
{
    const int textWidth = std::max(fontMetrics().horizontalAdvance(title()),
                                   QFontMetrics(subtitleFont()).horizontalAdvance(subtitle()));
    const int textHeight = fontMetrics().height() + 2 + QFontMetrics(subtitleFont()).height();
    // The fixed parts take 16 * 2 + 24 + 16 * 2 + 44 = 132 pixels beside the wider of the two
    // texts. The height is at least 64 and grows with large fonts, keeping 16 pixels around the
    // text.
    return {kPaddingX * 2 + kIconSize + kGap * 2 + textWidth + kTrackWidth, std::max(kMinHeight, textHeight + 16)};
}

QSize CoinPickerLinkSwitch::minimumSizeHint() const
{
    // Leaves 40 pixels for text, 172 in all; the painting elides what does not fit.
    return {kPaddingX * 2 + kIconSize + kGap * 2 + kTrackWidth + 40, sizeHint().height()};
}

void CoinPickerLinkSwitch::paintEvent(QPaintEvent *)
{
    const ThemeTokens &theme = appliedTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hasFocus() || isDown()) {
        QColor fill = theme.onSurface;
        // Pressed wins over focused, with the stronger tint.
        fill.setAlphaF(isDown() ? 0.12 : 0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect().adjusted(4, 1, -4, -1), 8, 8);
    }
    const QRect icon(kPaddingX, (height() - kIconSize) / 2, kIconSize, kIconSize);
    glyphIcon(Glyph::LinkRounded, theme.onSurfaceVariant).paint(&painter, icon);

    const QRect track(width() - kPaddingX - kTrackWidth, (height() - kTrackHeight) / 2, kTrackWidth, kTrackHeight);
    // QRect::right() is the last pixel inside, hence the + 1: 39 + 1 + 16 puts the text at 56. In
    // a row 300 wide the track starts at 240, which leaves 240 - 16 - 56 = 168 for the text.
    const int textLeft = icon.right() + 1 + kGap;
    const int textWidth = track.left() - kGap - textLeft;
    const QFontMetrics titleMetrics = fontMetrics();
    const QFontMetrics subtitleMetrics(subtitleFont());
    const int blockHeight = titleMetrics.height() + 2 + subtitleMetrics.height();
    const int top = (height() - blockHeight) / 2;
    painter.setPen(theme.onSurface);
    painter.drawText(QRect(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(title(), Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont());
    painter.setPen(theme.onSurfaceVariant);
    painter.drawText(QRect(textLeft, top + titleMetrics.height() + 2, textWidth, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, subtitleMetrics.elidedText(subtitle(), Qt::ElideRight, textWidth));

    // The switch: a filled track with the knob at the end while on, an outlined one while off.
    const double radius = kTrackHeight / 2.0;
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.primary);
        painter.drawRoundedRect(track, radius, radius);
        painter.setBrush(theme.onPrimary);
        // right() is again one pixel short of the edge: the knob starts 43 - 24 + 4 = 23 pixels
        // into the track and is 18 wide, so it ends at 41 of 44, the same 3 pixels from the end as
        // from the top.
        painter.drawEllipse(QRectF(track.right() - kTrackHeight + 4, track.top() + 3, kTrackHeight - 6, kTrackHeight - 6));
    } else {
        painter.setPen(QPen(theme.outline, 2));
        painter.setBrush(theme.surfaceContainerHighest);
        // A pen is centred on its path: moving the path in by one pixel keeps the 2 pixel outline
        // within the track.
        painter.drawRoundedRect(QRectF(track).adjusted(1, 1, -1, -1), radius - 1, radius - 1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.outline);
        painter.drawEllipse(QRectF(track.left() + 6, track.top() + 6, kTrackHeight - 12, kTrackHeight - 12));
    }
}

void CoinPickerLinkSwitch::changeEvent(QEvent *event)
{
    // The size hints are computed from the font, so the layout has to ask for them again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

} // namespace vantorel
