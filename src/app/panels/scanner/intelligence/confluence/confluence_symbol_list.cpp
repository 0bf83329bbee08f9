/*
 * Shows the symbol groups as a scrolling list painted straight onto the viewport, without a widget
 * per card. Groups come in through setGroups(), relayout() turns them into a ConfluenceLayout and
 * a scroll range, and painting, hit tests and key moves read that layout. Geometry is kept in list
 * coordinates and shifted by the scroll offset when it meets the viewport. Cards are named by
 * group and place, so such indices hold only until the next setGroups(). Fonts, card size and
 * cached drawings depend on updateStyle(), which has to run before relayout().
 */
#include "panels/scanner/intelligence/confluence/confluence_symbol_list.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "foundation/settings/theme_apply.h"
#include "foundation/values/layout_scale.h"
#include "foundation/widgets/window_size_watch.h"
#include "l10n/app_localizations.h"
#include "l10n/direction_labels.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr double kBodySize = 14;
constexpr double kHeaderPadX = 2;
constexpr double kHeaderPadY = 3;

QFont sized(QFont font, double pixels, QFont::Weight weight)
{
    // pointSizeF() is -1 for a font set in pixels, so that kind is scaled by its pixel size, at
    // least 1 because Qt rejects 0. The incoming font stands for 14 pixels: asking for 7 halves
    // it, whatever its own size.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * pixels / kBodySize);
    else
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * pixels / kBodySize))));
    font.setWeight(weight);
    return font;
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}
} // namespace

ConfluenceSymbolList::ConfluenceSymbolList(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(u"scanner-confluence-list"_s);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and the pointing hand would
    // not show on hover.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    m_sizeWatch = new WindowSizeWatch(this, [this] {
        updateStyle();
        relayout();
    });
    updateStyle();
}

ConfluenceSymbolList::~ConfluenceSymbolList() = default;

void ConfluenceSymbolList::updateStyle()
{
    const QSizeF screen = windowLayoutSize(this);
    const QFont base = font();
    m_cardSize = QSizeF(wideLayoutScale(screen, 108), wideLayoutScale(screen, 54));
    const double textSize = scaledFontSize(screen, 10);
    m_style = confluenceCardStyle(sized(base, textSize, QFont::Bold), sized(base, textSize, QFont::Normal),
                                  appliedTheme().onSurface, m_cardSize);
    m_headerFont = sized(base, scaledFontSize(screen, 11), QFont::ExtraBold);
    // Card bases and fitted texts depend on the fonts and card size set above, so they are dropped
    // here and made again when next painted. m_texts keeps the shape of m_groups, since textsOf()
    // indexes it without a check.
    m_bases.clear();
    m_textCache.clear();
    m_texts.assign(m_groups.size(), {});
    for (qsizetype g = 0; g < m_groups.size(); ++g)
        m_texts[g].resize(m_groups[g].cards.size());
}

void ConfluenceSymbolList::setGroups(QList<ConfluenceGroup> groups, bool headers)
{
    m_groups = std::move(groups);
    m_headers = headers;
    m_byKey.clear();
    m_byKey.reserve(m_groups.size() * 10);
    m_texts.assign(m_groups.size(), {});
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        const QList<ConfluenceCard> &cards = m_groups[g].cards;
        m_texts[g].resize(cards.size());
        // Cards with the same symbol and timeframe share a key; the last one stored is the one
        // keyRect() finds.
        for (qsizetype c = 0; c < cards.size(); ++c)
            m_byKey.insert(cards[c].key(), {g, c});
    }
    // Old indices could name other cards in the new list. With both cleared, a press begun before
    // the change taps nothing on release.
    m_focus = {};
    m_pressed = {};
    relayout();
}

void ConfluenceSymbolList::relayout()
{
    const double header = m_headers ? QFontMetricsF(m_headerFont).height() + 2 * kHeaderPadY : 0;
    m_layout = ConfluenceLayout(m_groups, {m_cardSize.width(), m_cardSize.height(), header}, viewport()->width());
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // A list 500.4 pixels high in a 300-pixel viewport scrolls to 201: rounding up keeps the last
    // fraction reachable. setRange() also pulls the current offset back when the list gets
    // shorter.
    bar->setRange(0, std::max(0, int(std::ceil(m_layout.height())) - viewport()->height()));
    viewport()->update();
}

int ConfluenceSymbolList::scrollOffset() const
{
    return verticalScrollBar()->value();
}

