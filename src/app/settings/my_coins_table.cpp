/*
 * Builds the scrollable coin table as a fresh widget tree on each render: a heading, then a row
 * for each coin, then a stretch. Heading and rows are separate layouts rather than one grid, so
 * their columns depend on shared margins, spacing, stretch factors and fixed widths. Clicks leave
 * through the two callbacks in m_actions; the table stores neither the coins nor the selection, so
 * the caller updates its own state and renders again. Texts and colours are read while the widgets
 * are built, so a change of language or theme shows after the next render.
 */
#include "settings/my_coins_table.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/app_chip.h"
#include "foundation/widgets/check_box.h"
#include "l10n/app_localizations.h"
#include "l10n/column_labels.h"
#include "settings/coin_icons.h"
#include "settings/my_coins_texts.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Columns: check box, symbol, asset class, action.
constexpr int kCheckWidth = 40;
// Used by the heading's last label and by each row's action cell; both must keep the same width
// for the button to sit under its title.
constexpr int kActionWidth = 64;

// The heading and the rows both go through here, because different margins or spacing would shift
// their columns against each other.
void placeColumns(QHBoxLayout *line)
{
    line->setContentsMargins(8, 6, 8, 6);
    line->setSpacing(12);
}

// Plain text is forced because QLabel otherwise detects rich text, and a symbol that looks like
// markup would be rendered instead of shown as it is.
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

