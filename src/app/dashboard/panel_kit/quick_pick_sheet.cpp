/*
 * Lets the user pick one option from a searchable list in a dialog at the bottom of the window,
 * with a switch for the linked coin. pick() shows the sheet and waits for it; rebuild() makes the
 * rows from the search text and the controller's state, and choose() is the one way a value
 * leaves. Keys reach moveFocus() through eventFilter() for the child widgets and through
 * keyPressEvent() for the sheet itself. From showEvent() on, the sheet listens to the controller
 * and follows its host window, where place() fits it to its content.
 */
#include "dashboard/panel_kit/quick_pick_sheet.h"

#include <algorithm>
#include <memory>

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "dashboard/panel_kit/coin_picker_link_switch.h"
#include "dashboard/panel_kit/coin_picker_list.h"
#include "dashboard/panel_kit/coin_picker_row_button.h"
#include "dashboard/panel_kit/coin_picker_texts.h"
#include "foundation/widgets/compact_panel_theme.h"
#include "dashboard/panel_kit/dashboard_section_frame.h"
#include "dashboard/selection/linked_coin_controller.h"
#include "foundation/navigation/navigator.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// Above this many options the user is expected to type rather than scroll.
constexpr int kFocusSearchAbove = 8;
constexpr double kMaxHeightShare = 0.8;
constexpr int kMaxWidth = 640;
constexpr int kRowHeight = 40;

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

QLabel *mutedLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", u"muted"_s);
    label->setFont(font);
    label->setContentsMargins(16, 8, 16, 4);
    return label;
}
} // namespace

QuickPickSheet::QuickPickSheet(QuickPickSpec spec, QWidget *parent)
    : QDialog(parent)
    , m_spec(std::move(spec))
{
    setObjectName(u"coin-picker"_s);
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 16, 8, 8);
    layout->setSpacing(8);

    m_search = new QLineEdit(this);
    m_search->setObjectName(u"coin-picker-search"_s);
    m_search->setPlaceholderText(coinPickerSearchHint());
    m_search->addAction(glyphIcon(Glyph::Search, appliedTheme().onSurfaceVariant), QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(false);
    // The filter sees the arrow keys before the line edit does, so Down leads from typing to the
    // first enabled row.
    m_search->installEventFilter(this);
    auto *searchRow = new QHBoxLayout();
    searchRow->setContentsMargins(8, 0, 8, 0);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);

    m_link = new CoinPickerLinkSwitch(this);
    m_link->setObjectName(u"coin-picker-link"_s);
    m_link->installEventFilter(this);
    layout->addWidget(m_link);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setMinimumHeight(kRowHeight); // the scroll bar's own minimum would make short lists float
    m_list = new QWidget();
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_scroll->setWidget(m_list);
    m_list->setAutoFillBackground(false); // setWidget turns it on; the sheet's colour shows through
    layout->addWidget(m_scroll, 1);

    connect(m_search, &QLineEdit::textChanged, this, &QuickPickSheet::rebuild);
    connect(m_search, &QLineEdit::returnPressed, this, &QuickPickSheet::submitSearch);
    connect(m_link, &CoinPickerLinkSwitch::clicked, this, [this](bool on) {
        LinkedCoinController &controller = LinkedCoinController::instance();
        controller.setLinkedCoinEnabled(on, m_spec.value);
        const QSignalBlocker blocker(m_link);
        // The switch shows the state the controller reports afterwards rather than the click, and
        // the blocker keeps this from raising another signal from the switch.
        m_link->setChecked(controller.linkedCoinEnabled());
    });

    // With 9 options the search takes the focus. With 8 the sheet does, so that the arrow keys
    // arrive in keyPressEvent().
    if (m_spec.options.size() > kFocusSearchAbove)
        m_search->setFocus();
    else
        setFocus();
    rebuild();
}

QuickPickSheet::~QuickPickSheet() = default;

QCoro::Task<std::optional<QString>> QuickPickSheet::pick(QuickPickSpec spec)
{
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return std::nullopt;
    // Shared between the slot and this coroutine, so the value can be read even if the sheet is
    // gone by then.
    auto chosen = std::make_shared<std::optional<QString>>();
    auto *sheet = new QuickPickSheet(std::move(spec));
    connect(sheet, &QuickPickSheet::valueChosen, sheet, [chosen](const QString &value) { *chosen = value; });
    auto showing = navigator->showSheet(sheet);
    const int code = co_await std::move(showing);
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return *chosen;
}

void QuickPickSheet::rebuild()
{
    // The rows are deleted and made anew, so the focused one is remembered by its key. If the new
    // list has no row of that key, no row is given the focus.
    QString focusedKey;
    for (const CoinPickerRowButton *row : std::as_const(m_rows)) {
        if (row->hasFocus())
            focusedKey = row->objectName();
    }
    m_rows.clear();
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }

    const LinkedCoinController &controller = LinkedCoinController::instance();
    {
        const QSignalBlocker blocker(m_link);
        m_link->setChecked(controller.linkedCoinEnabled());
    }
    const QFont headerFont = panelFont(font(), panelTextStyleFor(this, PanelTextRole::MediumLabel));
    const CoinPickerList list = coinPickerList(m_spec, m_search->text(), controller.recentSymbols());
    for (const CoinPickerRow &row : list.rows) {
        switch (row.kind) {
        case CoinPickerRowKind::RecentHeader:
            addToList(mutedLabel(coinPickerRecentTitle(), headerFont, m_list));
            break;
        case CoinPickerRowKind::AllHeader:
            addToList(mutedLabel(coinPickerAllTitle(), headerFont, m_list));
            break;
        case CoinPickerRowKind::NoMatch:
            addToList(mutedLabel(coinPickerNoMatchText(), font(), m_list));
            break;
        case CoinPickerRowKind::Option: {
            auto *button = new CoinPickerRowButton(row.option.label, row.checked, m_list);
            button->setObjectName(row.key());
            button->setEnabled(row.option.enabled);
            button->installEventFilter(this);
            // Copied, because the row belongs to a list that ends with this function while the
            // click comes later.
            const QString value = row.option.value;
            connect(button, &CoinPickerRowButton::clicked, this, [this, value] { choose(value); });
            addToList(button);
            m_rows.append(button);
            if (button->objectName() == focusedKey)
                button->setFocus();
            break;
        }
        }
    }
    m_listLayout->addStretch(1); // rows keep their height when the sheet is taller than the list
    if (isVisible())
        place();
}