const ConfluenceCardTexts &ConfluenceSymbolList::textsOf(ConfluenceCardIndex index)
{
    // An empty slot means not fitted yet. The returned reference lasts until updateStyle() or
    // setGroups() rebuilds m_texts.
    std::optional<ConfluenceCardTexts> &slot = m_texts[index.group][index.card];
    if (!slot) {
        const ConfluenceCard &card = m_groups[index.group].cards[index.card];
        auto word = m_directionWords.constFind(card.direction);
        if (word == m_directionWords.constEnd())
            word = m_directionWords.insert(card.direction, directionLabel(AppLocalizations::current(), card.direction));
        slot = confluenceCardTexts(card, m_style, m_cardSize.width(), *word);
    }
    return *slot;
}

const QPixmap &ConfluenceSymbolList::baseOf(const QString &direction)
{
    // Every direction but the two sides shares the grey card with the dash.
    const QString kind = direction == u"BULLISH" || direction == u"BEARISH" ? direction : u"NEUTRAL"_s;
    auto found = m_bases.constFind(kind);
    if (found == m_bases.constEnd()) {
        const qreal ratio = viewport()->devicePixelRatioF();
        // Device pixels, with one spare each way for fractional sizes: 108 by 54 at ratio 1.25
        // gives 135 by 67.5, rounded to 68, and so a pixmap of 136 by 69.
        QPixmap pixmap((m_cardSize * ratio).toSize() + QSize(1, 1));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paintConfluenceCardBase(painter, QRectF(QPointF(0, 0), m_cardSize), kind, m_style);
        painter.end();
        found = m_bases.insert(kind, pixmap);
    }
    // The reference points into the hash, so it is for use at once; a later insert may move the
    // entry.
    return *found;
}

std::optional<QRectF> ConfluenceSymbolList::keyRect(const QString &key) const
{
    // From list to viewport: with an offset of 100, a card at 40 is reported at -60. Cards
    // scrolled out of view still have a rectangle.
    const QPointF shift(0, -scrollOffset());
    if (key.startsWith(u"scanner-confluence-row:")) {
        const QString symbol = key.mid(23);
        for (qsizetype g = 0; g < m_groups.size(); ++g) {
            if (m_groups[g].symbol != symbol)
                continue;
            QRectF group = m_layout.groupRect(g);
            // The row starts at the first card, leaving out the symbol header that groupRect()
            // includes.
            const QRectF first = m_layout.cardRect({g, 0});
            group.setTop(first.top());
            return group.translated(shift);
        }
        return std::nullopt;
    }
    const bool content = key.startsWith(u"scanner-confluence-card-content:");
    // The content prefix is 32 characters long; what follows it is put behind the card prefix, as
    // m_byKey holds card keys only.
    const QString cardKey = content ? u"scanner-confluence-card:"_s + key.mid(32) : key;
    const auto found = m_byKey.constFind(cardKey);
    if (found == m_byKey.constEnd())
        return std::nullopt;
    const QRectF card = m_layout.cardRect(*found).translated(shift);
    return content ? confluenceContentRect(card) : card;
}

void ConfluenceSymbolList::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const ThemeTokens &theme = appliedTheme();
    const double top = scrollOffset();
    const double bottom = top + viewport()->height();
    painter.translate(0, -top);
    const auto [first, end] = m_layout.groupsIn(top, bottom);
    const QColor divider = withAlpha(theme.outlineVariant, 0.35);
    const double width = viewport()->width();
    for (qsizetype g = first; g < end; ++g) {
        if (m_headers) {
            const QRectF header = m_layout.headerRect(g);
            painter.setFont(m_headerFont);
            painter.setPen(theme.primary);
            const QRectF text(kHeaderPadX, header.top() + kHeaderPadY, width - 2 * kHeaderPadX,
                              header.height() - 2 * kHeaderPadY);
            const QString shown = QFontMetricsF(m_headerFont).elidedText(m_groups[g].symbol, Qt::ElideRight, text.width());
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        }
        const qsizetype count = m_layout.cardCount(g);
        for (qsizetype c = 0; c < count; ++c) {
            const QRectF rect = m_layout.cardRect({g, c});
            if (rect.bottom() < top)
                continue;
            // Cards run line by line, so their tops never decrease and the first one below the
            // view ends the group.
            if (rect.top() > bottom)
                break;
            const ConfluenceCard &card = m_groups[g].cards[c];
            painter.drawPixmap(rect.topLeft(), baseOf(card.direction));
            paintConfluenceCardTexts(painter, rect, card, textsOf({g, c}), m_style, m_textCache);
        }
        if (const std::optional<QRectF> line = m_layout.dividerRect(g)) {
            painter.setRenderHint(QPainter::Antialiasing, false);
            // Flooring puts the line on whole list pixels: a divider from 100 to 117 has its
            // centre at 108.5 and is drawn from 108 to 109.
            painter.fillRect(QRectF(0, std::floor(line->center().y()), width, 1), divider);
        }
    }
    if (hasFocus() && m_focus.valid()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme.primary, 2));
        painter.setBrush(Qt::NoBrush);
        // The inset of 1 keeps the 2-pixel pen, which is centred on its path, within the card.
        painter.drawRoundedRect(m_layout.cardRect(m_focus).adjusted(1, 1, -1, -1), 6, 6);
    }
}

