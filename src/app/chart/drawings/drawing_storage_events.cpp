/*
 * Keeps the single broadcaster in a function-local static pointer, which instance() fills when
 * empty; references must not be kept across resetForTests().
 */
#include "chart/drawings/drawing_storage_events.h"

#include <memory>

namespace vantorel {
namespace {

std::unique_ptr<DrawingStorageEvents> &holder()
{
    static std::unique_ptr<DrawingStorageEvents> events;
    return events;
}

} // namespace

DrawingStorageEvents &DrawingStorageEvents::instance()
{
    if (!holder())
        holder().reset(new DrawingStorageEvents());
    return *holder();
}

void DrawingStorageEvents::resetForTests()
{
    holder().reset();
}

} // namespace vantorel
