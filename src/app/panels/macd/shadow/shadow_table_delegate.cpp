/*
 * Draws, measures and hit-tests the cells of the shadow tables. paint takes the kept text layouts
 * from ShadowTableModel and draws each cell itself, while sizeHint reserves the room the label,
 * badges and button need. editorEvent turns a mouse release on the book link or the Details button
 * into one of the two actions. Painting, sizing and hit-testing share the same padding, fixed book
 * width and rectangle helpers, so a change of geometry in one has to hold for the others.
 */
#include "panels/macd/shadow/shadow_table_delegate.h"

#include <cmath>

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "panels/macd/shadow/shadow_table_model.h"
#include "panels/macd/shadow/shadow_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kPad = 8;
constexpr int kBadgeGap = 4;
// Used to measure the link; its wrapping and top-left origin mirror how paint places the label.
constexpr int kTextFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

QFont boldOf(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

// A 10 pt cell font gives an 8.5 pt badge. The font has to be sized in points, as QFont reports a
// point size of -1 for one set in pixels.
QFont badgeFont(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return boldOf(font);
}

QStringList badgesOf(const QModelIndex &index)
{
    return index.data(ShadowTableModel::BadgesRole).toStringList();
}

// Every code but "live" reads as not running, here and in badgeColor, so a new code from
// BadgesRole needs a branch in both.
QString badgeText(const QString &code)
{
    return code == u"live" ? shadowText::live() : shadowText::notRunning();
}

QColor badgeColor(const QString &code)
{
    return code == u"live" ? appliedTheme().primary : appliedTheme().outline;
}
} // namespace

// Takes the cell's font and shrinks it itself; a font already passed through badgeFont would
// shrink twice. The text is drawn centred, so the extra 16 and 4 leave 8 at each side and 2 above
// and below.
QSize shadowBadgeSize(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(badgeFont(font));
    return {metrics.horizontalAdvance(text) + 16, metrics.height() + 4};
}

