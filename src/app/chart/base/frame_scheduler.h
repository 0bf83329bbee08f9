#pragma once

#include <functional>

namespace vantorel {

// Runs work after the next frame has been painted, when the laid-out sizes are known.
class FrameScheduler
{
public:
    virtual ~FrameScheduler() = default;
    virtual void afterNextFrame(std::function<void()> callback) = 0;
};

} // namespace vantorel
