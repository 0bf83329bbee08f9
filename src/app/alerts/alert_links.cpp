/*
 * Keeps one process-wide set of links, empty until setAlertLinks replaces it as a whole.
 */
#include "alerts/alert_links.h"

namespace vantorel {
namespace {
AlertLinks &links()
{
    static AlertLinks value;
    return value;
}
} // namespace

void setAlertLinks(AlertLinks value)
{
    links() = std::move(value);
}

const AlertLinks &alertLinks()
{
    return links();
}

} // namespace vantorel
