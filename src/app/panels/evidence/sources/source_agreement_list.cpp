/*
 * Shows source agreement rows as a scrolling list of cards, each with a symbol, a consensus chip
 * and a summary above a painted strip of source tiles. The list keeps card widgets only for
 * positions near the viewport: setRows() stores the data, relayout() sets the scroll range, and
 * place() creates, moves and removes cards, also on every scroll. Card labels are filled once, in
 * the constructor, while the tiles read language and theme at each paint.
 */
#include "panels/evidence/sources/source_agreement_list.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QToolTip>
#include <QVBoxLayout>

#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/app_chip.h"
#include "l10n/app_localizations.h"
#include "panels/evidence/evidence_widgets.h"
#include "panels/evidence/sources/source_agreement_rules.h"
#include "panels/evidence/sources/source_agreement_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
constexpr int kPadding = 10;

// Replaces the alpha instead of scaling it; the parameter is a copy, so the caller's color stays
// as it was.
QColor faded(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}
} // namespace

// The two lists run in parallel: directions[i] belongs to keys[i]. Painting and tooltips index
// both with the same number unchecked, so directions must be at least as long as keys.
SourceTilesStrip::SourceTilesStrip(QStringList keys, QStringList directions, QString consensus, QWidget *parent)
    : QWidget(parent)
    , m_keys(std::move(keys))
    , m_directions(std::move(directions))
    , m_consensus(std::move(consensus))
{
    setObjectName(u"source-agreement-tiles"_s);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRect SourceTilesStrip::tileRect(int index) const
{
    // At least 1, so that a strip without keys does not divide by zero.
    const int count = std::max<int>(1, int(m_keys.size()));
    const double each = (width() - kGap * (count - 1)) / double(count);
    // The fraction is kept until this cast, so rounding does not add up along the strip. With 3
    // tiles, a width of 300 and, say, a gap of 8, each is 94.67 and the lefts are 0, 102 and 205.
    const int left = int(index * (each + kGap));
    return {left, 0, int(each), kHeight};
}

// Gives -1 in the gaps between tiles as well as outside them, which event() takes as no tooltip.
int SourceTilesStrip::tileAt(QPoint position) const
{
    for (int i = 0; i < m_keys.size(); ++i) {
        if (tileRect(i).contains(position))
            return i;
    }
    return -1;
}

bool SourceTilesStrip::contradicts(int index) const
{
    return contradictsConsensus(m_directions[index], m_consensus);
}

QString SourceTilesStrip::tooltipText(int index) const
{
    const AppLocalizations &l = AppLocalizations::current();
    return sourceText::sourceKeyLabel(l, m_keys[index]) + u": "_s + sourceText::directionLabel(l, m_directions[index]);
}

bool SourceTilesStrip::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = tileAt(help->pos());
        if (index < 0)
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tooltipText(index), this, tileRect(index));
        return true;
    }
    return QWidget::event(event);
}

void SourceTilesStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppLocalizations &l = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    const MarketColors colors;
    QFont bold = font();
    bold.setBold(true);
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.9);
    const QFontMetrics smallMetrics(small);
    const QFontMetrics boldMetrics(bold);
    for (int i = 0; i < m_keys.size(); ++i) {
        const QRect rect = tileRect(i);
        const QString &direction = m_directions[i];
        const QColor color = sourceDirectionColor(direction, colors);
        p.setBrush(faded(color, direction == u"NO_DATA" ? 0.05 : 0.12));
        if (contradicts(i))
            p.setPen(QPen(contradictionColor(), 1.4));
        else
            p.setPen(QPen(faded(color, 0.45), 1));
        // The inset of 0.7 is half the wider 1.4 pen, so neither outline is cut off at the strip's
        // edge.
        p.drawRoundedRect(QRectF(rect).adjusted(0.7, 0.7, -0.7, -0.7), 8, 8);
        const QRect inner = rect.adjusted(4, 4, -4, -4);
        // The source name sits at the bottom of the upper half and the direction at the top of the
        // lower half, so the two lines meet in the middle whatever their font heights.
        const int half = inner.height() / 2;
        p.setFont(small);
        p.setPen(theme.onSurfaceVariant);
        p.drawText(QRect(inner.left(), inner.top(), inner.width(), half), Qt::AlignHCenter | Qt::AlignBottom,
                   smallMetrics.elidedText(sourceText::sourceKeyLabel(l, m_keys[i]), Qt::ElideRight, inner.width()));
        p.setFont(bold);
        p.setPen(color);
        p.drawText(QRect(inner.left(), inner.top() + half + 1, inner.width(), half), Qt::AlignHCenter | Qt::AlignTop,
                   boldMetrics.elidedText(sourceText::directionLabel(l, direction), Qt::ElideRight, inner.width()));
    }
}

