# Tests of standin.
vantorel_add_test(NAME test_standin_transport SOURCES test_standin_transport.cpp standin_https.cpp
  LIBS Qt6::WebSockets)
vantorel_add_test(NAME test_standin_streams SOURCES test_standin_streams.cpp standin_https.cpp exchange_https.cpp
  LIBS Qt6::WebSockets)
vantorel_add_test(NAME test_standin_stream_bounds SOURCES test_standin_stream_bounds.cpp raw_stream_client.cpp
  raw_https_connection.cpp standin_https.cpp LIBS Qt6::WebSockets)
vantorel_add_test(NAME test_standin_faults SOURCES test_standin_faults.cpp standin_https.cpp)
vantorel_add_test(NAME test_standin_backend SOURCES test_standin_backend.cpp standin_https.cpp)
vantorel_add_test(NAME test_standin_http SOURCES test_standin_http.cpp raw_https_connection.cpp standin_https.cpp)
vantorel_add_test(NAME test_standin_sign_in SOURCES test_standin_sign_in.cpp raw_https_connection.cpp
  standin_https.cpp)
vantorel_add_test(NAME test_standin_dashboard SOURCES test_standin_dashboard.cpp standin_https.cpp)
vantorel_add_test(NAME test_standin_derivatives SOURCES test_standin_derivatives.cpp standin_https.cpp
  exchange_https.cpp)
vantorel_add_test(NAME test_standin_price_alerts SOURCES test_standin_price_alerts.cpp standin_https.cpp)
vantorel_add_test(NAME test_standin_scanner_alert_rules SOURCES test_standin_scanner_alert_rules.cpp standin_https.cpp)
vantorel_add_test(NAME test_standin_scanner_intelligence SOURCES test_standin_scanner_intelligence.cpp
  standin_https.cpp)
vantorel_add_test(NAME test_standin_scanner_breakouts SOURCES test_standin_scanner_breakouts.cpp
  standin_https.cpp)
vantorel_add_test(NAME test_standin_generic_data SOURCES test_standin_generic_data.cpp raw_https_connection.cpp
  standin_https.cpp)

# Parts of the stand-in built into the test itself, tested without running the program.
vantorel_add_test(NAME test_standin_totp SOURCES test_standin_totp.cpp ../../standin/storage/totp_code.cpp)
vantorel_add_test(NAME test_standin_rate_limit SOURCES test_standin_rate_limit.cpp
  ../../standin/backend/request_rate_limit.cpp)
vantorel_add_test(NAME test_standin_storage SOURCES test_standin_storage.cpp ../../standin/storage/database.cpp
  ../../standin/console_output.cpp LIBS Qt6::Sql)
foreach(test IN ITEMS test_standin_totp test_standin_rate_limit test_standin_storage)
  target_include_directories(${test} PRIVATE "${PROJECT_SOURCE_DIR}/standin")
endforeach()
vantorel_add_test(NAME test_standin_exchange SOURCES test_standin_exchange.cpp exchange_https.cpp)
vantorel_add_test(NAME test_standin_exchange_limits SOURCES test_standin_exchange_limits.cpp exchange_https.cpp
  standin_https.cpp)
vantorel_add_test(NAME test_standin_market SOURCES test_standin_market.cpp
  ../../standin/market/market_candle.cpp ../../standin/market/market_clock.cpp ../../standin/market/market_symbols.cpp
  ../../standin/market/symbol_walk.cpp ../../standin/market/symbol_market.cpp ../../standin/market/synthetic_market.cpp
  ../../standin/exchange/exchange_limits.cpp ../../standin/exchange/exchange_answers.cpp
  ../../standin/http/http_response.cpp ../../standin/standin_options.cpp LIBS Qt6::Concurrent)
target_include_directories(test_standin_market PRIVATE "${PROJECT_SOURCE_DIR}/standin")
vantorel_add_test(NAME test_standin_scanner_readings SOURCES test_standin_scanner_readings.cpp
  ../../standin/backend/scanner_readings.cpp ../../standin/market/market_candle.cpp
  ../../standin/market/market_symbols.cpp ../../standin/market/symbol_walk.cpp ../../standin/market/symbol_market.cpp
  ../../standin/market/synthetic_market.cpp LIBS Qt6::Concurrent)
target_include_directories(test_standin_scanner_readings PRIVATE "${PROJECT_SOURCE_DIR}/standin")
vantorel_add_test(NAME test_standin_scanner_views SOURCES test_standin_scanner_views.cpp
  ../../standin/backend/scanner_views.cpp ../../standin/backend/scanner_follow_through.cpp
  ../../standin/backend/scanner_values.cpp ../../standin/backend/scanner_answer_cache.cpp
  ../../standin/backend/scanner_readings.cpp ../../standin/backend/symbol_forms.cpp
  ../../standin/market/market_candle.cpp ../../standin/market/market_symbols.cpp ../../standin/market/symbol_walk.cpp
  ../../standin/market/symbol_market.cpp ../../standin/market/synthetic_market.cpp LIBS Qt6::Concurrent)
target_include_directories(test_standin_scanner_views PRIVATE "${PROJECT_SOURCE_DIR}/standin")
vantorel_add_test(NAME test_standin_price_candles SOURCES test_standin_price_candles.cpp exchange_https.cpp
  standin_https.cpp)
vantorel_add_test(NAME test_standin_coins SOURCES test_standin_coins.cpp standin_https.cpp)
vantorel_add_test(NAME test_standin_contact SOURCES test_standin_contact.cpp)
vantorel_add_test(NAME test_standin_table_records SOURCES test_standin_table_records.cpp raw_https_connection.cpp
  standin_https.cpp)
vantorel_add_test(NAME test_standin_admin_users SOURCES test_standin_admin_users.cpp standin_https.cpp)
vantorel_add_test(NAME test_standin_admin_systems SOURCES test_standin_admin_systems.cpp standin_https.cpp)
vantorel_add_test(NAME test_standin_admin_reports SOURCES test_standin_admin_reports.cpp standin_https.cpp)
vantorel_add_test(NAME test_standin_audit_log SOURCES test_standin_audit_log.cpp standin_https.cpp LIBS Qt6::Sql)
vantorel_add_test(NAME test_standin_strategy_trades SOURCES test_standin_strategy_trades.cpp standin_https.cpp)
# The administrators' registries: forecast models, Price / OI thresholds, MACD presets, Telegram.
vantorel_add_test(NAME test_standin_registries SOURCES test_standin_registries.cpp standin_https.cpp)
vantorel_add_test(NAME test_standin_threshold_guidance SOURCES test_standin_threshold_guidance.cpp
  ../../standin/backend/threshold_guidance.cpp)
target_include_directories(test_standin_threshold_guidance PRIVATE "${PROJECT_SOURCE_DIR}/standin")
