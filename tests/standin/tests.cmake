# Tests of standin.
vantorel_add_test(NAME test_standin_transport SOURCES test_standin_transport.cpp standin_https.cpp
  LIBS Qt6::WebSockets)
vantorel_add_test(NAME test_standin_faults SOURCES test_standin_faults.cpp standin_https.cpp)
vantorel_add_test(NAME test_standin_backend SOURCES test_standin_backend.cpp standin_https.cpp)
