# Tests of the alerts, notifications and Market Brief.
vantorel_add_test(NAME test_alert_value_helpers SOURCES test_alert_value_helpers.cpp)
vantorel_add_test(NAME test_price_text SOURCES test_price_text.cpp)
vantorel_add_test(NAME test_panel_visibility SOURCES test_panel_visibility.cpp)
vantorel_add_test(NAME test_price_alert SOURCES test_price_alert.cpp)
vantorel_add_test(NAME test_price_alert_requests SOURCES test_price_alert_requests.cpp)
vantorel_add_test(NAME test_price_alert_standin SOURCES test_price_alert_standin.cpp)
