# Tests of the scanner panels.
vantorel_add_test(NAME test_scanner_timeframes SOURCES test_scanner_timeframes.cpp)
vantorel_add_test(NAME test_scanner_intelligence_rules SOURCES test_scanner_intelligence_rules.cpp)
