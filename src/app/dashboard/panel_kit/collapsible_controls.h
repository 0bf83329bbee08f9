#pragma once

#include <functional>
#include <limits>

#include <optional>

#include <QCoroTask>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include "dashboard/panel_kit/controls_sheet_values.h"
#include "dashboard/selection/linked_coin_follower.h"
#include "dashboard/selection/quick_pick.h"

class QVBoxLayout;

namespace vantorel {

class CollapsedControlsBar;
class ControlsSheet;

// The first quick pick that follows the linked coin, or none.
std::optional<QuickPickSpec> firstLinkedQuickPick(const QList<QuickPickSpec> &quickPicks);

// A panel's filter area. From the breakpoint of its own width up the full controls stand inline;
// narrower they collapse into one bar (the quick-pick chips with a tune button, or the title and
// a summary of the filters), and the full controls open in a bottom sheet that follows the
// panel's controls while it is open.
class CollapsibleControls final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollapsibleControls)
public:
    static constexpr double kDefaultBreakpoint = 600;
    static constexpr double kNeverInline = std::numeric_limits<double>::infinity();

    explicit CollapsibleControls(QWidget *parent = nullptr);
    ~CollapsibleControls() override;

    // A panel's rebuild hands over its new controls and summary; an open sheet takes them after
    // the current frame.
    void setContent(ControlsContentBuilder content);
    void setSummary(const QString &summary);
    void setTitle(const QString &title);
    // The panel's quick picks: one chip each on the collapsed bar, and the first coin choice
    // keeps following the linked coin while its chip is collapsed or hidden.
    void setQuickPicks(QList<QuickPickSpec> quickPicks);
    // Chips made by the panel itself, in place of the quick picks' own; taken over.
    void setQuickPickChips(QList<QWidget *> chips);
    void setTrailing(QWidget *trailing);
    // When given, opening runs it instead of the sheet.
    void setInlineOpenAction(std::function<void()> action);
    // The open control's key; empty gives the default.
    void setKey(const QString &key);
    void setBreakpoint(double width);
    void setOuterSpacing(QMargins spacing);

    bool isCollapsed() const { return m_collapsed; }
    QString summary() const { return m_summary; }
    // The controls as built inline, null while collapsed.
    QWidget *inlineContent() const { return m_inline; }
    // The open control of the collapsed bar, null while inline.
    QAbstractButton *openControl() const;
    CollapsedControlsBar *collapsedBar() const { return m_bar; }

    // Completes when the sheet closes (at once for an inline open action).
    QCoro::Task<> openControls();
    // What the open sheet shows; null while none is open.
    ControlsSheetValues *sheetValues() const { return m_values; }
    ControlsSheet *sheet() const { return m_sheet; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyWidth(int width);
    void rebuildBar();
    void rebuildInline();
    void scheduleSheetUpdate();
    void updateSheet();
    void releaseValues();
    QString effectiveKey() const;
    std::optional<LinkedSelectorDescription> describeLinkedPick() const;

    QVBoxLayout *m_layout;
    ControlsContentBuilder m_content;
    QString m_summary;
    QString m_title;
    QList<QPointer<QWidget>> m_chips;
    QList<QuickPickSpec> m_quickPicks;
    LinkedCoinFollower *m_follower = nullptr;
    QPointer<QWidget> m_trailing;
    std::function<void()> m_inlineOpen;
    QString m_key;
    double m_breakpoint = kDefaultBreakpoint;
    QMargins m_outerSpacing;
    bool m_collapsed = false;
    bool m_shaped = false;
    bool m_contentChanged = false;
    bool m_sheetUpdatePending = false;

    QPointer<QWidget> m_inline;
    QPointer<CollapsedControlsBar> m_bar;
    QPointer<ControlsSheetValues> m_values;
    QPointer<ControlsSheet> m_sheet;
};

} // namespace vantorel
