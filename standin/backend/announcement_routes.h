#pragma once

namespace vantorel::standin {

class RouteTable;
struct BackendContext;

// The staff's announcements (administrators and sub-administrators):
// - GET "/admin/announcements": every announcement, newest first;
// - POST "/admin/announcements" {"message"}: the trimmed message, 1 to 500 characters, stored on;
// - PUT "/admin/announcements/{id}/enabled" {"is_enabled"}: the updated record.
// Each write adds one audit entry of its actor. The enabled ones join every
// "/dashboard/common-announcements" answer.
void registerAnnouncementRoutes(RouteTable &routes, const BackendContext &context);

} // namespace vantorel::standin
