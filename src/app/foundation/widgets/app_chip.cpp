/*
 * Draws a small rounded label with optional icons that can also act as a button. Setters store a
 * value and ask for a new layout or just a repaint; size hints, label rectangle and painting then
 * work from the same metrics and font, so they must change together. Whether an action is set
 * decides the cursor, the keyboard focus, the hover and press shades and which input events the
 * chip handles. Pill backgrounds come from Qt's shared pixmap cache.
 */
#include "foundation/widgets/app_chip.h"

#include <algorithm>
#include <cmath>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmapCache>
#include <QScreen>

#include "foundation/values/layout_scale.h"

namespace vantorel {
namespace {
constexpr int kTrailingGap = 3;

// The pill painted once per size and colours and shared by the chips that look alike: lists
// repaint many chips a frame, and an antialiased outline costs far more than a copied pixmap.
QPixmap pillPixmap(QSize size, qreal ratio, const QColor &fill, const QColor &border)
{
    // The key names each input that affects the pixels. Anything new that changes the drawing must
    // be added here, or chips would get a pill painted for other settings.
    const QString key = QStringLiteral("app-chip-pill:%1x%2@%3:%4:%5")
                            .arg(size.width()).arg(size.height()).arg(ratio).arg(fill.rgba()).arg(border.rgba());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Allocated in device pixels; with the ratio set on the next line, painting below still uses
    // logical coordinates.
    pixmap = QPixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on the outline, so the half-pixel inset keeps the whole stroke
    // inside the pixmap. A 40 by 20 chip gets a 39 by 19 pill with radius 9.5.
    const QRectF pill = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = pill.height() / 2;
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, radius, radius);
    // Painting must end before the pixmap is shared with the cache.
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}
// Body text is 14 logical pixels; chip sizes are relative to it so the app's text scale applies.
constexpr double kBodyFontSize = 14.0;

// The size that the font scale is based on: the enclosing window's, or the screen's while the chip
// has no parent window or that window has no size yet. The fixed size is the last resort.
QSizeF layoutSizeOf(const QWidget *widget)
{
    const QWidget *top = widget->window();
    if (top && top != widget && !top->size().isEmpty())
        return top->size();
    if (const QScreen *screen = widget->screen())
        return screen->availableGeometry().size();
    return {1280, 800};
}

// Screen readers hear a tappable chip as a button and a plain one as text, named by its
// semantic label or else its label.
class AppChipAccessible final : public QAccessibleWidget
{
public:
    explicit AppChipAccessible(AppChip *chip)
        : QAccessibleWidget(chip)
    {
    }

    QAccessible::Role role() const override
    {
        return chip()->isTappable() ? QAccessible::Button : QAccessible::StaticText;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return chip()->accessibleName().isEmpty() ? chip()->label() : chip()->accessibleName();
        return QAccessibleWidget::text(kind);
    }

private:
    // The cast holds because the factory below creates this interface for AppChip objects only.
    AppChip *chip() const { return static_cast<AppChip *>(widget()); }
};

// Qt asks installed factories about an object's class names; returning null leaves the others to
// the remaining factories.
QAccessibleInterface *appChipAccessible(const QString &className, QObject *object)
{
    if (auto *chip = qobject_cast<AppChip *>(object); chip && className == QLatin1StringView(AppChip::staticMetaObject.className()))
        return new AppChipAccessible(chip);
    return nullptr;
}

// Recolours an icon: SourceIn keeps the icon's transparency and replaces its colours with the
// tone. The icon must not be null, which paintEvent checks before calling.
QPixmap tintedPixmap(const QIcon &icon, int size, const QColor &tone, qreal ratio)
{
    QPixmap pixmap = icon.pixmap(QSize(size, size), ratio);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), tone);
    return pixmap;
}
} // namespace

AppChipMetrics appChipMetrics(AppChipSize size)
{
    switch (size) {
    case AppChipSize::Small: return {6, 2, 14, 3, 10, 700};
    case AppChipSize::Large: return {12, 8, 16, 7, 12, 600};
    case AppChipSize::Regular: break;
    }
    return {7, 4, 14, 4, 11, 600};
}

