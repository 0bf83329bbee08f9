# Tests of the data-table browser and its rules.
vantorel_add_test(NAME test_table_rules SOURCES test_table_rules.cpp)
