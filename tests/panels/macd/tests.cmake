# Tests of MACD Signal Insights: the profile analytics, paging and thinning, labels, the controller.
vantorel_add_test(NAME test_macd_analytics SOURCES test_macd_analytics.cpp)
vantorel_add_test(NAME test_macd_history_paging SOURCES test_macd_history_paging.cpp)
vantorel_add_test(NAME test_macd_insight_labels SOURCES test_macd_insight_labels.cpp)
vantorel_add_test(NAME test_macd_insights_controller SOURCES test_macd_insights_controller.cpp)
vantorel_add_test(NAME test_macd_legend SOURCES test_macd_legend.cpp)
vantorel_add_test(NAME test_macd_insights_standin SOURCES test_macd_insights_standin.cpp)
vantorel_add_test(NAME test_macd_chart_models SOURCES test_macd_chart_models.cpp)
