# Tests of the administration console's shared pieces.
vantorel_add_test(NAME test_forecast_labels SOURCES test_forecast_labels.cpp)
# Tests of the data-table browser and its rules.
vantorel_add_test(NAME test_table_rules SOURCES test_table_rules.cpp)
