#pragma once

#include "alerts/price_alert_service.h"

namespace vantorel {

// The older name of the alert service, still used by some tests.
using PriceAlertSession = PriceAlertService;

} // namespace vantorel
