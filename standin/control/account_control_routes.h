#pragma once

namespace vantorel::standin {

class RouteTable;
struct AccountPolicy;

// GET /control/accounts: the account policy. POST /control/accounts {"registration_approval":
// bool, "refusals_as_detail": bool} changes the members it names and answers the policy.
void registerAccountControlRoutes(RouteTable &routes, AccountPolicy &policy);

} // namespace vantorel::standin
