#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>

#include "panels/scanner/intelligence/funnel/funnel_tile.h"

namespace vantorel {

class ScannerIntelligenceState;

// The Opportunity Funnel view: the five stage cards and the post-breakout performance card in a
// grid of 1, 2 or 3 columns by the width it is given, scrolling up and down. A stage card opens
// the Summary of that stage.
class OpportunityFunnelView final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpportunityFunnelView)
public:
    explicit OpportunityFunnelView(ScannerIntelligenceState &state, QWidget *parent = nullptr);

    // Makes the cards anew when what they show changed.
    void render();
    int columns() const { return m_columns; }
    const QList<FunnelTile *> &tiles() const { return m_tiles; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<FunnelTileContent> contents() const;
    void placeTiles();

    QPointer<ScannerIntelligenceState> m_state;
    QWidget *m_grid;
    QList<FunnelTile *> m_tiles;
    QList<FunnelTileContent> m_shown;
    int m_columns = 1;
};

} // namespace vantorel
