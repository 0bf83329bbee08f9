vantorel_add_test(NAME test_shell SOURCES test_shell.cpp LIBS shell_lib)
vantorel_add_test(NAME test_single_instance SOURCES test_single_instance.cpp LIBS shell_lib)
