# One interface target that carries the compile rules every target follows.
add_library(vantorel_common INTERFACE)
target_compile_features(vantorel_common INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
target_compile_definitions(vantorel_common INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_USE_QSTRINGBUILDER
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_DISABLE_DEPRECATED_BEFORE=0x060400)
target_compile_options(vantorel_common INTERFACE
  -Wall -Wextra -Wpedantic -Wcast-align -Wnon-virtual-dtor -Woverloaded-virtual
  -Wformat=2 -Wimplicit-fallthrough -Wmissing-declarations -Wno-missing-field-initializers)

# The Qt headers that almost every translation unit includes, precompiled once per target.
set(VANTOREL_PCH_CORE
  <QByteArray> <QDateTime> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue>
  <QList> <QMap> <QObject> <QPointer> <QString> <QStringList> <QTimer> <QUrl> <QVariant>
  <functional> <memory> <optional> <utility> <vector>)
set(VANTOREL_PCH_WIDGETS ${VANTOREL_PCH_CORE} <QWidget> <QLabel> <QBoxLayout> <QPushButton> <QPainter>)

# vantorel_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>])
function(vantorel_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  # Tests are defined from included lists in one directory, so all share the precompiled header.
  set(sources "")
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_LIST_DIR}")
    list(APPEND sources "${source}")
  endforeach()
  add_executable(${ARG_NAME} ${sources})
  target_link_libraries(${ARG_NAME} PRIVATE test_support ${ARG_LIBS})
  target_precompile_headers(${ARG_NAME} REUSE_FROM test_support)
  add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
  set_tests_properties(${ARG_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;VANTOREL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;VANTOREL_CERT_DIR=${VANTOREL_CERT_DIR};VANTOREL_STANDIN=$<TARGET_FILE:vantorel-standin>"
    TIMEOUT 300)
endfunction()
