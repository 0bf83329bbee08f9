#pragma once

#include <functional>
#include <vector>

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>

#include "panels/scanner/lifecycle/breakout_episode_view.h"

namespace vantorel {

class BreakoutEpisodeCard;

// The episode cards in a list that scrolls up and down. Cards exist only for the rows in view and
// half a screen either side, and move to other rows as the list scrolls; a row's height is
// measured when its card is first laid out at the list's width, and estimated until then.
class BreakoutEpisodeList final : public QAbstractScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BreakoutEpisodeList)
public:
    explicit BreakoutEpisodeList(std::function<void(const QString &)> onOpenReplay, QWidget *parent = nullptr);
    ~BreakoutEpisodeList() override;

    void setEpisodes(QList<BreakoutEpisodeView> episodes);
    void setCompact(bool compact);
    int count() const { return int(m_episodes.size()); }

    // Every card made so far, shown or spare, and the shown ones in row order.
    const QList<BreakoutEpisodeCard *> &cards() const { return m_cards; }
    QList<BreakoutEpisodeCard *> shownCards() const;
    // Scrolls so the row's card is wholly in view.
    void ensureRowVisible(int row);
    // The top of a row in list coordinates.
    int rowTop(int row) const { return m_offsets.at(size_t(row)); }
    int contentHeight() const { return m_offsets.empty() ? 0 : m_offsets.back(); }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void place();
    bool bindWindow();
    void recomputeOffsets();
    int rowAt(int y) const;
    void onFocusChanged(QWidget *now);
    BreakoutEpisodeCard *takeCard();

    std::function<void(const QString &)> m_onOpenReplay;
    QList<BreakoutEpisodeView> m_episodes;
    bool m_compact = false;
    int m_width = -1;
    std::vector<int> m_heights; // 0: not measured at this width
    std::vector<int> m_offsets; // the top of each row, then the end
    int m_measuredSum = 0;
    int m_measuredCount = 0;
    QList<BreakoutEpisodeCard *> m_cards;
    QList<BreakoutEpisodeCard *> m_shown; // by row
    bool m_placing = false;
};

} // namespace vantorel
