/*
 * Shows a panel's controls inline when there is width for them, and otherwise a bar that opens
 * them in a sheet. Setters store their value and then rebuild the part that shows it; resizing
 * goes through applyWidth, which switches between the two forms. Both forms get their controls
 * from the same content builder. An open sheet is fed through m_values, and deleting that object
 * is how this widget lets go of the sheet.
 */
#include "dashboard/panel_kit/collapsible_controls.h"

#include <QGuiApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "dashboard/panel_kit/collapsed_controls_bar.h"
#include "dashboard/panel_kit/content_swap.h"
#include "dashboard/panel_kit/controls_sheet.h"
#include "dashboard/panel_kit/dashboard_section_frame.h"
#include "dashboard/panel_kit/quick_pick_chip.h"
#include "foundation/navigation/after_frame.h"
#include "foundation/navigation/navigator.h"
#include "foundation/widgets/focus_keeper.h"
#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

namespace vantorel {

CollapsibleControls::CollapsibleControls(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_title(AppLocalizations::current().pick(u"Filter and sort", u"Tapis dan isih", u"筛选与排序", u"篩選與排序"))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The width decides what is shown, so what is shown must not hold the width up.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The bar is built first, so that applyWidth has one to show or hide.
    rebuildBar();
    applyWidth(width());
}

CollapsibleControls::~CollapsibleControls()
{
    // An open sheet closes once its values are gone.
    releaseValues();
}

void CollapsibleControls::setContent(ControlsContentBuilder content)
{
    m_content = std::move(content);
    // Remembered for an open sheet, so that a mere change of summary does not build its controls
    // again.
    m_contentChanged = true;
    rebuildInline();
    scheduleSheetUpdate();
}

void CollapsibleControls::setSummary(const QString &summary)
{
    m_summary = summary;
    if (m_bar)
        m_bar->setSummary(summary);
    scheduleSheetUpdate();
}

void CollapsibleControls::setTitle(const QString &title)
{
    m_title = title;
    rebuildBar();
}

std::optional<QuickPickSpec> firstLinkedQuickPick(const QList<QuickPickSpec> &quickPicks)
{
    for (const QuickPickSpec &spec : quickPicks) {
        if (spec.followsLinkedCoin)
            return spec;
    }
    return std::nullopt;
}

void CollapsibleControls::setQuickPicks(QList<QuickPickSpec> quickPicks)
{
    // The same picks again (a panel's redraw): the chips stay and take the new values.
    bool same = quickPicks.size() == m_chips.size();
    for (qsizetype i = 0; same && i < quickPicks.size(); ++i) {
        const auto *chip = qobject_cast<QuickPickChip *>(m_chips.at(i).data());
        // Chips are matched by position as well as id, so picks in a new order get new chips. A
        // chip that is gone or of another type also ends the match.
        same = chip && chip->spec().id == quickPicks.at(i).id;
    }
    // Stored before the follower is told, since describeLinkedPick reads this list.
    m_quickPicks = quickPicks;
    if (same) {
        for (qsizetype i = 0; i < quickPicks.size(); ++i)
            static_cast<QuickPickChip *>(m_chips.at(i).data())->setSpec(quickPicks.at(i));
    } else {
        QList<QWidget *> chips;
        // The new chips have no parent until rebuildBar gives them one.
        for (const QuickPickSpec &spec : std::as_const(quickPicks))
            chips.append(new QuickPickChip(spec));
        setQuickPickChips(chips);
    }
    // Made on first need and kept from then on, even if later picks include no linked one.
    if (!m_follower && firstLinkedQuickPick(m_quickPicks))
        m_follower = new LinkedCoinFollower(this, [this] { return describeLinkedPick(); }, this);
    if (m_follower)
        m_follower->inputsChanged();
}

std::optional<LinkedSelectorDescription> CollapsibleControls::describeLinkedPick() const
{
    // Without a linked pick the follower has nothing to do.
    const std::optional<QuickPickSpec> spec = firstLinkedQuickPick(m_quickPicks);
    if (!spec)
        return std::nullopt;
    LinkedSelectorDescription description{.value = spec->value, .choose = spec->onChanged};
    for (const QuickPickOption &option : spec->options)
        description.options.append({option.value, option.enabled});
    return description;
}

void CollapsibleControls::setQuickPickChips(QList<QWidget *> chips)
{
    for (const QPointer<QWidget> &old : std::as_const(m_chips)) {
        // A chip handed in again is kept. The pointers are guarded, as a chip may have been
        // deleted elsewhere, and deletion waits because the call may come from the chip's own
        // signal.
        if (old && !chips.contains(old.data()))
            old->deleteLater();
    }
    m_chips.clear();
    for (QWidget *chip : chips)
        m_chips.append(chip);
    rebuildBar();
}

void CollapsibleControls::setTrailing(QWidget *trailing)
{
    if (m_trailing && m_trailing != trailing)
        m_trailing->deleteLater();
    m_trailing = trailing;
    rebuildBar();
}

void CollapsibleControls::setInlineOpenAction(std::function<void()> action)
{
    // Nothing to redraw: the action is looked up when the controls are opened.
    m_inlineOpen = std::move(action);
}

void CollapsibleControls::setKey(const QString &key)
{
    m_key = key;
    rebuildBar();
}

void CollapsibleControls::setBreakpoint(double width)
{
    m_breakpoint = width;
    applyWidth(this->width());
}

void CollapsibleControls::setOuterSpacing(QMargins spacing)
{
    m_outerSpacing = spacing;
    rebuildBar();
}

QString CollapsibleControls::effectiveKey() const
{
    return m_key.isEmpty() ? u"mobile-widget-controls-toggle"_s : m_key;
}

QAbstractButton *CollapsibleControls::openControl() const
{
    // While the controls are inline there is nothing to open, so callers have to expect null.
    return m_collapsed && m_bar ? m_bar->openControl() : nullptr;
}

void CollapsibleControls::applyWidth(int width)
{
    // An infinite breakpoint compares above every width: always collapsed.
    const bool collapsed = double(width) < m_breakpoint;
    // Most resizes stay on one side of the breakpoint and must not rebuild the controls. The first
    // call goes on regardless, as nothing has been shaped yet.
    if (m_shaped && collapsed == m_collapsed)
        return;
    m_shaped = true;
    // Has to be set before rebuildInline, which does nothing while collapsed.
    m_collapsed = collapsed;
    if (m_bar)
        m_bar->setVisible(collapsed);
    if (collapsed)
        swapContent(m_layout, m_inline, nullptr);
    else
        rebuildInline();
    updateGeometry();
}

void CollapsibleControls::rebuildInline()
{
    // While collapsed the builder is not run; expanding runs it with the latest content.
    if (m_collapsed || !m_shaped)
        return;
    // Often rebuilt from a key pressed in the controls: the focus stays in them.
    FocusKeeper keeper(this);
    keeper.setFallback([this] { return FocusKeeper::firstControl(this); });
    QWidget *next = m_content ? m_content() : nullptr;
    if (next)
        next->setParent(this);
    swapContent(m_layout, m_inline, next);
    keeper.restore();
}

void CollapsibleControls::rebuildBar()
{
    // Often rebuilt from a key pressed in the controls: the focus stays in them.
    FocusKeeper keeper(this);
    keeper.setFallback([this] { return FocusKeeper::firstControl(this); });
    // The chips and the trailing element outlive the bar that shows them.
    QList<QWidget *> chips;
    for (const QPointer<QWidget> &chip : std::as_const(m_chips)) {
        if (chip) {
            // The chips still belong to the old bar and would be deleted along with it, so they
            // move to this widget first.
            chip->hide();
            chip->setParent(this);
            chips.append(chip);
        }
    }
    if (m_trailing) {
        m_trailing->hide();
        m_trailing->setParent(this);
    }
    if (m_bar) {
        // Later, since a chip's tap may have led here; out of the tree at once for look-ups by key.
        m_layout->removeWidget(m_bar);
        m_bar->hide();
        m_bar->setParent(nullptr);
        m_bar->deleteLater();
    }
    m_bar = new CollapsedControlsBar(effectiveKey(), m_title, m_summary, chips, m_trailing, m_outerSpacing, this);
    // They were hidden explicitly above, and a layout does not show such widgets by itself.
    for (QWidget *chip : std::as_const(chips))
        chip->show();
    if (m_trailing)
        m_trailing->show();
    // Index 0 keeps the bar ahead of the inline content.
    m_layout->insertWidget(0, m_bar);
    m_bar->setVisible(m_collapsed);
    connect(m_bar, &CollapsedControlsBar::opened, this, [this] { openControls(); });
    updateGeometry();
    keeper.restore();
}

void CollapsibleControls::scheduleSheetUpdate()
{
    // Without values there is no sheet to update. The pending flag folds several setters in one
    // frame into a single update.
    if (!m_values || m_sheetUpdatePending)
        return;
    // Never while the panel is still building: after the frame, the sheet takes the result.
    m_sheetUpdatePending = true;
    runAfterFrame(this, [this] {
        // Cleared before the update, so a change made during it can schedule the next one.
        m_sheetUpdatePending = false;
        updateSheet();
    });
}

void CollapsibleControls::updateSheet()
{
    // The values may have been released while the update waited. A hidden panel leaves
    // m_contentChanged set, so the content is still passed on at a later update.
    if (!m_values || !isVisible())
        return;
    if (std::exchange(m_contentChanged, false))
        m_values->setContent(m_content);
    m_values->setSummary(m_summary);
}

void CollapsibleControls::releaseValues()
{
    // The pointer may be null already, which delete allows.
    delete m_values.data();
    m_values = nullptr;
}

QCoro::Task<> CollapsibleControls::openControls()
{
    // This is a coroutine, and the panel can be destroyed while it waits for the sheet.
    QPointer self(this);
    if (m_inlineOpen) {
        const auto action = m_inlineOpen; // the action may replace it
        action();
        co_return;
    }
    // A second tap brings the open sheet forward instead of stacking another.
    if (m_sheet) {
        m_sheet->raise();
        m_sheet->activateWindow();
        co_return;
    }
    Navigator *navigator = Navigator::current();
    if (!navigator)
        co_return;
    // Values left from an earlier opening go first. The new ones start with the current content,
    // so no change is outstanding.
    releaseValues();
    m_contentChanged = false;
    const QPointer<ControlsSheetValues> values = new ControlsSheetValues(m_content, m_summary, this);
    m_values = values;
    auto *sheet = new ControlsSheet(m_title, values);
    // The controls leave the panel's frame: its theme goes along with them.
    if (const CompactPanelTheme *theme = DashboardSectionFrame::themeAround(this))
        sheet->setPanelStyleSheet(compactPanelStyleSheet(*theme, QGuiApplication::font()));
    m_sheet = sheet;
    auto showing = navigator->showSheet(sheet);
    co_await std::move(showing);
    // The panel is gone, so from here on no member may be touched.
    if (!self)
        co_return;
    // A later opening may have put its own values in place during the wait; those must not be
    // deleted here.
    if (values && m_values == values)
        releaseValues();
}

QSize CollapsibleControls::minimumSizeHint() const
{
    // The width comes from the bar even while the controls are inline, so wide controls cannot
    // keep the panel from shrinking below the breakpoint.
    const int width = m_bar ? m_bar->minimumSizeHint().width() : 0;
    return {width, m_layout->minimumSize().height()};
}

void CollapsibleControls::resizeEvent(QResizeEvent *event)
{
    // Shapes the content from the new width straight away, before the base class handles the
    // event.
    applyWidth(event->size().width());
    QWidget::resizeEvent(event);
}

} // namespace vantorel