SourceAgreementCard::SourceAgreementCard(const QJsonObject &row, const QStringList &keys, bool compact,
                                         std::function<void(const QString &)> openInTrendLanes, QWidget *parent)
    : QWidget(parent)
{
    const AppLocalizations &l = AppLocalizations::current();
    const QJsonValue symbolValue = row.value(u"symbol"_s);
    // A symbol sent as a number still gets a text (7 gives "7"); a missing or null one gives an
    // empty text, which leads to the plain label below instead of a button.
    const QString symbol = symbolValue.isString() ? symbolValue.toString() : symbolValue.toVariant().toString();
    setObjectName(u"source-agreement-card:"_s + symbol);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(8);
    auto *top = new QHBoxLayout();
    top->setSpacing(6);
    if (symbol.isEmpty()) {
        m_name = new QLabel(this);
    } else {
        auto *button = new QPushButton(symbol, this);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(sourceText::trendLanes(l));
        button->setStyleSheet(u"QPushButton { border: none; padding: 0; text-align: left; "_s + boldCaptionStyle()
                              + u" }"_s);
        // Captures copies, since the constructor's arguments are gone by the time of a click. The
        // check matters because calling an empty std::function throws.
        connect(button, &QPushButton::clicked, this, [openInTrendLanes, symbol] {
            if (openInTrendLanes)
                openInTrendLanes(symbol);
        });
        m_name = button;
    }
    m_name->setObjectName(u"source-agreement-symbol:"_s + symbol);
    top->addWidget(m_name, 0);
    const QString consensus = consensusOf(row);
    m_chip = new AppChip(sourceText::consensusLabel(l, consensus),
                         consensus == u"SPLIT" ? contradictionColor() : sourceDirectionColor(consensus), this);
    m_chip->setObjectName(u"source-agreement-consensus"_s);
    m_chip->setTinted(true);
    m_chip->setChipSize(AppChipSize::Small);
    top->addWidget(m_chip, 0);
    top->addStretch(1);
    const SourceAgreementSummary summary = sourceAgreementSummary(l, row, int(keys.size()));
    m_summary = new QLabel(summary.text, this);
    m_summary->setObjectName(u"source-agreement-summary"_s);
    m_summary->setStyleSheet(u"font-weight: 700;"_s);
    m_summary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->addWidget(m_summary, 0);
    // With a SPLIT consensus no such label is made, even if the summary carries a text for it.
    if (summary.against && consensus != u"SPLIT") {
        m_against = new QLabel(*summary.against, this);
        m_against->setObjectName(u"source-agreement-against"_s);
        m_against->setStyleSheet(u"font-weight: 700; color: %1;"_s.arg(contradictionColor().name()));
        top->addWidget(m_against, 0);
    }
    column->addLayout(top);
    // Built in the order of keys, which gives the strip its matching indexes.
    QStringList directions;
    for (const QString &key : keys)
        directions.append(sourceDirection(row, key));
    m_tiles = new SourceTilesStrip(keys, directions, consensus, this);
    column->addWidget(m_tiles);
    Q_UNUSED(compact);
}

void SourceAgreementCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeTokens &theme = appliedTheme();
    p.setPen(QPen(theme.outlineVariant, 1));
    p.setBrush(theme.surface);
    // The half-pixel inset centers the 1 pixel outline on whole pixels and keeps it inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

SourceAgreementList::SourceAgreementList(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(u"source-agreement-list"_s);
    setFrameShape(QFrame::NoFrame);
    // Cards are always set to the viewport's width, so there is nothing to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(24);
}

void SourceAgreementList::setBackdrop(const QColor &color)
{
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, color);
    viewport()->setPalette(palette);
    // Without this the viewport would not paint the palette's Window color by itself.
    viewport()->setAutoFillBackground(true);
}

// order holds indexes into rows and decides what is shown where: with {2, 0}, position 0 shows
// rows[2] and position 1 shows rows[0]. Every entry must be a valid index, as place() does not
// check.
void SourceAgreementList::setRows(const QList<QJsonObject> &rows, QList<int> order, QStringList keys, bool compact,
                                  std::function<void(const QString &)> openInTrendLanes)
{
    m_rows = rows;
    m_order = std::move(order);
    m_keys = std::move(keys);
    m_compact = compact;
    m_open = std::move(openInTrendLanes);
    // place() reuses a card that already exists for a position, so old cards left here would go on
    // showing the previous rows.
    dropCards();
    verticalScrollBar()->setValue(0);
    relayout();
}

void SourceAgreementList::relayout()
{
    m_layout.build(int(m_order.size()), SourceAgreementCard::cardHeight(), m_compact ? 5 : 7, {});
    verticalScrollBar()->setPageStep(viewport()->height());
    // The furthest scroll puts the last row at the bottom edge: a total of 900 in a viewport of
    // 400 gives 0 to 500. Content shorter than the viewport gives 0, not a negative range.
    verticalScrollBar()->setRange(0, std::max(0, m_layout.totalHeight() - viewport()->height()));
    place();
}

void SourceAgreementList::place()
{
    const int scroll = verticalScrollBar()->value();
    const int height = viewport()->height();
    // Covers one viewport height above and one below the visible part, so short scrolls find their
    // cards ready: at scroll 1000 and height 400 that is 600 to 1800. last is exclusive.
    const auto [first, last] = m_layout.rowsIn(scroll - height, scroll + 2 * height);
    for (int position = first; position < last; ++position) {
        SourceAgreementCard *card = m_cards.value(position);
        if (!card) {
            card = new SourceAgreementCard(m_rows[m_order[position]], m_keys, m_compact, m_open, viewport());
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            card->show();
            m_cards.insert(position, card);
        }
        // Turns list coordinates into viewport ones: a row at 1200 with scroll 1000 lands at y
        // 200.
        card->setGeometry(0, m_layout.top(position) - scroll, viewport()->width(), m_layout.height(position));
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (it.key() >= first && it.key() < last) {
            ++it;
            continue;
        }
        // Deletion waits for the event loop, as the card may still be handling an event, so it is
        // hidden at once. erase() returns the next entry, which is why only the kept branch
        // advances the iterator.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_cards.erase(it);
    }
}

void SourceAgreementList::dropCards()
{
    for (SourceAgreementCard *card : std::as_const(m_cards)) {
        card->hide();
        card->deleteLater();
    }
    // The deleted cards' pointers must not stay in the map, or place() would reuse them.
    m_cards.clear();
}

// A new height changes the scroll range and a new width the cards' geometry, so both need a full
// relayout.
void SourceAgreementList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void SourceAgreementList::scrollContentsBy(int dx, int dy)
{
    // Moves the cards and the painted pixels together, so a step repaints only the strip it exposes.
    viewport()->scroll(dx, dy);
    // Has to follow the scroll: existing cards are then already where place() puts them, and new
    // ones are added at their final position. The other way round, the scroll would shift them all
    // a second time.
    place();
}

} // namespace vantorel
