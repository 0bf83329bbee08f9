vantorel_add_test(NAME test_shell SOURCES test_shell.cpp LIBS shell_lib)
