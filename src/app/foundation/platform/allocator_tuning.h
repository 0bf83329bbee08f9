#pragma once

namespace vantorel {

// The chart makes and drops many lines of a few hundred kilobytes (one double per candle). By
// default the C library hands such blocks back to the kernel when they are freed, so the next
// line is faulted in page by page afresh, which costs more than computing it. Call once at start:
// blocks below 32 MiB come from the heap, and up to 64 MiB of freed heap is kept for reuse; every
// thread allocates from that one heap, workers included.
void keepFreedMemoryForReuse();

} // namespace vantorel
