# The chart's forecast strip.
vantorel_add_test(NAME test_forecast_strip_rules SOURCES test_forecast_strip_rules.cpp)
vantorel_add_test(NAME test_forecast_strip SOURCES test_forecast_strip.cpp)
