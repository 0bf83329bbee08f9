# SMC: overlay data and drawing, settings rules, and the stand-in end to end.
vantorel_add_test(NAME test_smc_overlay_data SOURCES test_smc_overlay_data.cpp)
vantorel_add_test(NAME test_smc_settings_model SOURCES test_smc_settings_model.cpp)
vantorel_add_test(NAME test_smc_standin SOURCES test_smc_standin.cpp smc_fixture.h)
vantorel_add_test(NAME test_smc_settings_dialog SOURCES test_smc_settings_dialog.cpp smc_fixture.h)
vantorel_add_test(NAME test_smc_setups_list SOURCES test_smc_setups_list.cpp smc_fixture.h)
vantorel_add_test(NAME test_smc_render SOURCES test_smc_render.cpp smc_fixture.h)
