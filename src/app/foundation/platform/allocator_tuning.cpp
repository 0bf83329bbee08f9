#include "foundation/platform/allocator_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vantorel {

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // One arena for every thread: a worker's own arena hands whole heaps back to the system as
    // soon as they empty, so the large columns a worker builds every few seconds were faulted in
    // afresh each time. The program's few threads seldom allocate at once.
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace vantorel
