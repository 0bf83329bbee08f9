/*
 * Rebuilds the whole card on each setInputs(): a heading with the count, a window picker, then the
 * rows or a line saying there are none. The card neither loads nor filters anything. A chosen
 * window or a click on the arrow only goes out through the callbacks, and the picker's label
 * follows once setInputs() brings the new window back.
 */
#include "alerts/brief/recent_alerts_card.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "alerts/alert_list_row.h"
#include "alerts/brief/brief_texts.h"
#include "foundation/settings/theme_apply.h"
#include "foundation/settings/theme_tokens.h"
#include "foundation/widgets/enter_tool_button.h"
#include "foundation/widgets/glyph_icon.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
// In minutes: half an hour, 6 hours and 24 hours. The order is also the order of the menu entries,
// and render() uses a position here as an index into the menu. 30 has to stay in the list because
// pickerValue() falls back to it.
constexpr int kWindows[] = {30, 360, 1440};
} // namespace

// Either callback may be empty, since both are tested at the click. The body stays unbuilt until
// the first setInputs().
RecentAlertsCard::RecentAlertsCard(std::function<void(int)> onWindowChosen, std::function<void()> onViewAll,
                                   QWidget *parent)
    : BriefCard(u"market-brief-alerts"_s, parent)
    , m_onWindowChosen(std::move(onWindowChosen))
    , m_onViewAll(std::move(onViewAll))
{
}

// The result is one of kWindows whatever comes in: 360 stays 360 and 60 becomes 30. render()
// relies on that when it looks up the menu entry.
int RecentAlertsCard::pickerValue(int windowMinutes)
{
    for (int window : kWindows) {
        if (window == windowMinutes)
            return window;
    }
    return 30;
}

// Inputs are not compared with the earlier ones, so equal ones also cause a rebuild.
void RecentAlertsCard::setInputs(const QList<QJsonObject> &items, int windowMinutes)
{
    m_items = items;
    m_windowMinutes = windowMinutes;
    render();
}

void RecentAlertsCard::render()
{
    const ThemeTokens &theme = appliedTheme();
    QVBoxLayout *column = resetBody();
    // The widgets below take this body as their parent, so Qt deletes them together with it.
    QWidget *body = column->parentWidget();

    auto *heading = new QHBoxLayout();
    heading->setSpacing(0);
    auto *bell = new QLabel(body);
    bell->setPixmap(glyphIcon(Glyph::NotificationsActive, theme.onSurface).pixmap(20, 20));
    heading->addWidget(bell);
    heading->addSpacing(8);
    auto *title = new QLabel(briefText::recentAlerts(), body);
    title->setProperty("role", u"title"_s);
    title->setTextFormat(Qt::PlainText);
    heading->addWidget(title);
    heading->addSpacing(6);
    // Counts every item handed in, not just the rows shown: 12 items read 12 above five rows.
    auto *count = new QLabel(QString::number(m_items.size()), body);
    count->setObjectName(u"market-brief-alerts-count"_s);
    count->setProperty("role", u"muted"_s);
    heading->addWidget(count);
    heading->addStretch(1);
    auto *viewAll = new EnterToolButton(body);
    viewAll->setObjectName(u"market-brief-alerts-view-all"_s);
    viewAll->setProperty("role", u"icon"_s);
    viewAll->setText(u"→"_s);
    viewAll->setToolTip(briefText::viewAllAlerts());
    viewAll->setAccessibleName(briefText::viewAllAlerts());
    connect(viewAll, &QToolButton::clicked, this, [this] {
        if (m_onViewAll)
            m_onViewAll();
    });
    heading->addWidget(viewAll);
    column->addLayout(heading);

    auto *picker = new QToolButton(body);
    picker->setObjectName(u"market-brief-alerts-window"_s);
    picker->setToolTip(briefText::alertHistory());
    picker->setAccessibleName(briefText::alertHistory());
    picker->setText(briefText::alertWindowLabel(m_windowMinutes) + u" ▾"_s);
    // The button has no action of its own, so a press opens the menu at once. The label carries
    // its own arrow, which is why the style below hides the built-in indicator.
    picker->setPopupMode(QToolButton::InstantPopup);
    picker->setStyleSheet(u"QToolButton { border: none; border-bottom: 1px solid %1; padding: 2px 2px; }"
                          u"QToolButton::menu-indicator { image: none; }"_s.arg(theme.outlineVariant.name()));
    // setMenu() does not take ownership, so the menu needs the picker as its parent to be deleted
    // with it.
    auto *menu = new QMenu(picker);
    menu->setObjectName(u"market-brief-alerts-window-menu"_s);
    for (int window : kWindows) {
        QAction *entry = menu->addAction(briefText::alertWindowLabel(window));
        entry->setObjectName(u"market-brief-alerts-window:"_s + QString::number(window));
        entry->setCheckable(true);
        // Compares with the real window, so a value outside the list, such as 60, ticks nothing
        // even though the menu then opens on 30.
        entry->setChecked(window == m_windowMinutes);
        // The window is captured by value because the loop variable is gone by the time an entry
        // is chosen.
        connect(entry, &QAction::triggered, this, [this, window] {
            if (m_onWindowChosen)
                m_onWindowChosen(window);
        });
    }
    // Turns the window into its position: 360 is at 1, so the second entry becomes active. The
    // search cannot miss, as pickerValue() returns a member of kWindows; a miss would make at()
    // run past the last action.
    menu->setActiveAction(menu->actions().at(int(std::find(std::begin(kWindows), std::end(kWindows),
                                                            pickerValue(m_windowMinutes))
                                                  - std::begin(kWindows))));
    menu->setStyleSheet(u"QMenu::item { min-height: 36px; padding: 6px 24px; }"_s);
    picker->setMenu(menu);
    auto *pickerRow = new QHBoxLayout();
    pickerRow->setContentsMargins(0, 0, 12, 0);
    pickerRow->addStretch(1);
    pickerRow->addWidget(picker);
    column->addLayout(pickerRow);
    column->addSpacing(4);

    // The picker is already in place above, so another window can still be chosen from an empty
    // card.
    if (m_items.isEmpty()) {
        column->addSpacing(24);
        auto *empty = briefMutedLine(briefText::noRecentAlerts(), body);
        empty->setObjectName(u"market-brief-alerts-empty"_s);
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty);
        column->addSpacing(24);
        return;
    }
    // Takes the first kShown items as they come and sorts nothing, so the caller has to pass the
    // newest first.
    for (qsizetype i = 0; i < std::min<qsizetype>(kShown, m_items.size()); ++i) {
        if (i > 0) {
            column->addSpacing(8);
            column->addWidget(briefDivider(body));
            column->addSpacing(8);
        }
        auto *row = new AlertListRow(m_items[i], false, body);
        row->setContentsMargins(0, 0, 12, 0);
        column->addWidget(row);
    }
}

} // namespace vantorel
