# Tests of the staff's simulated strategy trades.
vantorel_add_test(NAME test_trade_rules SOURCES test_trade_rules.cpp)
vantorel_add_test(NAME test_trade_states SOURCES test_trade_states.cpp)
vantorel_add_test(NAME test_trades_e2e SOURCES test_trades_e2e.cpp)