// Either callback may be empty; the handlers in makeRow test them before calling. The area stays
// without content until the first render.
MyCoinsTable::MyCoinsTable(Actions actions, QWidget *parent)
    : QScrollArea(parent)
    , m_actions(std::move(actions))
{
    setObjectName(u"my_coins_table"_s);
    // The content follows the width of the viewport, down to the minimum set in render; below that
    // the horizontal bar appears.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

MyCoinsTable::~MyCoinsTable() = default;

// Replaces the whole content. A coin counts as selected when its id is in the selected list; a
// coin without an id is never selected.
void MyCoinsTable::render(const QList<CoinRow> &coins, const QList<qint64> &selected)
{
    auto *content = new QWidget;
    content->setObjectName(u"my_coins_rows"_s);
    content->setMinimumWidth(kMinimumWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeading(content));
    for (const CoinRow &coin : coins)
        column->addWidget(makeRow(coin, coin.id && selected.contains(*coin.id), content));
    // Takes up the spare height, so a short page keeps its rows at the top instead of spreading
    // them.
    column->addStretch(1);
    // The old rows go later: a render can start inside the signal of one of their own controls.
    // Scroll positions stay where the user left them.
    const int vertical = verticalScrollBar()->value();
    // Both offsets are read before the old content is taken out, since the scroll ranges depend on
    // it.
    const int horizontal = horizontalScrollBar()->value();
    // setWidget deletes the widget it replaces at once. Taking the old one out first hands over
    // its ownership, which is what allows the deferred deletion.
    if (QWidget *old = takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    setWidget(content);
    // A scroll bar clamps to its range, so an offset saved from a longer page ends at the last
    // valid position.
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
}

QWidget *MyCoinsTable::makeHeading(QWidget *parent) const
{
    const AppLocalizations &l10n = AppLocalizations::current();
    auto *heading = new QFrame(parent);
    heading->setObjectName(u"my_coins_heading"_s);
    // The palette's Window colour is painted only when the widget fills its own background.
    heading->setAutoFillBackground(true);
    QPalette colours = heading->palette();
    colours.setColor(QPalette::Window, appliedTheme().surfaceContainerHigh);
    heading->setPalette(colours);
    auto *line = new QHBoxLayout(heading);
    placeColumns(line);
    line->addSpacing(kCheckWidth - 12);
    QFont bold = heading->font();
    bold.setBold(true);
    const QString titles[] = {myCoinsText::symbolColumn(l10n), myCoinsText::assetClassColumn(l10n),
                              columnLabel(l10n, u"action"_s)};
    // The first two titles share the spare width equally, as the matching cells in makeRow do; the
    // third has the fixed action width.
    for (int index = 0; index < 3; ++index) {
        QLabel *label = plainLabel(titles[index], heading);
        label->setFont(bold);
        if (index == 2) {
            label->setFixedWidth(kActionWidth);
            label->setAlignment(Qt::AlignCenter);
            line->addWidget(label);
        } else {
            line->addWidget(label, 1);
        }
    }
    return heading;
}

// A coin without an id still gets a row, but its check box and delete button are disabled and
// unconnected, as there is no id to report.
QWidget *MyCoinsTable::makeRow(const CoinRow &coin, bool selected, QWidget *parent) const
{
    const AppLocalizations &l10n = AppLocalizations::current();
    const ThemeTokens &theme = appliedTheme();
    auto *row = new QFrame(parent);
    // Id 42 gives "my_coins_row_42"; without an id, the symbol BTC gives "my_coins_row_BTC".
    row->setObjectName(u"my_coins_row_"_s + (coin.id ? QString::number(*coin.id) : coin.symbol));
    row->setProperty("selected", selected);
    row->setAutoFillBackground(selected);
    if (selected) {
        QPalette colours = row->palette();
        colours.setColor(QPalette::Window, theme.secondaryContainer);
        row->setPalette(colours);
    }
    auto *line = new QHBoxLayout(row);
    placeColumns(line);

    auto *check = new CheckBox(row);
    check->setObjectName(u"my_coins_row_check"_s);
    // Set before the signal is connected, so building a selected row does not report a toggle.
    check->setChecked(selected);
    check->setEnabled(coin.id.has_value());
    // 28 pixels, plus the layout spacing of 12, put the symbol column 40 pixels after the left
    // margin.
    check->setFixedWidth(kCheckWidth - 12);
    if (coin.id) {
        // The handler runs long after this call, so it captures a copy of the id and not the coin
        // reference.
        const qint64 id = *coin.id;
        connect(check, &QCheckBox::toggled, this, [this, id](bool on) {
            if (m_actions.onToggle)
                m_actions.onToggle(id, on);
        });
    }
    line->addWidget(check);

    auto *symbolColumn = new QVBoxLayout;
    symbolColumn->setSpacing(2);
    QLabel *pair = plainLabel(coin.symbol + u"/USDT"_s, row);
    pair->setObjectName(u"my_coins_row_symbol"_s);
    QFont bold = pair->font();
    bold.setBold(true);
    pair->setFont(bold);
    symbolColumn->addWidget(pair);
    if (coin.historyFilling) {
        auto *badge = new AppChip(myCoinsText::fillingHistory(l10n), theme.primary, row);
        badge->setObjectName(u"my-coins-history-filling"_s);
        badge->setChipSize(AppChipSize::Small);
        badge->setTinted(true);
        badge->setToolTip(myCoinsText::fillingHistoryTooltip(l10n));
        symbolColumn->addWidget(badge, 0, Qt::AlignLeft);
    }
    line->addLayout(symbolColumn, 1);

    QLabel *assetClass = plainLabel(assetClassLabel(l10n, coin.assetClass), row);
    assetClass->setObjectName(u"my_coins_row_asset_class"_s);
    line->addWidget(assetClass, 1);

    auto *remove = new QToolButton(row);
    remove->setObjectName(u"my_coins_row_delete"_s);
    remove->setAutoRaise(true);
    // The theme's icon buttons ring their keyboard focus.
    remove->setProperty("role", u"icon"_s);
    remove->setIcon(coinIcon(CoinIcon::Delete, theme.error));
    remove->setIconSize(QSize(20, 20));
    remove->setToolTip(myCoinsText::deleteCoin(l10n));
    remove->setEnabled(coin.id.has_value());
    if (coin.id) {
        const qint64 id = *coin.id;
        connect(remove, &QToolButton::clicked, this, [this, id] {
            if (m_actions.onDelete)
                m_actions.onDelete(id);
        });
    }
    // The cell holds the fixed width, so the button keeps its own size and is centred in the
    // column.
    auto *actionCell = new QWidget(row);
    actionCell->setFixedWidth(kActionWidth);
    auto *actionLine = new QHBoxLayout(actionCell);
    actionLine->setContentsMargins(0, 0, 0, 0);
    actionLine->addWidget(remove, 0, Qt::AlignCenter);
    line->addWidget(actionCell);
    return row;
}

} // namespace vantorel
