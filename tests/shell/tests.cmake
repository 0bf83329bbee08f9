vantorel_add_test(NAME test_shell SOURCES test_shell.cpp LIBS shell_lib)
vantorel_add_test(NAME test_single_instance SOURCES test_single_instance.cpp LIBS shell_lib)
# The two-start test runs the real program.
target_compile_definitions(test_single_instance PRIVATE VANTOREL_PROGRAM="$<TARGET_FILE:vantorel>")
add_dependencies(test_single_instance vantorel)
vantorel_add_test(NAME test_scheme_registration SOURCES test_scheme_registration.cpp LIBS shell_lib)
vantorel_add_test(NAME test_file_selector SOURCES test_file_selector.cpp LIBS shell_lib)
