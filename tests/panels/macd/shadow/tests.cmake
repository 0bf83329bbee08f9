# Tests of the MACD Shadow Books and the MACD Profile Settings.
vantorel_add_test(NAME test_shadow_book_rules SOURCES test_shadow_book_rules.cpp)
vantorel_add_test(NAME test_shadow_books_controller SOURCES test_shadow_books_controller.cpp shadow_fakes.h)
vantorel_add_test(NAME test_shadow_books_standin SOURCES test_shadow_books_standin.cpp)
vantorel_add_test(NAME test_shadow_books_panel SOURCES test_shadow_books_panel.cpp shadow_fakes.h)