AppChip::AppChip(const QString &label, const QColor &tone, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_tone(tone)
{
    // The size hint is the upper limit of the width: a layout may squeeze the chip, which then
    // shortens its label, but does not stretch it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    // The static initialiser runs once, with the first chip, so the factory is not installed again
    // for later ones.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(appChipAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
}

void AppChip::setLabel(const QString &label)
{
    m_label = label;
    relayout();
}

void AppChip::setTone(const QColor &tone)
{
    m_tone = tone;
    // The colour does not affect the size, so a repaint is enough.
    update();
}

void AppChip::setLeadingIcon(const QIcon &icon)
{
    m_leadingIcon = icon;
    relayout();
}

void AppChip::setTrailingIcon(const QIcon &icon)
{
    m_trailingIcon = icon;
    relayout();
}

void AppChip::setChipSize(AppChipSize size)
{
    m_size = size;
    relayout();
}

void AppChip::setTinted(bool tinted)
{
    m_tinted = tinted;
    // Tinting also changes the font weight and with it the label's width, so a repaint alone would
    // not do.
    relayout();
}

void AppChip::setSemanticLabel(const QString &label)
{
    setAccessibleName(label);
}

// An empty function turns the chip back into a plain label, with the arrow cursor and no keyboard
// focus.
void AppChip::setOnTap(std::function<void()> onTap)
{
    m_onTap = std::move(onTap);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(m_onTap ? Qt::TabFocus : Qt::NoFocus);
    update();
}

void AppChip::setMaxWidth(int maxWidth)
{
    setMaximumWidth(maxWidth);
    relayout();
}

QFont AppChip::labelFont() const
{
    const AppChipMetrics m = appChipMetrics(m_size);
    QFont f = font();
    // pointSizeF is -1 for a font set in pixels, so 10 points stand in for it.
    const double base = f.pointSizeF() > 0 ? f.pointSizeF() : 10.0;
    // The widget's point size is taken to match 14 pixels. With a base of 10 points and a scaled
    // size of 11, the label gets 10 * 11 / 14, about 7.9 points.
    f.setPointSizeF(base * scaledFontSize(layoutSizeOf(this), m.fontSize) / kBodyFontSize);
    f.setWeight(m_tinted ? QFont::Weight(m.tintedWeight) : QFont::Normal);
    return f;
}

// Counts each icon with its gap only when it is set. labelRect subtracts the same amounts, so a
// change here must be repeated there.
int AppChip::iconsWidth() const
{
    const AppChipMetrics m = appChipMetrics(m_size);
    int width = 0;
    if (!m_leadingIcon.isNull())
        width += m.iconSize + m.leadingGap;
    if (!m_trailingIcon.isNull())
        width += kTrailingGap + m.iconSize;
    return width;
}

int AppChip::contentHeight() const
{
    const AppChipMetrics m = appChipMetrics(m_size);
    int height = QFontMetrics(labelFont()).height();
    if (!m_leadingIcon.isNull() || !m_trailingIcon.isNull())
        height = std::max(height, m.iconSize);
    return height;
}

QSize AppChip::sizeHint() const
{
    const AppChipMetrics m = appChipMetrics(m_size);
    // Rounded up and one pixel more: elision measures in fractions, so a label given exactly its
    // whole-pixel advance could still be cut.
    const int text = int(std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(m_label))) + 1;
    return {2 * m.paddingX + iconsWidth() + text, 2 * m.paddingY + contentHeight()};
}

// The narrowest useful chip keeps its icons and paddings and shows just the ellipsis.
QSize AppChip::minimumSizeHint() const
{
    const AppChipMetrics m = appChipMetrics(m_size);
    const int ellipsis = QFontMetrics(labelFont()).horizontalAdvance(QStringLiteral("\u2026"));
    return {2 * m.paddingX + iconsWidth() + ellipsis, 2 * m.paddingY + contentHeight()};
}

