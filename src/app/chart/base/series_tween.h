#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include <QtGlobal>

namespace vantorel {

// The 150 ms linear move of a series' y values when its data changes. The x positions are the
// caller's and assumed equal; a change of length has no counterpart for every point and snaps.
// A point that is a gap before or after shows its new value at once.
class SeriesTween
{
public:
    static constexpr std::chrono::milliseconds kDuration{150};
    // Milliseconds on any steady scale; tests pass their own.
    using TimeSource = std::function<qint64()>;

    explicit SeriesTween(TimeSource now = {});

    // Starts a move from what is shown now; the first values, or values of another length, are
    // shown at once. Values equal to the target change nothing.
    void setTarget(std::vector<double> values);
    // Shows the values at once, without a move.
    void snapTo(std::vector<double> values);

    const std::vector<double> &target() const { return m_to; }
    // What to paint now.
    std::vector<double> current() const;
    // 0 at the start of a move, 1 when it is done.
    double progress() const;
    bool isAnimating() const { return progress() < 1.0; }

private:
    TimeSource m_now;
    std::vector<double> m_from;
    std::vector<double> m_to;
    qint64 m_startMs = 0;
    bool m_moving = false;
};

} // namespace vantorel