void ConfluenceSymbolList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Showing or hiding the vertical scroll bar can change the viewport's width and then arrives
    // here too, so the columns are counted anew.
    relayout();
}

ConfluenceCardIndex ConfluenceSymbolList::cardAtViewport(QPoint point) const
{
    return m_layout.cardAt(QPointF(point.x(), point.y() + scrollOffset()));
}

void ConfluenceSymbolList::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? cardAtViewport(event->position().toPoint()) : ConfluenceCardIndex{};
    QAbstractScrollArea::mousePressEvent(event);
}

void ConfluenceSymbolList::mouseReleaseEvent(QMouseEvent *event)
{
    const ConfluenceCardIndex released = cardAtViewport(event->position().toPoint());
    // Cleared before tap(), so a press counts once. The valid() check below is needed because two
    // points off the cards compare equal as {-1, -1}.
    const ConfluenceCardIndex pressed = std::exchange(m_pressed, {});
    if (event->button() == Qt::LeftButton && pressed.valid() && released == pressed)
        tap(released);
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void ConfluenceSymbolList::mouseMoveEvent(QMouseEvent *event)
{
    const bool overCard = cardAtViewport(event->position().toPoint()).valid();
    viewport()->setCursor(overCard ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void ConfluenceSymbolList::setFocusCard(ConfluenceCardIndex index)
{
    m_focus = index;
    if (m_focus.valid())
        ensureVisible(m_layout.cardRect(m_focus));
    viewport()->update();
}

void ConfluenceSymbolList::ensureVisible(const QRectF &rect)
{
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    // Scrolls no further than needed: in a 300-pixel viewport at offset 0, a card ending at 330.5
    // gives 331 - 300 = 31.
    if (rect.top() < bar->value())
        bar->setValue(int(std::floor(rect.top())));
    else if (rect.bottom() > bar->value() + height)
        bar->setValue(int(std::ceil(rect.bottom())) - height);
}

void ConfluenceSymbolList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (m_layout.groupCount() > 0) {
            setFocusCard(m_focus.valid() ? m_layout.step(m_focus, event->key()) : ConfluenceCardIndex{0, 0});
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_focus.valid()) {
            event->accept();
            tap(m_focus);
            return;
        }
        break;
    default:
        break;
    }
    // Keys not taken above, and arrows on an empty list, go to the base class, which handles
    // paging.
    QAbstractScrollArea::keyPressEvent(event);
}

void ConfluenceSymbolList::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The keyboard lands on the first card in view, so Enter works at once.
    if (!m_focus.valid() && m_layout.groupCount() > 0) {
        const auto [first, end] = m_layout.groupsIn(scrollOffset(), scrollOffset() + 1);
        Q_UNUSED(end);
        // The focus goes to card 0 of the group found at the viewport's top. m_focus is set
        // directly, not through setFocusCard(), so gaining focus does not scroll the list.
        m_focus = {first, 0};
    }
    viewport()->update();
}

void ConfluenceSymbolList::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void ConfluenceSymbolList::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // Sizes and the kept card bases follow the font and the rising colour (a style change).
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateStyle();
        relayout();
    }
}

void ConfluenceSymbolList::tap(ConfluenceCardIndex index)
{
    if (!index.valid() || index.group >= m_groups.size() || index.card >= m_groups[index.group].cards.size())
        return;
    // Set before the callback: if that calls setGroups(), the focus is cleared there and must not
    // be set again to an old index.
    m_focus = index;
    // A copy: the tap may replace the list.
    const ConfluenceCard card = m_groups[index.group].cards[index.card];
    if (m_onTap)
        m_onTap(card);
}

} // namespace vantorel
