/*
 * Draws the state's confluence rows on two stacked pages: an empty text, or a title, a chip row
 * and a list with an empty page of its own. The constructor builds the widgets once; after that
 * chip choices, setDirection() and outside calls meet in render(), which compares the inputs with
 * those last drawn and lets rebuild() run only on a difference. The state is shared and held
 * weakly, so it may end before the view does.
 */
#include "panels/scanner/intelligence/confluence/confluence_view.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "foundation/values/layout_scale.h"
#include "foundation/widgets/compact_panel_theme.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/window_size_watch.h"
#include "panels/scanner/intelligence/confluence/confluence_chip_bar.h"
#include "panels/scanner/intelligence/confluence/confluence_model.h"
#include "panels/scanner/intelligence/confluence/confluence_symbol_list.h"
#include "panels/scanner/intelligence/confluence/confluence_texts.h"
#include "panels/scanner/intelligence/intelligence_actions.h"
#include "panels/scanner/intelligence/intelligence_texts.h"
#include "panels/scanner/intelligence/scanner_intelligence_state.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
QLabel *emptyText(const QString &key)
{
    auto *label = new QLabel(confluenceText::noRecentData());
    label->setObjectName(key);
    // Plain text keeps markup characters literal instead of letting QLabel detect rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setProperty("role", u"muted"_s);
    return label;
}
} // namespace

