# Market Confirmation Insights: its rules, state and loads, views, and loads against the stand-in.
vantorel_add_test(NAME test_confirmation_rules SOURCES test_confirmation_rules.cpp)
vantorel_add_test(NAME test_confirmation_state SOURCES test_confirmation_state.cpp confirmation_state_fixture.h)
vantorel_add_test(NAME test_confirmation_standin SOURCES test_confirmation_standin.cpp ../../standin/exchange_https.cpp)
target_include_directories(test_confirmation_standin PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../../standin")
vantorel_add_test(NAME test_confirmation_panel SOURCES test_confirmation_panel.cpp confirmation_panel_fixture.h confirmation_state_fixture.h)
vantorel_add_test(NAME test_confirmation_screen_standin SOURCES test_confirmation_screen_standin.cpp ../../standin/exchange_https.cpp)
target_include_directories(test_confirmation_screen_standin PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../../standin")
