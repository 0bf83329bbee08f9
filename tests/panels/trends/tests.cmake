# Tests of the trend panels.
# Strategic Opportunity Insights: its rules, its card's readings, its loads against the stand-in.
vantorel_add_test(NAME test_strategy_signal_rules SOURCES test_strategy_signal_rules.cpp)
vantorel_add_test(NAME test_opportunity_card_rules SOURCES test_opportunity_card_rules.cpp)
vantorel_add_test(NAME test_strategic_opportunity_standin SOURCES test_strategic_opportunity_standin.cpp)
vantorel_add_test(NAME test_strategic_opportunity_panel SOURCES test_strategic_opportunity_panel.cpp)
vantorel_add_test(NAME test_strategic_opportunity_e2e SOURCES test_strategic_opportunity_e2e.cpp)
vantorel_add_test(NAME test_strategic_opportunity_render SOURCES test_strategic_opportunity_render.cpp)
# Trend Tracker: its rules, its state against the stand-in, and the panel on screen.
vantorel_add_test(NAME test_trend_tracker_rules SOURCES test_trend_tracker_rules.cpp)
vantorel_add_test(NAME test_trend_tracker_standin SOURCES test_trend_tracker_standin.cpp)
vantorel_add_test(NAME test_trend_tracker_panel SOURCES test_trend_tracker_panel.cpp)
vantorel_add_test(NAME test_trend_tracker_render SOURCES test_trend_tracker_render.cpp)
vantorel_add_test(NAME test_trend_tracker_panel_standin SOURCES test_trend_tracker_panel_standin.cpp)
# Trend Tracker dialogs: their readings, their requests against the stand-in, and on screen.
vantorel_add_test(NAME test_trend_tracker_dialog_rules SOURCES test_trend_tracker_dialog_rules.cpp)
vantorel_add_test(NAME test_trend_tracker_dialogs_standin SOURCES test_trend_tracker_dialogs_standin.cpp)
vantorel_add_test(NAME test_trend_tracker_dialogs SOURCES test_trend_tracker_dialogs.cpp)
vantorel_add_test(NAME test_trend_tracker_dialogs_e2e SOURCES test_trend_tracker_dialogs_e2e.cpp)
