# The chart base: units, transform, window functions, scales, series storage.
vantorel_add_test(NAME test_view_transform SOURCES test_view_transform.cpp)
vantorel_add_test(NAME test_chart_window SOURCES test_chart_window.cpp)
vantorel_add_test(NAME test_chart_scales SOURCES test_chart_scales.cpp series_generator.h)
vantorel_add_test(NAME test_series_extremes SOURCES test_series_extremes.cpp series_generator.h)
vantorel_add_test(NAME test_series_tween SOURCES test_series_tween.cpp)
vantorel_add_test(NAME test_chart_interaction SOURCES test_chart_interaction.cpp)
vantorel_add_test(NAME test_chart_hosts SOURCES test_chart_hosts.cpp)
