# Tests of the analysis panels.
vantorel_add_test(NAME test_forecast_summary SOURCES test_forecast_summary.cpp ../standin/exchange_https.cpp)
target_include_directories(test_forecast_summary PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../standin")
vantorel_add_test(NAME test_window_choices SOURCES test_window_choices.cpp)
vantorel_add_test(NAME test_evidence_helpers SOURCES test_evidence_helpers.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/scanner/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/trades/tests.cmake)
# The candle-aligned refresh the evidence and MACD panels share.
vantorel_add_test(NAME test_next_candle_refresh SOURCES test_next_candle_refresh.cpp)
include(${CMAKE_CURRENT_LIST_DIR}/macd/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/confirmation/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/trends/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/forecast/tests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/price_oi/tests.cmake)
