/*
 * Keeps a run of trades as a deque of blocks, adding at the back and dropping from the front
 * without moving the trades between. Each run's first index marks how much of its block is already
 * dropped, and m_size follows each change. Emptied blocks gather in m_left until takeLeftBlocks.
 */
#include "chart/market/agg_trade_window.h"

namespace vantorel {

AggTradeWindow::const_iterator &AggTradeWindow::const_iterator::operator++()
{
    if (++m_at == (*m_runs)[m_run].block.size()) {
        ++m_run;
        // Past the last run the position is 0, which makes the iterator equal to end().
        m_at = m_run < m_runs->size() ? (*m_runs)[m_run].first : 0;
    }
    return *this;
}

AggTradeWindow::AggTradeWindow(QList<AggTrade> trades)
{
    assign(std::move(trades));
}

AggTradeWindow::const_iterator AggTradeWindow::begin() const
{
    return m_runs.empty() ? end() : const_iterator(&m_runs, 0, m_runs.front().first);
}

void AggTradeWindow::push_back(const AggTrade &trade)
{
    // Into the last block when it is one of this window's own with room, and no copy of the
    // window shares it; a decoded block stays as it was made.
    if (m_runs.empty() || !m_runs.back().own || m_runs.back().block.size() >= kOwnBlockTrades
        || !m_runs.back().block.isDetached()) {
        QList<AggTrade> block;
        block.reserve(kOwnBlockTrades);
        m_runs.push_back(Run{.block = std::move(block), .own = true});
    }
    m_runs.back().block.append(trade);
    ++m_size;
}

void AggTradeWindow::append(const QList<AggTrade> &block)
{
    if (block.isEmpty())
        return;
    m_runs.push_back(Run{.block = block});
    m_size += std::size_t(block.size());
}

void AggTradeWindow::dropFront(std::size_t count)
{
    while (count > 0 && !m_runs.empty()) {
        Run &run = m_runs.front();
        const std::size_t inRun = std::size_t(run.block.size() - run.first);
        // With runs of 3 and 5 trades, dropping 4 moves the first block to m_left and sets first
        // to 1 in the second, leaving 4. An exact fit removes the run, so none stays empty.
        if (count < inRun) {
            run.first += qsizetype(count);
            m_size -= count;
            return;
        }
        m_left.push_back(std::move(run.block));
        m_runs.pop_front();
        m_size -= inRun;
        count -= inRun;
    }
}

void AggTradeWindow::assign(QList<AggTrade> trades)
{
    for (Run &run : m_runs)
        m_left.push_back(std::move(run.block));
    m_runs.clear();
    m_size = std::size_t(trades.size());
    if (!trades.isEmpty())
        m_runs.push_back(Run{.block = std::move(trades)});
}

} // namespace vantorel
