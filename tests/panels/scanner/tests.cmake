# Tests of the scanner panels.
# The scanner's marker colours and chart rows, and its chart painters on images.
vantorel_add_test(NAME test_scanner_marker_rules SOURCES test_scanner_marker_rules.cpp)
vantorel_add_test(NAME test_scanner_painters SOURCES test_scanner_painters.cpp)
# Scanner Intelligence: timeframe helpers, rules, state and loading.
vantorel_add_test(NAME test_scanner_timeframes SOURCES test_scanner_timeframes.cpp)
vantorel_add_test(NAME test_scanner_intelligence_rules SOURCES test_scanner_intelligence_rules.cpp)
vantorel_add_test(NAME test_scanner_intelligence_state SOURCES test_scanner_intelligence_state.cpp)
vantorel_add_test(NAME test_scanner_intelligence_standin SOURCES test_scanner_intelligence_standin.cpp)
# Breakout Lifecycle: its texts and choices, and its preferences and loads against the stand-in.
vantorel_add_test(NAME test_breakout_feed_rules SOURCES test_breakout_feed_rules.cpp)
vantorel_add_test(NAME test_breakout_feed_standin SOURCES test_breakout_feed_standin.cpp)
vantorel_add_test(NAME test_breakout_feed_panel SOURCES test_breakout_feed_panel.cpp ../../standin/exchange_https.cpp)
target_include_directories(test_breakout_feed_panel PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../../standin")
vantorel_add_test(NAME test_breakout_lifecycle_standin SOURCES test_breakout_lifecycle_standin.cpp ../../standin/exchange_https.cpp)
target_include_directories(test_breakout_lifecycle_standin PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../../standin")
# Scanner Intelligence on screen.
vantorel_add_test(NAME test_intelligence_view_rules SOURCES test_intelligence_view_rules.cpp)
vantorel_add_test(NAME test_intelligence_panel SOURCES test_intelligence_panel.cpp)
vantorel_add_test(NAME test_intelligence_hosting SOURCES test_intelligence_hosting.cpp)
vantorel_add_test(NAME test_intelligence_standin SOURCES test_intelligence_standin.cpp ../../standin/exchange_https.cpp)
target_include_directories(test_intelligence_standin PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../../standin")
# The Rotation Map and the Opportunity Funnel: their rules, and their views on screen.
vantorel_add_test(NAME test_rotation_funnel_rules SOURCES test_rotation_funnel_rules.cpp)
vantorel_add_test(NAME test_rotation_funnel_views SOURCES test_rotation_funnel_views.cpp)
vantorel_add_test(NAME test_rotation_funnel_standin SOURCES test_rotation_funnel_standin.cpp ../../standin/exchange_https.cpp)
target_include_directories(test_rotation_funnel_standin PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../../standin")
# Scanner Confluence and Outcomes: their rules, painted lists, keys and keyboard.
vantorel_add_test(NAME test_confluence_view SOURCES test_confluence_view.cpp)
vantorel_add_test(NAME test_outcomes_view SOURCES test_outcomes_view.cpp)
vantorel_add_test(NAME test_confluence_outcomes_standin SOURCES test_confluence_outcomes_standin.cpp ../../standin/exchange_https.cpp)
target_include_directories(test_confluence_outcomes_standin PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../../standin")
# Signal Replay and the measured follow-through.
vantorel_add_test(NAME test_signal_replay_rules SOURCES test_signal_replay_rules.cpp)
vantorel_add_test(NAME test_follow_through SOURCES test_follow_through.cpp)
vantorel_add_test(NAME test_signal_replay_view SOURCES test_signal_replay_view.cpp)
vantorel_add_test(NAME test_replay_standin SOURCES test_replay_standin.cpp ../../standin/exchange_https.cpp)
target_include_directories(test_replay_standin PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../../standin")
# Scanner Intelligence alert rules: rows, sent text, sliders and keyboard; then against the stand-in.
vantorel_add_test(NAME test_scanner_alert_rules SOURCES test_scanner_alert_rules.cpp)
vantorel_add_test(NAME test_scanner_alert_rules_standin SOURCES test_scanner_alert_rules_standin.cpp ../../standin/exchange_https.cpp)
target_include_directories(test_scanner_alert_rules_standin PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../../standin")
# Scanner Intelligence export: its rules, and the CSV and picture saved through the panel's menu.
vantorel_add_test(NAME test_scanner_export_rules SOURCES test_scanner_export_rules.cpp)
vantorel_add_test(NAME test_scanner_export_standin SOURCES test_scanner_export_standin.cpp ../../standin/exchange_https.cpp)
target_include_directories(test_scanner_export_standin PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../../standin")
# Scanner Signals: its rules, its preferences and loads against the stand-in, and the panel.
vantorel_add_test(NAME test_scanner_signals_rules SOURCES test_scanner_signals_rules.cpp)
vantorel_add_test(NAME test_scanner_signals_standin SOURCES test_scanner_signals_standin.cpp)
vantorel_add_test(NAME test_scanner_signals_panel SOURCES test_scanner_signals_panel.cpp)
vantorel_add_test(NAME test_scanner_signals_hosting SOURCES test_scanner_signals_hosting.cpp)
# Scanner Signal Insights: descriptions, rules, lanes and tiles; its state against the stand-in; the panel.
vantorel_add_test(NAME test_scanner_insights_rules SOURCES test_scanner_insights_rules.cpp)
vantorel_add_test(NAME test_scanner_insights_standin SOURCES test_scanner_insights_standin.cpp)
vantorel_add_test(NAME test_scanner_insights_panel SOURCES test_scanner_insights_panel.cpp ../../standin/exchange_https.cpp)
target_include_directories(test_scanner_insights_panel PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../../standin")
vantorel_add_test(NAME test_scanner_insights_hosting SOURCES test_scanner_insights_hosting.cpp)
