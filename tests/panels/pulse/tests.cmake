# Market Pulse: its rules, state with a fake backend, the panel, and the stand-in's answers.
vantorel_add_test(NAME test_pulse_rules SOURCES test_pulse_rules.cpp)
vantorel_add_test(NAME test_pulse_state SOURCES test_pulse_state.cpp evidence_fakes.h)
vantorel_add_test(NAME test_pulse_panel SOURCES test_pulse_panel.cpp evidence_fakes.h)
vantorel_add_test(NAME test_pulse_e2e SOURCES test_pulse_e2e.cpp)
vantorel_add_test(NAME test_pulse_render SOURCES test_pulse_render.cpp evidence_fakes.h pulse_render_data.h)
vantorel_add_test(NAME test_pulse_hosting SOURCES test_pulse_hosting.cpp)
