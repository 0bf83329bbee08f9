# Indicator computations and the chart's result cache.
vantorel_add_test(NAME test_indicator_primitives SOURCES test_indicator_primitives.cpp)
vantorel_add_test(NAME test_overlay_indicators SOURCES test_overlay_indicators.cpp)
vantorel_add_test(NAME test_indicator_cache SOURCES test_indicator_cache.cpp)
