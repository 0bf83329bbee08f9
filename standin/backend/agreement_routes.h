#pragma once

namespace vantorel::standin {

class Database;
class RouteTable;
struct BackendContext;

// "/users/me/agreement-status" and "/users/me/agreement/accept": every user must accept the
// current user agreement once.
void registerAgreementRoutes(RouteTable &routes, const BackendContext &context, const Database &database);

// Control listener: POST "/control/agreement" {email, required}: `required` true forgets the
// account's acceptance of the current version, false records it.
void registerAgreementControlRoutes(RouteTable &controlRoutes, const Database &database);

} // namespace vantorel::standin
