# Tests of the account screens.

# Device context, browser sign-in and the authenticator second factor.
vantorel_add_test(NAME test_pkce SOURCES test_pkce.cpp)
vantorel_add_test(NAME test_device_context SOURCES test_device_context.cpp)
vantorel_add_test(NAME test_browser_sign_in SOURCES test_browser_sign_in.cpp)
vantorel_add_test(NAME test_browser_sign_in_controller SOURCES test_browser_sign_in_controller.cpp)

# Password sign-in, registration, account reset and their parts.
vantorel_add_test(NAME test_code_entry_field SOURCES test_code_entry_field.cpp)
vantorel_add_test(NAME test_time_zone_dropdown SOURCES test_time_zone_dropdown.cpp)
vantorel_add_test(NAME test_authenticator_flows SOURCES test_authenticator_flows.cpp)
vantorel_add_test(NAME test_sign_in_requests SOURCES test_sign_in_requests.cpp)
vantorel_add_test(NAME test_sign_in SOURCES test_sign_in.cpp)
vantorel_add_test(NAME test_registration SOURCES test_registration.cpp)
vantorel_add_test(NAME test_account_reset SOURCES test_account_reset.cpp)
vantorel_add_test(NAME test_sign_in_screens_render SOURCES test_sign_in_screens_render.cpp)
vantorel_add_test(NAME test_account_screens_render SOURCES test_account_screens_render.cpp)
vantorel_add_test(NAME test_sign_in_region_selector SOURCES test_sign_in_region_selector.cpp)
vantorel_add_test(NAME test_sign_in_parts SOURCES test_sign_in_parts.cpp)
vantorel_add_test(NAME test_authenticator_screens SOURCES test_authenticator_screens.cpp)
vantorel_add_test(NAME test_authenticator_controller SOURCES test_authenticator_controller.cpp)

# Active devices and the first-login dialog.
vantorel_add_test(NAME test_active_devices SOURCES test_active_devices.cpp)
vantorel_add_test(NAME test_first_login_dialog SOURCES test_first_login_dialog.cpp)

# My Profile and the Authenticator App page.
vantorel_add_test(NAME test_my_profile SOURCES test_my_profile.cpp)
vantorel_add_test(NAME test_authenticator_app SOURCES test_authenticator_app.cpp)

# Linked accounts, the profile menu, password change and account deletion.
vantorel_add_test(NAME test_linked_accounts SOURCES test_linked_accounts.cpp identity_test_helpers.h)
vantorel_add_test(NAME test_profile_menu SOURCES test_profile_menu.cpp identity_test_helpers.h)
vantorel_add_test(NAME test_profile_controllers SOURCES test_profile_controllers.cpp identity_test_helpers.h)

# Language changes on shown account screens.
vantorel_add_test(NAME test_language_switch SOURCES test_language_switch.cpp)
