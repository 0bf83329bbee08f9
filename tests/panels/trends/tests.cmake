# Trend Tracker: its rules, its state against the stand-in, and the panel on screen.
vantorel_add_test(NAME test_trend_tracker_rules SOURCES test_trend_tracker_rules.cpp)
vantorel_add_test(NAME test_trend_tracker_standin SOURCES test_trend_tracker_standin.cpp)
vantorel_add_test(NAME test_trend_tracker_panel SOURCES test_trend_tracker_panel.cpp)
vantorel_add_test(NAME test_trend_tracker_render SOURCES test_trend_tracker_render.cpp)
vantorel_add_test(NAME test_trend_tracker_panel_standin SOURCES test_trend_tracker_panel_standin.cpp)
