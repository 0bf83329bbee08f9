/*
 * Holds the process-wide set of screen factories, which stay empty until the setter replaces them.
 */
#include "dashboard/tables/table_views.h"

namespace vantorel {
namespace {
TableViews &installed()
{
    static TableViews views;
    return views;
}
} // namespace

void setTableViews(TableViews views)
{
    installed() = std::move(views);
}

const TableViews &tableViews()
{
    return installed();
}

} // namespace vantorel
