/*
 * A row of four filter chips, drawn and hit-tested by hand inside one widget. One index from 0 to
 * 3 ties together the value in confluenceDirections, the fade progress, its animation and the
 * rectangle from chipRect, which painting, mouse, tooltips and size all rely on. Mouse and
 * keyboard both end in choose, which selects the value through setSelected and then tells the
 * owner. The selected chip and the focused chip are kept apart, so the keyboard can move without
 * choosing.
 */
#include "panels/scanner/intelligence/confluence/confluence_chip_bar.h"

#include <algorithm>
#include <cmath>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/scanner/intelligence/confluence/confluence_icons.h"
#include "panels/scanner/intelligence/confluence/confluence_model.h"
#include "panels/scanner/intelligence/intelligence_texts.h"
#include "panels/scanner/painters/marker_colors.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kChipHeight = 30;
constexpr double kPadX = 7;
constexpr double kIcon = 16;
constexpr double kIconGap = 4;
constexpr double kAfter = 4;
// Least widths; chipRect takes the larger of these and the natural width. A chip with only an icon
// needs 7 + 16 + 7 = 30, exactly its minimum.
constexpr double kWithLabel = 46;
constexpr double kWithoutLabel = 30;
constexpr int kAnimationMs = 120;

QString tooltipOf(const QString &value)
{
    if (value == u"BULLISH")
        return intelligenceText::bullish();
    if (value == u"BEARISH")
        return intelligenceText::bearish();
    if (value == u"NEUTRAL")
        return intelligenceText::neutral();
    // Whatever is none of the three directions, "ALL" included, ends here.
    return intelligenceText::all();
}

QColor chipColor(const QString &value)
{
    return value == u"ALL" ? appliedTheme().primary : scannerDirectionColor(value);
}

QColor mix(const QColor &from, const QColor &to, double t)
{
    // At t = 0 the result is from, at 1 it is to. Alpha is blended as well: a fill going from 0.55
    // to 0.18 stands at 0.365 halfway.
    const auto lerp = [t](float a, float b) { return a + (b - a) * float(t); };
    QColor out;
    out.setRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()), lerp(from.blueF(), to.blueF()),
                lerp(from.alphaF(), to.alphaF()));
    return out;
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}
} // namespace

ConfluenceChipBar::ConfluenceChipBar(QString selected, QWidget *parent)
    : QWidget(parent)
    , m_selected(std::move(selected))
{
    setObjectName(u"scanner-confluence-filter"_s);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QList<QString> &values = confluenceDirections();
    for (int i = 0; i < 4; ++i) {
        // Progress starts at its end value, so the first paint shows the selection without a fade.
        m_progress[size_t(i)] = values[i] == m_selected ? 1.0 : 0.0;
        auto *animation = new QVariantAnimation(this);
        animation->setDuration(kAnimationMs);
        connect(animation, &QVariantAnimation::valueChanged, this, [this, i](const QVariant &value) {
            m_progress[size_t(i)] = value.toDouble();
            update();
        });
        m_animations[size_t(i)] = animation;
    }
    // indexOf gives -1 for a value not in the list; the focus then starts on the first chip.
    m_focus = std::max(0, int(values.indexOf(m_selected)));
    // The label's size follows the window's layout; the bar keeps the width of its chips.
    new WindowSizeWatch(this, [this] { resize(sizeHint()); });
    resize(sizeHint());
}

// Does not call m_onChosen, so the owner can set the value from outside without getting its own
// change back.
void ConfluenceChipBar::setSelected(const QString &value)
{
    if (value == m_selected)
        return;
    m_selected = value;
    const QList<QString> &values = confluenceDirections();
    for (int i = 0; i < 4; ++i) {
        QVariantAnimation *animation = m_animations[size_t(i)];
        const double target = values[i] == m_selected ? 1.0 : 0.0;
        // Stopping first and restarting from the progress reached avoids a jump: a chip caught at
        // 0.4 fades from 0.4 to 0.
        animation->stop();
        if (m_progress[size_t(i)] == target)
            continue;
        animation->setStartValue(m_progress[size_t(i)]);
        animation->setEndValue(target);
        animation->start();
    }
    update();
}

QFont ConfluenceChipBar::labelFont() const
{
    QFont f = font();
    const double pixels = isCompactLayout(windowLayoutSize(this)) ? 11 : 14;
    // A font sized in pixels reports a point size of -1 and is left at its size. Otherwise a
    // compact layout shrinks it by 11/14, so 14 points become 11, and the normal layout keeps it.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * pixels / 14.0);
    f.setWeight(QFont::DemiBold);
    return f;
}

