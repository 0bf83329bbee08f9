/*
 * Keeps one process-wide set of request functions, which must be installed before the first read.
 */
#include "dashboard/tables/table_access.h"

#include "foundation/net/api_error.h"

using namespace Qt::StringLiterals;

namespace vantorel {
namespace {
TableAccess &installed()
{
    static TableAccess access;
    return access;
}
} // namespace

void setTableAccess(TableAccess access)
{
    installed() = std::move(access);
}

const TableAccess &tableAccess()
{
    const TableAccess &access = installed();
    // Both functions are required: with just one of them set, the getter still throws.
    if (!access.fetchTables || !access.fetchTableData)
        throw GeneralFailure(QString(u"The data tables are not available"_s));
    return access;
}

} // namespace vantorel
