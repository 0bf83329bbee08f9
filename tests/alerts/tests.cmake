# Tests of the alerts, notifications and Market Brief.
vantorel_add_test(NAME test_alert_value_helpers SOURCES test_alert_value_helpers.cpp)
vantorel_add_test(NAME test_price_text SOURCES test_price_text.cpp)
vantorel_add_test(NAME test_panel_visibility SOURCES test_panel_visibility.cpp)