ConfluenceView::ConfluenceView(ScannerIntelligenceState &state, QString direction,
                               std::function<void(const QString &)> onDirectionChanged, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_direction(std::move(direction))
    , m_onDirectionChanged(std::move(onDirectionChanged))
{
    setObjectName(u"scanner-confluence"_s);
    m_pages = new QStackedLayout(this);
    m_empty = emptyText(u"scanner-confluence-empty"_s);
    m_pages->addWidget(m_empty);

    auto *content = new QWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title = new QLabel();
    m_title->setObjectName(u"scanner-confluence-title"_s);
    m_title->setTextFormat(Qt::PlainText);
    const bool compact = isCompactLayout(windowLayoutSize(this));
    m_title->setFont(panelFont(font(), buildCompactPanelTheme(appliedTheme(), compact).style(PanelTextRole::SmallTitle)));
    column->addWidget(m_title);
    column->addSpacing(6);

    m_chips = new ConfluenceChipBar(m_direction);
    m_chips->setOnChosen([this](const QString &value) {
        // Choosing the chip already in force neither calls the owner nor redraws. Otherwise the
        // new value is stored before the callback, so an owner that reads direction() there gets
        // the new choice.
        if (value == m_direction)
            return;
        m_direction = value;
        if (m_onDirectionChanged)
            m_onDirectionChanged(value);
        render();
    });
    m_chipArea = new QScrollArea();
    m_chipArea->setObjectName(u"scanner-confluence-filter-scroll"_s);
    m_chipArea->setFrameShape(QFrame::NoFrame);
    m_chipArea->setWidget(m_chips);
    // The chip bar keeps its own width and scrolls sideways; a resizable one would be fitted to
    // the viewport.
    m_chipArea->setWidgetResizable(false);
    m_chipArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_chipArea->setFixedHeight(ConfluenceChipBar::kRowHeight);
    m_chipArea->setAutoFillBackground(false);
    m_chipArea->viewport()->setAutoFillBackground(false);
    column->addWidget(m_chipArea);
    column->addSpacing(8);

    auto *listBox = new QWidget();
    m_listPages = new QStackedLayout(listBox);
    m_list = new ConfluenceSymbolList();
    m_list->setOnTap([this](const ConfluenceCard &card) {
        QPointer<ScannerIntelligenceState> state = m_state;
        if (!state)
            return;
        const std::optional<QString> timeframe = card.timeframe;
        // The timeframe goes into the state before the open call, so the replay is not opened with
        // the previous timeframe still set.
        state->update([timeframe](ScannerIntelligenceFields &fields) { fields.timeframe = timeframe; });
        openSymbolInReplay(*state, card.symbol);
    });
    m_listPages->addWidget(m_list);
    m_listEmpty = emptyText(u"scanner-confluence-list-empty"_s);
    m_listPages->addWidget(m_listEmpty);
    column->addWidget(listBox, 1);
    m_pages->addWidget(content);
    render();
}

void ConfluenceView::setDirection(const QString &direction)
{
    // The owner is not called back here, since the change comes from outside; the callback serves
    // chip choices only.
    m_direction = direction;
    m_chips->setSelected(direction);
    render();
}

void ConfluenceView::render()
{
    // Once the state is gone the last drawn content stays. rebuild() dereferences the state
    // without a check of its own, so it has to be reached through here.
    if (!m_state)
        return;
    const ScannerIntelligenceFields &fields = m_state->fields();
    const QJsonValue rows = fields.data ? fields.data->value(u"confluence") : QJsonValue();
    // QJsonValue compares by content, so a refresh that brings equal rows keeps the list as it is.
    // m_built forces the first pass, because the initial null rows could otherwise match a state
    // without data. Any further input that rebuild() reads must join this test, or its changes
    // would not show.
    if (m_built && rows == m_rows && fields.rotationSymbolFilter == m_filter && fields.symbol == m_symbol
        && m_direction == m_builtDirection)
        return;
    m_rows = rows;
    m_filter = fields.rotationSymbolFilter;
    m_symbol = fields.symbol;
    m_builtDirection = m_direction;
    m_built = true;
    rebuild();
}

void ConfluenceView::rebuild()
{
    const ScannerIntelligenceFields &fields = m_state->fields();
    const QList<QJsonObject> rows = confluenceRows(fields.data, m_filter);
    if (rows.isEmpty()) {
        // The list is emptied although its page is hidden, so cards of the earlier rows do not
        // linger behind the empty text.
        m_list->setGroups({}, false);
        m_pages->setCurrentWidget(m_empty);
        return;
    }
    const bool all = m_filter == u"ALL";
    // The filter itself is the first word unless it is "ALL": "ETH" gives "ETH Multi-timeframe
    // confluence" in English.
    m_title->setText((all ? intelligenceText::all() : m_filter) + u' ' + confluenceText::titleSuffix());
    m_chips->setSelected(m_direction);
    QList<ConfluenceGroup> groups = confluenceGroups(rows, m_direction, m_symbol);
    // Read before the groups are moved into the list, as a moved-from list no longer tells whether
    // there were any.
    const bool none = groups.isEmpty();
    m_list->setGroups(std::move(groups), all);
    m_listPages->setCurrentWidget(none ? static_cast<QWidget *>(m_listEmpty) : m_list);
    // Index 1 is the content page, added after the empty text in the constructor; another page put
    // before it would shift this number.
    m_pages->setCurrentIndex(1);
}

bool ConfluenceView::showsOnlyEmpty() const
{
    return m_pages->currentWidget() == m_empty;
}

bool ConfluenceView::listShowsEmpty() const
{
    // Both stacks count: the inner one may still have its empty page current while the outer one
    // hides it.
    return !showsOnlyEmpty() && m_listPages->currentWidget() == m_listEmpty;
}

// Chips are asked before cards, so a key known to both gives the chip. Chips can be found even
// when the list shows its empty text, since they share the page with it.
std::optional<QRect> ConfluenceView::cardRect(const QString &key) const
{
    if (showsOnlyEmpty())
        return std::nullopt;
    if (const std::optional<QRectF> chip = m_chips->keyRect(key)) {
        // Rounds outwards to whole pixels so nothing is cut off: x 10.4 with width 20.2 ends at
        // 30.6 and becomes x 10 with width 21.
        const QRect aligned = chip->toAlignedRect();
        return QRect(m_chips->mapTo(this, aligned.topLeft()), aligned.size());
    }
    if (listShowsEmpty())
        return std::nullopt;
    if (const std::optional<QRectF> card = m_list->keyRect(key)) {
        const QRect aligned = card->toAlignedRect();
        // The list's rectangles are mapped from its viewport, the chips' from the bar widget
        // itself; swapping the origins would shift the result.
        return QRect(m_list->viewport()->mapTo(this, aligned.topLeft()), aligned.size());
    }
    return std::nullopt;
}

} // namespace vantorel
