# Tests of the settings: My Coins and its Add Coin dialog.
vantorel_add_test(NAME test_coin_requests SOURCES test_coin_requests.cpp)
vantorel_add_test(NAME test_my_coins SOURCES test_my_coins.cpp)
vantorel_add_test(NAME test_my_coins_render SOURCES test_my_coins_render.cpp)
