# Tests of Price / OI Insights: labels and formats, the panel state, the chart, and the panel
# against the stand-in.
vantorel_add_test(NAME test_price_oi_labels SOURCES test_price_oi_labels.cpp)
vantorel_add_test(NAME test_price_oi_controller SOURCES test_price_oi_controller.cpp)
vantorel_add_test(NAME test_price_oi_chart SOURCES test_price_oi_chart.cpp)
vantorel_add_test(NAME test_price_oi_e2e SOURCES test_price_oi_e2e.cpp)
vantorel_add_test(NAME test_price_oi_summary SOURCES test_price_oi_summary.cpp)
