# Tests of the administration console's shared pieces.
vantorel_add_test(NAME test_forecast_labels SOURCES test_forecast_labels.cpp)
# Tests of the data-table browser and its rules.
vantorel_add_test(NAME test_table_rules SOURCES test_table_rules.cpp)
# The audit texts, the user card and the Users administration with its audit log.
vantorel_add_test(NAME test_audit_texts SOURCES test_audit_texts.cpp)
# Entry times are read in the device's zone; the rows are written for this one.
set_property(TEST test_audit_texts APPEND PROPERTY ENVIRONMENT "TZ=Asia/Kuala_Lumpur")
vantorel_add_test(NAME test_user_card_values SOURCES test_user_card_values.cpp)
vantorel_add_test(NAME test_user_admin_card SOURCES test_user_admin_card.cpp)
vantorel_add_test(NAME test_user_admin_requests SOURCES test_user_admin_requests.cpp)
vantorel_add_test(NAME test_user_audit_log_screen SOURCES test_user_audit_log_screen.cpp)
vantorel_add_test(NAME test_admin_menus SOURCES test_admin_menus.cpp)
vantorel_add_test(NAME test_users_admin_screen SOURCES test_users_admin_screen.cpp)
vantorel_add_test(NAME test_users_admin_e2e SOURCES test_users_admin_e2e.cpp)
vantorel_add_test(NAME test_admin_reports_e2e SOURCES test_admin_reports_e2e.cpp)
vantorel_add_test(NAME test_admin_reports SOURCES test_admin_reports.cpp)
# The administration screens drawn for a look.
vantorel_add_test(NAME test_admin_screens_render SOURCES test_admin_screens_render.cpp)
vantorel_add_test(NAME test_admin_reports_render SOURCES test_admin_reports_render.cpp)
# API servers, releases, announcements and display settings: form rules, requests, screens.
vantorel_add_test(NAME test_admin_operations_forms SOURCES test_admin_operations_forms.cpp)
vantorel_add_test(NAME test_admin_operations_screens SOURCES test_admin_operations_screens.cpp)
vantorel_add_test(NAME test_admin_operations_e2e SOURCES test_admin_operations_e2e.cpp)
vantorel_add_test(NAME test_admin_operations_render SOURCES test_admin_operations_render.cpp)
vantorel_add_test(NAME test_admin_operations_requests SOURCES test_admin_operations_requests.cpp)
# The registries: forecast models, Price / OI thresholds, MACD presets, Telegram channels.
vantorel_add_test(NAME test_registry_values SOURCES registry/test_registry_values.cpp)
vantorel_add_test(NAME test_registry_screens SOURCES registry/test_registry_screens.cpp)
vantorel_add_test(NAME test_registry_e2e SOURCES registry/test_registry_e2e.cpp)
vantorel_add_test(NAME test_registry_screens_render SOURCES registry/test_registry_screens_render.cpp)
