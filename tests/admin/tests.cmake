# Tests of the administration console's shared pieces.
vantorel_add_test(NAME test_forecast_labels SOURCES test_forecast_labels.cpp)
