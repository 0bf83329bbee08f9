# Tests of the staff's simulated strategy trades.
vantorel_add_test(NAME test_trade_rules SOURCES test_trade_rules.cpp)
vantorel_add_test(NAME test_trade_states SOURCES test_trade_states.cpp)
