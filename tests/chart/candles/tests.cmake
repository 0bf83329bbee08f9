# Candle rows, payloads, merges and pacing of the chart.
vantorel_add_test(NAME test_chart_timeframes SOURCES test_chart_timeframes.cpp)
vantorel_add_test(NAME test_candle_rows SOURCES test_candle_rows.cpp)
vantorel_add_test(NAME test_candle_merges SOURCES test_candle_merges.cpp)
vantorel_add_test(NAME test_candle_pacing SOURCES test_candle_pacing.cpp)
vantorel_add_test(NAME test_candle_load_retry SOURCES test_candle_load_retry.cpp)
