/*
 * Draws a card with two ranked coin lists, one bullish and one bearish, and forwards taps to the
 * panel callback. setInputs() stores the data and render() rebuilds the whole body from it,
 * calling buildSide() once per side. Expanding a side or crossing the width limit leads back to
 * render(), so what is on screen follows from the stored members alone. Tapping a row opens one
 * fixed panel for its coin, while its source bar names the panel itself.
 */
#include "alerts/brief/where_to_look_next.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "alerts/brief/brief_ranking.h"
#include "alerts/brief/brief_texts.h"
#include "foundation/widgets/focus_ring.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Shared by the stale note and the count of opposing sources, so both warnings look alike.
const QColor kOrange = QColor::fromRgba(0xFFFF9800);

// A ranked coin: a tap anywhere but on its source bar opens Market Confirmation on it.
class CoinRow final : public QWidget
{
public:
    CoinRow(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(52);
        // Strong focus accepts Tab as well as clicks, which lets the keyboard reach
        // keyPressEvent().
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release position is tested because the widget that got the press also gets the
        // release: dragging off the row before letting go cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) && m_onTap) {
            m_onTap();
            return;
        }
        // Other keys go to the base class, which leaves them unaccepted so that a parent can still
        // use them.
        QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        // Painted after the base class so the ring lies on top of it.
        paintFocusRing(this);
    }

private:
    std::function<void()> m_onTap;
};
} // namespace

WhereToLookNext::WhereToLookNext(MarketBriefKit kit, std::function<void(QString, QString)> onOpenPanel, QWidget *parent)
    : BriefCard(u"market-brief-look-next"_s, parent)
    , m_kit(std::move(kit))
    , m_onOpenPanel(std::move(onOpenPanel))
{
}

void WhereToLookNext::setInputs(const QList<QJsonObject> &rows, bool stale, const QString &timeframe, int limit)
{
    m_rows = rows;
    m_stale = stale;
    m_timeframe = timeframe;
    // At least one coin per side is asked for, so 0 or a negative limit becomes 1.
    m_limit = std::max(limit, 1);
    render();
}

void WhereToLookNext::toggleSideExpanded(const QString &side)
{
    // remove() reports whether the side was in the set, so this one call both tests for and undoes
    // the expansion.
    if (!m_expanded.remove(side))
        m_expanded.insert(side);
    render();
}

void WhereToLookNext::resizeEvent(QResizeEvent *event)
{
    BriefCard::resizeEvent(event);
    // Rebuilds only when the width crosses the limit: going from 639 to 640 switches the layout,
    // going from 700 to 800 leaves the widgets alone. render() stores the new state, so the next
    // resize compares against what is shown.
    if ((contentWidth() >= kSideBySideWidth) != m_sideBySide)
        render();
}

void WhereToLookNext::render()
{
    const ThemeTokens &theme = appliedTheme();
    m_sideBySide = contentWidth() >= kSideBySideWidth;
    QVBoxLayout *column = resetBody();
    QWidget *body = column->parentWidget();
    auto *heading = new QHBoxLayout();
    heading->addWidget(briefSectionHeader(briefText::lookNextHeading(m_timeframe), body), 1);
    auto *info = new QToolButton(body);
    info->setObjectName(u"market-brief-look-next-info"_s);
    info->setProperty("role", u"icon"_s);
    info->setIcon(glyphIcon(Glyph::HelpOutline, theme.onSurfaceVariant));
    info->setIconSize(QSize(18, 18));
    info->setFixedSize(48, 48);
    info->setToolTip(briefText::lookNextExplanation(m_timeframe));
    info->setAccessibleName(briefText::lookNextExplanation(m_timeframe));
    // A click shows the text that otherwise needs a hover. The button is also the connection's
    // context, so the captured pointer is not used after the button is gone.
    connect(info, &QToolButton::clicked, info, [info] {
        QToolTip::showText(info->mapToGlobal(QPoint(0, info->height())), info->toolTip(), info);
    });
    heading->addWidget(info, 0, Qt::AlignVCenter);
    column->addLayout(heading);
    if (m_stale) {
        auto *note = new QLabel(briefText::staleNote(m_timeframe), body);
        note->setObjectName(u"market-brief-stale"_s);
        note->setTextFormat(Qt::PlainText);
        note->setWordWrap(true);
        note->setStyleSheet(u"color: %1;"_s.arg(kOrange.name()));
        column->addWidget(note);
        column->addSpacing(8);
    }
    // Both sides are built without a parent; placing them in the column's layout below gives them
    // one, whichever arrangement is chosen.
    QWidget *bullish = buildSide(u"LONG"_s);
    QWidget *bearish = buildSide(u"SHORT"_s);
    if (m_sideBySide) {
        auto *row = new QHBoxLayout();
        row->setSpacing(24);
        // Top alignment keeps the shorter list level with the longer one's title.
        row->addWidget(bullish, 1, Qt::AlignTop);
        row->addWidget(bearish, 1, Qt::AlignTop);
        column->addLayout(row);
    } else {
        column->addWidget(bullish);
        column->addSpacing(16);
        column->addWidget(bearish);
    }
}

