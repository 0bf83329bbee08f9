#pragma once

namespace vantorel {

struct HttpResponse;

// Raises the failure that an unexpected answer stands for; never returns. Status 401 runs the
// unauthorized hook first. {"error": {"code", "message", "params"}} gives an ApiError; a text
// "detail", or the "msg" of the first item of a "detail" list, a GeneralFailure with that text;
// anything else a GeneralFailure with the status code.
[[noreturn]] void decodeApiError(const HttpResponse &response);

} // namespace vantorel
