# Source Agreement: its rules, state with a fake backend, the panel and the stand-in's answers.
vantorel_add_test(NAME test_sources_rules SOURCES test_sources_rules.cpp)
vantorel_add_test(NAME test_sources_state SOURCES test_sources_state.cpp ../pulse/evidence_fakes.h)
vantorel_add_test(NAME test_sources_panel SOURCES test_sources_panel.cpp ../pulse/evidence_fakes.h)
