#pragma once

#include <memory>

namespace vantorel::standin {

class RouteTable;
struct ContactDesk;

// POST "/control/contact" {"configured": bool}: switches the support desk on or off and forgets
// the requests received so far; answers {"configured"}. GET "/control/contact-requests":
// {"configured", "requests": [{"id", "account", "parts", "name", "email", "severity",
// "category", "subject", "description", "attachment": {"name", "size", "sha256"} or null}]},
// oldest first. The attachment's content itself is never kept.
void registerContactControlRoutes(RouteTable &routes, std::shared_ptr<ContactDesk> desk);

} // namespace vantorel::standin
