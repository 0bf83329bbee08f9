#pragma once

namespace vantorel::standin {

class RouteTable;
struct BackendContext;

// Every backend API family, registered from this one place.
void registerBackendRoutes(RouteTable &routes, const BackendContext &context);

// One per family, each in its own file.
void registerHealthRoutes(RouteTable &routes, const BackendContext &context);
void registerSessionRoutes(RouteTable &routes, const BackendContext &context);
void registerRegionRoutes(RouteTable &routes, const BackendContext &context);
void registerProfileRoutes(RouteTable &routes, const BackendContext &context);
void registerTotpRoutes(RouteTable &routes, const BackendContext &context);
void registerOidcRoutes(RouteTable &routes, const BackendContext &context);
void registerLoginRoutes(RouteTable &routes, const BackendContext &context);
void registerRegistrationRoutes(RouteTable &routes, const BackendContext &context);
void registerResetRoutes(RouteTable &routes, const BackendContext &context);

} // namespace vantorel::standin
