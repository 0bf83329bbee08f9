# Tests of the Telegram Trend Info screen.
vantorel_add_test(NAME test_telegram_services SOURCES test_telegram_services.cpp)
vantorel_add_test(NAME test_telegram_trend_info SOURCES test_telegram_trend_info.cpp)
