# The configure step's refusal of secret keys in ".env", run as a CMake script.
add_test(NAME test_dotenv_secret_refused
  COMMAND "${CMAKE_COMMAND}" -DDOTENV=${CMAKE_CURRENT_SOURCE_DIR}/data/build/secret.env
          -P "${PROJECT_SOURCE_DIR}/cmake/DotenvCheck.cmake")
set_tests_properties(test_dotenv_secret_refused PROPERTIES
  PASS_REGULAR_EXPRESSION "must not contain secrets: DB_PASSWORD, api_key")
add_test(NAME test_dotenv_plain_accepted
  COMMAND "${CMAKE_COMMAND}" -DDOTENV=${CMAKE_CURRENT_SOURCE_DIR}/data/build/plain.env
          -P "${PROJECT_SOURCE_DIR}/cmake/DotenvCheck.cmake")
