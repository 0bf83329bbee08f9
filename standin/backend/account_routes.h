#pragma once

#include <memory>

namespace vantorel::standin {

class IdentityTable;
class ReauthGrants;
class RouteTable;
struct BackendContext;

// POST "/change-password" {current_password, new_password} and DELETE "/account" with
// {password} or {reauth_token}: the deletion removes the user, its sessions and its identities.
void registerAccountRoutes(RouteTable &routes, const BackendContext &context, IdentityTable &identities,
                           const std::shared_ptr<ReauthGrants> &grants);

} // namespace vantorel::standin
