#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "http/http_response.h"
#include "storage/record_write.h"

namespace vantorel::standin {

struct BackendContext;
struct HttpRequest;

// The id of a path: decimal digits only, so "+1", "1.0" and "0x1" name no record.
std::optional<qint64> decimalPathId(const HttpRequest &request);

// Runs an administrator's write and, when it stored a row, one audit entry of the actor in the
// same transaction; a refusal records nothing. Answers the row, or the refusal as a coded error.
HttpResponse auditedRecordWrite(const BackendContext &context, const HttpRequest &request, const QString &actor,
                                const QString &action, const std::function<RecordWrite()> &write);

} // namespace vantorel::standin