// The painter must carry the font that shadowBadgeSize was given, as the badge font is derived
// from it again here. Saving and restoring matters for cells with two badges: otherwise the second
// would start from the shrunken font and come out at 0.85 * 0.85 of the size.
void paintShadowBadge(QPainter &painter, const QRect &rect, const QString &text, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    fill.setAlphaF(0.12);
    QColor edge = color;
    edge.setAlphaF(0.5);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    // Moving the outline in by half a pixel puts the 1 px pen inside the rectangle instead of
    // across its edge.
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    painter.setPen(color);
    painter.setFont(badgeFont(painter.font()));
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

ShadowTableDelegate::ShadowTableDelegate(Actions actions, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_actions(std::move(actions))
{
}

QRect ShadowTableDelegate::linkRect(const QRect &cell, const QFont &font, const QString &label)
{
    // The wrap width comes from kBookWidth, 320 - 2 * 8 = 304, and not from the cell's actual
    // width. The height of 10000 is just room to wrap in; the result is the part the text fills.
    const QRect area(cell.left() + kPad, cell.top() + kPad, kBookWidth - 2 * kPad, 10000);
    return QFontMetrics(font).boundingRect(area, kTextFlags, label);
}

// Measured in the bold font the button is drawn with, and centred vertically in the cell. The
// width follows the translated text.
QRect ShadowTableDelegate::detailsRect(const QRect &cell, const QFont &font)
{
    const QFontMetrics metrics(boldOf(font));
    const QSize size(metrics.horizontalAdvance(u"ⓘ "_s + shadowText::details()) + 20, metrics.height() + 10);
    return {cell.left() + kPad, cell.center().y() - size.height() / 2, size.width(), size.height()};
}

void ShadowTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast gives null for any other model, a proxy included; then no text is drawn, only the
    // focus frame.
    const auto *model = qobject_cast<const ShadowTableModel *>(index.model());
    const int column = index.column();
    const bool book = model && model->isBookColumn(column);
    const bool details = model && !model->trades() && column == ShadowTableModel::Details;
    const ThemeTokens &theme = appliedTheme();
    painter->save();
    painter->setFont(option.font);
    // Every cell is drawn here as plain text: the style's item drawing lays each text out again
    // and was most of a page's paint.
    if (book) {
        const QRect area(option.rect.left() + kPad, option.rect.top() + kPad, kBookWidth - 2 * kPad,
                         option.rect.height() - 2 * kPad);
        // Trade rows name the book; only the books table links it to its trades.
        painter->setPen(model->trades() ? theme.onSurface : theme.primary);
        int y = area.top();
        if (QStaticText *shown = model->shownText(index.row(), column)) {
            // Setting the width lays the text out again, so it is done only when it differs,
            // normally at the first paint of the cell.
            if (shown->textWidth() != area.width())
                shown->setTextWidth(area.width());
            painter->drawStaticText(area.topLeft(), *shown);
            // Rounded up so that the first badge clears the last line: a label 33.2 high puts it
            // 34 + 4 = 38 below the top.
            y += int(std::ceil(shown->size().height())) + kBadgeGap;
        }
        for (const QString &code : badgesOf(index)) {
            const QSize size = shadowBadgeSize(option.font, badgeText(code));
            paintShadowBadge(*painter, QRect(QPoint(area.left(), y), size), badgeText(code), badgeColor(code));
            y += size.height() + kBadgeGap;
        }
    } else if (details) {
        const QRect button = detailsRect(option.rect, option.font);
        painter->setRenderHint(QPainter::Antialiasing);
        QColor edge = theme.primary;
        edge.setAlphaF(0.5);
        painter->setPen(QPen(edge, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter->setPen(theme.primary);
        painter->setFont(boldOf(option.font));
        painter->drawText(button, Qt::AlignCenter, u"ⓘ "_s + shadowText::details());
    } else {
        const QVariant color = index.data(Qt::ForegroundRole);
        // The model gives an invalid variant for cells without a colour of their own.
        painter->setPen(color.isValid() ? color.value<QColor>() : theme.onSurface);
        if (QStaticText *shown = model ? model->shownText(index.row(), column) : nullptr) {
            const QSizeF size = shown->size();
            const QRect box = option.rect.adjusted(kPad, 0, -kPad, 0);
            const bool right = model->isNumericColumn(column);
            // Static text is drawn from its top-left corner, so right alignment and vertical
            // centring are worked out by hand from its size.
            const qreal x = right ? box.right() - size.width() : box.left();
            painter->drawStaticText(QPointF(x, box.top() + (box.height() - size.height()) / 2), *shown);
        }
    }
    if (option.state & QStyle::State_HasFocus) {
        QColor focus = theme.primary;
        focus.setAlphaF(0.6);
        painter->setPen(QPen(focus, 1));
        painter->setBrush(Qt::NoBrush);
        // A 1 px pen draws a rectangle one pixel wider and higher than its size; taking 1 off
        // keeps the frame within the cell.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

// A book cell needs the wrapped label, the padding, and each badge with its gap: a label 34 high
// with one badge 18 high asks for 34 + 16 + 18 + 4 = 72.
QSize ShadowTableDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ShadowTableModel *>(index.model());
    const int column = index.column();
    if (model && model->isBookColumn(column)) {
        const QRect link = linkRect(QRect(0, 0, kBookWidth, 0), option.font, index.data(Qt::DisplayRole).toString());
        int height = link.height() + 2 * kPad;
        for (const QString &code : badgesOf(index))
            height += shadowBadgeSize(option.font, badgeText(code)).height() + kBadgeGap;
        return {kBookWidth, height};
    }
    if (model && !model->trades() && column == ShadowTableModel::Details)
        return detailsRect(QRect(0, 0, 0, 0), option.font).size() + QSize(2 * kPad, 2 * kPad);
    return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * kPad, 0);
}

// Acts on the release only, and in the books table only. A hit counts as handled even when its
// action is empty; everything else goes to the base class. The row handed on is the model's row,
// so it counts within the shown page.
bool ShadowTableDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    const auto *shadow = qobject_cast<const ShadowTableModel *>(model);
    if (!shadow || event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The type check above makes this cast valid. The position and option.rect both use viewport
    // coordinates.
    const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
    if (!shadow->trades() && index.column() == ShadowTableModel::Book
        && linkRect(option.rect, option.font, index.data(Qt::DisplayRole).toString()).contains(at)) {
        if (m_actions.openBook)
            m_actions.openBook(index.row());
        return true;
    }
    if (!shadow->trades() && index.column() == ShadowTableModel::Details
        && detailsRect(option.rect, option.font).contains(at)) {
        if (m_actions.openDetails)
            m_actions.openDetails(index.row());
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace vantorel
