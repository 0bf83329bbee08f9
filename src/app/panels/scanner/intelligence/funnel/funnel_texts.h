#pragma once

#include <QString>

namespace vantorel::funnelText {

// The Opportunity Funnel's own words, in the language in force.
QString symbols();
QString events();
QString performanceTitle();

} // namespace vantorel::funnelText
