#pragma once

#include <functional>

namespace vantorel {

// Runs left on a helper thread while this one runs right, and returns when both are done. The
// two must write apart memory (the two halves of an image, or different views) and only read what
// they share. Whichever thread comes to left first runs it, so a helper that is slow to start
// costs nothing but the handing over. A half that throws does not stop the other: once both have
// ended the failure is thrown again on the calling thread (right's first when both threw).
void paintInHalves(const std::function<void()> &left, const std::function<void()> &right);

// Whether this thread is running one of the halves: work inside a half is not split again.
bool isPaintingAHalf();

} // namespace vantorel