QRect AppChip::labelRect() const
{
    const AppChipMetrics m = appChipMetrics(m_size);
    int left = m.paddingX;
    if (!m_leadingIcon.isNull())
        left += m.iconSize + m.leadingGap;
    int right = width() - m.paddingX;
    if (!m_trailingIcon.isNull())
        right -= kTrailingGap + m.iconSize;
    // A chip narrower than its paddings and icons gets an empty label area rather than one of
    // negative width.
    return QRect(left, 0, std::max(0, right - left), height());
}

// Cut with the same font and width that paintEvent draws with, so the ellipsis falls inside the
// label area.
QString AppChip::shownLabel() const
{
    return QFontMetrics(labelFont()).elidedText(m_label, Qt::ElideRight, labelRect().width());
}

void AppChip::paintEvent(QPaintEvent *)
{
    const AppChipMetrics m = appChipMetrics(m_size);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QColor fill = m_tone;
    // Opacity is 0.3 while pressed, 0.2 under the pointer and 0.12 at rest; a chip without an
    // action stays at 0.12. The tone's own alpha is replaced.
    fill.setAlphaF(m_onTap && (m_hovered || m_pressed) ? (m_pressed ? 0.3 : 0.2) : 0.12);
    QColor border = m_tone;
    border.setAlphaF(0.6);
    const qreal ratio = devicePixelRatioF();
    painter.drawPixmap(0, 0, pillPixmap(size(), ratio, fill, border));

    const int iconTop = (height() - m.iconSize) / 2;
    if (!m_leadingIcon.isNull())
        painter.drawPixmap(QRect(m.paddingX, iconTop, m.iconSize, m.iconSize), tintedPixmap(m_leadingIcon, m.iconSize, m_tone, ratio));
    if (!m_trailingIcon.isNull())
        painter.drawPixmap(QRect(width() - m.paddingX - m.iconSize, iconTop, m.iconSize, m.iconSize),
                           tintedPixmap(m_trailingIcon, m.iconSize, m_tone, ratio));

    painter.setFont(labelFont());
    painter.setPen(m_tinted ? m_tone : palette().color(QPalette::WindowText));
    painter.drawText(labelRect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownLabel());
}

void AppChip::mousePressEvent(QMouseEvent *event)
{
    // The base class ignores the press, so a click on a plain chip reaches the parent, for example
    // a clickable row.
    if (!m_onTap || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    update();
}

void AppChip::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release that follows a left press on this chip can run the action.
    if (!m_onTap || !m_pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the action runs, so the chip is no longer marked as pressed whatever the
    // action does.
    m_pressed = false;
    update();
    // Letting go outside the chip cancels the tap.
    if (rect().contains(event->position().toPoint())) {
        const auto tap = m_onTap; // the action may replace it
        tap();
    }
}

void AppChip::keyPressEvent(QKeyEvent *event)
{
    const bool activates = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (m_onTap && activates) {
        // The local copy keeps the running function alive if it calls setOnTap on this chip. Other
        // keys, and keys on a plain chip, go to the base class.
        const auto tap = m_onTap;
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AppChip::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void AppChip::leaveEvent(QEvent *event)
{
    m_hovered = false;
    // A release that arrives after the pointer has left then finds no press and runs nothing.
    m_pressed = false;
    update();
    QWidget::leaveEvent(event);
}

void AppChip::changeEvent(QEvent *event)
{
    // The label's font derives from the widget's font and from the window it sits in, so a change
    // of either can alter the size hint.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange)
        relayout();
    QWidget::changeEvent(event);
}

void AppChip::showEvent(QShowEvent *event)
{
    // The window's size decides the font size, and it is known only once the chip is placed.
    relayout();
    QWidget::showEvent(event);
}

void AppChip::relayout()
{
    // Tells the layout that the size hints may have changed. It does not repaint by itself when
    // the size stays the same, hence the update as well.
    updateGeometry();
    update();
}

} // namespace vantorel
