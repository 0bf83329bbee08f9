#pragma once

#include <memory>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "panels/scanner/lifecycle/breakout_episode_view.h"
#include "panels/scanner/lifecycle/breakout_feed_state.h"

class QFrame;

namespace vantorel {

class BreakoutEpisodeList;
class CollapsibleControls;
class KeyedSlot;
class PanelStatusBar;
class WindowSizeWatch;

// The Breakout Lifecycle view of the Scanner Intelligence panel: the "Filter and sort" bar, the
// status line with the long and short legend, a divider, and the body: a progress ring before the
// first answer, Retry after a failed first load, the empty text, or the episode cards.
class BreakoutFeedPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BreakoutFeedPanel)
public:
    // Starts at once: takes the owner's coin and timeframe, reads the preferences and loads.
    BreakoutFeedPanel(BreakoutFeedState::Services services, BreakoutFeedOwnerInputs owner, QWidget *parent = nullptr);
    ~BreakoutFeedPanel() override;

    // The owner's rebuild: its update rule, then this view drawn anew.
    void setOwnerInputs(BreakoutFeedOwnerInputs owner);

    BreakoutFeedState &state() { return *m_state; }
    CollapsibleControls *filters() const { return m_filters; }
    PanelStatusBar *statusBar() const { return m_status; }
    QWidget *bodyContent() const;
    // The card list while the answer has episodes, else null.
    BreakoutEpisodeList *list() const;
    const QList<BreakoutEpisodeView> &episodeViews() const { return m_views; }
    bool isCompact() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    void renderFilters();
    void renderStatus(const QString &style);
    void renderBody(const QString &style);
    QString styleKey() const;

    std::unique_ptr<BreakoutFeedState> m_state;
    CollapsibleControls *m_filters;
    PanelStatusBar *m_status;
    QFrame *m_divider;
    KeyedSlot *m_body;
    WindowSizeWatch *m_watch;
    QList<BreakoutEpisodeView> m_views;
    int m_viewsRevision = -1;
    QString m_viewsStyle;
    QString m_filtersKey;
    QString m_legendKey;
    QString m_listKey;
    QString m_filterFocusKey; // the key, without its value, of the filter control last focused
    bool m_rendering = false;
    bool m_renderAgain = false;
};

} // namespace vantorel