// Adds up the widths from the left. If the first label is 18 wide, its chip takes 14 + 16 + 4 + 18
// = 52 and the chips start at 0, 56, 90 and 124. An index past the last chip gives an empty
// rectangle.
QRectF ConfluenceChipBar::chipRect(int index) const
{
    double x = 0;
    const QFontMetricsF metrics(labelFont());
    for (int i = 0; i <= index && i < 4; ++i) {
        const bool label = i == 0;
        const double natural = label ? 2 * kPadX + kIcon + kIconGap + metrics.horizontalAdvance(intelligenceText::all())
                                     : 2 * kPadX + kIcon;
        const double width = std::max(label ? kWithLabel : kWithoutLabel, std::ceil(natural));
        if (i == index)
            return {x, (kRowHeight - kChipHeight) / 2.0, width, double(kChipHeight)};
        x += width + kAfter;
    }
    return {};
}

// Finds a chip by a key made of the prefix and its value, as in "scanner-confluence-filter:ALL";
// another prefix or an unlisted value gives nullopt.
std::optional<QRectF> ConfluenceChipBar::keyRect(const QString &key) const
{
    static const QString prefix = u"scanner-confluence-filter:"_s;
    if (!key.startsWith(prefix))
        return std::nullopt;
    const qsizetype index = confluenceDirections().indexOf(key.mid(prefix.size()));
    if (index < 0)
        return std::nullopt;
    return chipRect(int(index));
}

QSize ConfluenceChipBar::sizeHint() const
{
    return {int(std::ceil(chipRect(3).right() + kAfter)), kRowHeight};
}

// The gaps between chips belong to none of them and give -1.
int ConfluenceChipBar::chipAt(QPointF point) const
{
    for (int i = 0; i < 4; ++i) {
        if (chipRect(i).contains(point))
            return i;
    }
    return -1;
}

void ConfluenceChipBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens &theme = appliedTheme();
    const QList<QString> &values = confluenceDirections();
    const QColor restFill = withAlpha(theme.surfaceContainerHighest, 0.55);
    const QColor restBorder = theme.outlineVariant;
    for (int i = 0; i < 4; ++i) {
        const QRectF chip = chipRect(i);
        const QColor c = chipColor(values[i]);
        // The progress drives border and fill together; the label's colour below follows
        // m_selected and switches at once.
        const double t = m_progress[size_t(i)];
        painter.setPen(QPen(mix(restBorder, c, t), 1));
        painter.setBrush(mix(restFill, withAlpha(c, 0.18), t));
        painter.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QRectF icon(chip.left() + kPadX, chip.center().y() - kIcon / 2, kIcon, kIcon);
        paintConfluenceIcon(painter, icon, values[i], c);
        if (i == 0) {
            painter.setFont(labelFont());
            painter.setPen(values[i] == m_selected ? c : theme.onSurfaceVariant);
            painter.drawText(QRectF(icon.right() + kIconGap, chip.top(), chip.right() - kPadX - icon.right() - kIconGap,
                                    chip.height()),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, intelligenceText::all());
        }
        // The ring marks the chip that Space or Enter would choose, which need not be the selected
        // one.
        if (hasFocus() && i == m_focus) {
            painter.setPen(QPen(theme.primary, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(chip.adjusted(1, 1, -1, -1), 8, 8);
        }
    }
}

void ConfluenceChipBar::mousePressEvent(QMouseEvent *event)
{
    // Remembers where the press began; a button other than the left one clears it.
    m_pressed = event->button() == Qt::LeftButton ? chipAt(event->position()) : -1;
    QWidget::mousePressEvent(event);
}

void ConfluenceChipBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Taking the index out makes a press count once. Only a release over the same chip chooses, so
    // dragging off it cancels the click.
    const int pressed = std::exchange(m_pressed, -1);
    if (event->button() == Qt::LeftButton && pressed >= 0 && chipAt(event->position()) == pressed)
        choose(pressed);
    QWidget::mouseReleaseEvent(event);
}

void ConfluenceChipBar::keyPressEvent(QKeyEvent *event)
{
    // The arrows move the focus alone and stop at either end without wrapping.
    switch (event->key()) {
    case Qt::Key_Left:
        m_focus = std::max(0, m_focus - 1);
        update();
        return;
    case Qt::Key_Right:
        m_focus = std::min(3, m_focus + 1);
        update();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        choose(m_focus);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

bool ConfluenceChipBar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int chip = chipAt(help->pos());
        if (chip >= 0)
            QToolTip::showText(help->globalPos(), tooltipOf(confluenceDirections()[chip]), this,
                               chipRect(chip).toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    // Moves arrive without a button held because the constructor turns mouse tracking on.
    if (event->type() == QEvent::MouseMove) {
        const int chip = chipAt(static_cast<QMouseEvent *>(event)->position());
        setCursor(chip >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    // The label's font decides the first chip's width, so the fixed size has to be taken again
    // when the font or style changes, and on showing.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange || event->type() == QEvent::Show)
        resize(sizeHint());
    return QWidget::event(event);
}

void ConfluenceChipBar::choose(int index)
{
    m_focus = index;
    const QString value = confluenceDirections()[index];
    setSelected(value);
    // Called after setSelected, so selected state is already new here. It also runs when the chip
    // was selected before, as setSelected then merely returns early.
    if (m_onChosen)
        m_onChosen(value);
}

} // namespace vantorel