QWidget *WhereToLookNext::buildSide(const QString &side)
{
    const ThemeTokens &theme = appliedTheme();
    // Anything other than LONG is treated as the bearish side.
    const bool up = side == u"LONG";
    const QString word = up ? u"bullish"_s : u"bearish"_s;
    const QColor tone = briefSideColor(side);
    const QList<RankedCoin> ranked = rankLookNextCoins(m_rows, side, m_limit);
    // The title, the row loop and the toggle all work from this one ranked list, so their numbers
    // agree.
    const int n = int(ranked.size());
    const bool expanded = m_expanded.contains(side);

    auto *box = new QWidget();
    box->setObjectName(u"market-brief-side-"_s + word);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *title = new QLabel(briefSideMark(side) + u' ' + briefText::topSide(up, n), box);
    title->setTextFormat(Qt::PlainText);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setStyleSheet(u"color: %1;"_s.arg(tone.name()));
    column->addWidget(title);
    // An empty side ends here with a single line, without legend or toggle.
    if (n == 0) {
        auto *empty = briefMutedLine(briefText::emptySide(m_timeframe), box);
        empty->setObjectName(u"market-brief-empty-"_s + word);
        column->addWidget(empty);
        return box;
    }
    auto *legend = new BriefSourceLegend(u"market-brief-labels-"_s + word, box);
    // The left margin equals the width of the rank column, so the legend lines up with the coin
    // texts.
    legend->setContentsMargins(24, 0, 0, 0);
    column->addWidget(legend);
    // With 8 ranked coins a collapsed side shows 5 and offers the toggle, and an expanded one
    // shows 8. With exactly 5 there is nothing to hide, so no toggle is made.
    const qsizetype shown = expanded ? ranked.size() : std::min<qsizetype>(kCollapsed, ranked.size());
    for (qsizetype i = 0; i < shown; ++i) {
        const RankedCoin &coin = ranked[i];
        if (i > 0)
            column->addWidget(briefDivider(box));
        // A copy for the callbacks, which outlive the ranked list that coin refers to.
        const QString symbol = coin.symbol;
        auto *row = new CoinRow(
            [this, symbol] {
                if (m_onOpenPanel)
                    m_onOpenPanel(u"market_confirmation"_s, symbol);
            },
            box);
        row->setObjectName(u"market-brief-coin-"_s + word + u'-' + symbol);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->setSpacing(0);
        auto *rank = new QLabel(QString::number(i + 1), row);
        rank->setFixedWidth(24);
        rank->setProperty("role", u"muted"_s);
        line->addWidget(rank, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto *nameRow = new QHBoxLayout();
        nameRow->setSpacing(4);
        auto *name = new QLabel(symbol, row);
        name->setTextFormat(Qt::PlainText);
        QFont semi = name->font();
        semi.setWeight(QFont::DemiBold);
        name->setFont(semi);
        nameRow->addWidget(name);
        if (m_kit.openInChartButton) {
            // The kit may lack this hook, or the hook may return null for a coin; the name then
            // stands alone.
            if (QWidget *chart = m_kit.openInChartButton(symbol, m_timeframe, 16)) {
                chart->setParent(row);
                nameRow->addWidget(chart);
            }
        }
        nameRow->addStretch(1);
        texts->addLayout(nameRow);
        // The label shows rich text for the sake of the coloured part, so both phrases are escaped
        // to keep their own characters from being read as markup.
        QString agreement = briefText::agreeOfSix(coin.agreeing).toHtmlEscaped();
        if (coin.opposing > 0)
            agreement += u"<span style=\"color:%1\">%2</span>"_s.arg(kOrange.name(),
                                                                     briefText::against(coin.opposing).toHtmlEscaped());
        auto *agree = new QLabel(agreement, row);
        agree->setObjectName(u"market-brief-coin-agreement:"_s + symbol);
        agree->setTextFormat(Qt::RichText);
        agree->setStyleSheet(u"color: %1;"_s.arg(theme.onSurfaceVariant.name()));
        texts->addWidget(agree);
        texts->addWidget(new BriefSourceBar(u"market-brief-coin-bar:"_s + symbol, coin.row,
                                            [this, symbol](const QString &panel) {
                                                if (m_onOpenPanel)
                                                    m_onOpenPanel(panel, symbol);
                                            },
                                            row));
        line->addLayout(texts, 1);
        column->addWidget(row);
    }
    if (n > kCollapsed) {
        auto *toggle = new QPushButton(expanded ? briefText::showFewer() : briefText::seeAll(n), box);
        toggle->setObjectName(u"market-brief-see-all-"_s + word);
        toggle->setProperty("role", u"text"_s);
        // The side is captured by value because the reference passed to this method ends long
        // before a click.
        connect(toggle, &QPushButton::clicked, this, [this, side] { toggleSideExpanded(side); });
        auto *row = new QHBoxLayout();
        row->addWidget(toggle);
        row->addStretch(1);
        column->addLayout(row);
    }
    return box;
}

} // namespace vantorel
