# Deployment settings, fixed at build time and compiled into build_config.h.
set(VANTOREL_BASE_URL "" CACHE STRING "Backend HTTPS base address")
set(VANTOREL_ENVIRONMENT "production" CACHE STRING "Environment name; a value starting with production turns on the region list")
set(VANTOREL_FUTURES_REST_URL "https://fapi.binance.com" CACHE STRING "Exchange USD-M futures REST address")
set(VANTOREL_FUTURES_WS_URL "wss://fstream.binance.com" CACHE STRING "Exchange USD-M futures WebSocket address")
set(VANTOREL_SPOT_REST_URL "https://api.binance.com" CACHE STRING "Exchange spot REST address")
set(VANTOREL_WEBSITE_URL "https://vantorel.com" CACHE STRING "Product web site root address")
set(VANTOREL_DISTRIBUTION_CHANNEL "website" CACHE STRING "Distribution channel of this build")
set(VANTOREL_SUPPORT_EMAIL "support@vantorel.com" CACHE STRING "Support address shown when the session names none")
set(VANTOREL_BUILD_NUMBER "1" CACHE STRING "Build number of this release; the update check compares it with the published builds")
if(NOT VANTOREL_BUILD_NUMBER MATCHES "^[0-9]+$")
  message(FATAL_ERROR "VANTOREL_BUILD_NUMBER must be a whole number, not \"${VANTOREL_BUILD_NUMBER}\"")
endif()
option(VANTOREL_LOCAL_SERVER "Accept a backend on this device (the stand-in)" OFF)
set(VANTOREL_LOCAL_CA_FILE "" CACHE FILEPATH "Extra certificate authority trusted by local builds")

set(VANTOREL_CERT_DIR "${CMAKE_BINARY_DIR}/certs")
if(NOT EXISTS "${VANTOREL_CERT_DIR}/server.pem")
  execute_process(COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/make-certs" "${VANTOREL_CERT_DIR}"
    RESULT_VARIABLE certs_rc OUTPUT_QUIET)
  if(NOT certs_rc EQUAL 0)
    message(FATAL_ERROR "Could not create the local certificates in ${VANTOREL_CERT_DIR}")
  endif()
endif()

if(VANTOREL_LOCAL_SERVER)
  set(VANTOREL_LOCAL_SERVER_VALUE true)
  if(VANTOREL_LOCAL_CA_FILE STREQUAL "")
    set(VANTOREL_LOCAL_CA_FILE "${VANTOREL_CERT_DIR}/ca.pem" CACHE FILEPATH "" FORCE)
  endif()
  set(VANTOREL_TRUSTED_CA "${VANTOREL_LOCAL_CA_FILE}")
else()
  set(VANTOREL_LOCAL_SERVER_VALUE false)
  set(VANTOREL_TRUSTED_CA "")
endif()

configure_file("${CMAKE_CURRENT_LIST_DIR}/build_config.h.in"
  "${CMAKE_BINARY_DIR}/generated/build_config.h" @ONLY)

# The optional ".env" asset is packaged into App; a key that names a secret stops the configure
# step so that such a file is never packaged (start-up refuses it as well).
include("${CMAKE_CURRENT_LIST_DIR}/DotenvCheck.cmake")
if(EXISTS "${PROJECT_SOURCE_DIR}/.env")
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/.env")
  vantorel_check_dotenv("${PROJECT_SOURCE_DIR}/.env")
endif()