void QuickPickSheet::addToList(QWidget *widget)
{
    m_listLayout->addWidget(widget);
    // Shown now rather than by the layout's deferred show, so the height counts it at once.
    widget->show();
}

void QuickPickSheet::choose(const QString &value)
{
    // The first choice wins: a second click or Enter before the sheet has closed emits nothing
    // more.
    if (m_chosen)
        return;
    m_chosen = value;
    // Emitted before accept(), so pick() has the value stored when the accepted result wakes it.
    Q_EMIT valueChosen(value);
    accept();
}

void QuickPickSheet::submitSearch()
{
    const LinkedCoinController &controller = LinkedCoinController::instance();
    // Built from the same inputs as the rows in rebuild(). When the list offers no value to
    // submit, Enter chooses nothing.
    const CoinPickerList list = coinPickerList(m_spec, m_search->text(), controller.recentSymbols());
    if (list.submitValue)
        choose(*list.submitValue);
}

void QuickPickSheet::moveFocus(QWidget *from, int step)
{
    QList<CoinPickerRowButton *> enabled;
    for (CoinPickerRowButton *row : std::as_const(m_rows)) {
        if (row->isEnabled())
            enabled.append(row);
    }
    // The search field, the link switch and the sheet itself are not in the list and give -1: Down
    // then goes to the first enabled row, and Up does nothing.
    const qsizetype at = enabled.indexOf(from);
    QWidget *next = nullptr;
    if (at < 0)
        next = step > 0 && !enabled.isEmpty() ? enabled.constFirst() : nullptr;
    else if (at + step >= 0 && at + step < enabled.size())
        next = enabled.at(at + step);
    else if (at + step < 0)
        next = m_search; // up from the first row goes back to typing
    // With three enabled rows, Down from index 2 asks for 3, finds nothing and leaves the focus
    // where it is.
    if (!next)
        return;
    next->setFocus(Qt::TabFocusReason);
    if (next != m_search)
        m_scroll->ensureWidgetVisible(next);
}

bool QuickPickSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            moveFocus(widget, key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
        auto *row = qobject_cast<CoinPickerRowButton *>(watched);
        if (row && isEnter(key)) {
            if (row->isEnabled())
                row->click();
            // Enter is consumed even on a disabled row, so the dialog does not take it for its
            // default button.
            return true;
        }
    }
    if (watched == m_host && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        place();
    return QDialog::eventFilter(watched, event);
}

// Runs when the sheet itself has the focus, as with short lists. Other keys go to QDialog, where
// Escape rejects the sheet.
void QuickPickSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        moveFocus(this, event->key() == Qt::Key_Down ? 1 : -1);
        return;
    }
    QDialog::keyPressEvent(event);
}

void QuickPickSheet::showEvent(QShowEvent *event)
{
    // The parent may have changed since the last show, so the filter moves from the old window to
    // the new one. Without a parent there is no host and place() does nothing.
    QWidget *host = parentWidget() ? parentWidget()->window() : nullptr;
    if (host != m_host) {
        if (m_host)
            m_host->removeEventFilter(this);
        m_host = host;
        if (m_host)
            m_host->installEventFilter(this);
    }
    if (!m_listening)
        m_listening = connect(&LinkedCoinController::instance(), &LinkedCoinController::changed, this,
                              &QuickPickSheet::rebuild);
    // Changes of the linked coin while the sheet was hidden went unheard, so the rows are made
    // again.
    rebuild();
    place();
    QDialog::showEvent(event);
}

void QuickPickSheet::hideEvent(QHideEvent *event)
{
    disconnect(m_listening);
    m_listening = {};
    QDialog::hideEvent(event);
}

int QuickPickSheet::wantedHeight() const
{
    // The list's own height stands in for the scroll area's, so the sheet follows its content.
    layout()->invalidate();
    // With a layout hint of 250, of which 100 is the scroll area's, and a list of 360, the sheet
    // wants 510.
    return layout()->sizeHint().height() - m_scroll->sizeHint().height() + m_list->sizeHint().height();
}

void QuickPickSheet::place()
{
    if (!m_host)
        return;
    // In a host of 1000 by 800 the width is 640 with 180 free on each side, and the height limit
    // is 640. A wanted height of 510 is granted and starts 290 below the host's top, which puts
    // the sheet on its bottom edge.
    const QRect area = m_host->geometry();
    const int width = std::min(area.width(), kMaxWidth);
    const int limit = int(area.height() * kMaxHeightShare);
    const int height = std::min(wantedHeight(), limit);
    // Set first, because setGeometry() keeps to the maximum height in force.
    setMaximumHeight(limit);
    setGeometry(area.x() + (area.width() - width) / 2, area.y() + area.height() - height, width, height);
}

} // namespace vantorel
