# Market Forecast: its rules, its state and loads, its screen, and against the stand-in.
vantorel_add_test(NAME test_forecast_rules SOURCES test_forecast_rules.cpp forecast_views.h)
vantorel_add_test(NAME test_forecast_state SOURCES test_forecast_state.cpp forecast_fakes.h)
vantorel_add_test(NAME test_forecast_standin SOURCES test_forecast_standin.cpp forecast_views.h)
vantorel_add_test(NAME test_forecast_table SOURCES test_forecast_table.cpp)
vantorel_add_test(NAME test_forecast_panel SOURCES test_forecast_panel.cpp forecast_fakes.h)
# The cards: cells, sections and their views.
vantorel_add_test(NAME test_forecast_card_cells SOURCES cards/test_forecast_card_cells.cpp cards/card_fixtures.h)
vantorel_add_test(NAME test_forecast_card_sections SOURCES cards/test_forecast_card_sections.cpp cards/card_fixtures.h)
vantorel_add_test(NAME test_forecast_card_view SOURCES cards/test_forecast_card_view.cpp cards/card_fixtures.h forecast_fakes.h)
# The evidence, trade-risk and research blocks, and how they behave on screen.
vantorel_add_test(NAME test_forecast_evidence SOURCES evidence/test_forecast_evidence.cpp evidence/evidence_fixtures.h)
vantorel_add_test(NAME test_forecast_trade_risk SOURCES evidence/test_forecast_trade_risk.cpp evidence/evidence_fixtures.h)
vantorel_add_test(NAME test_forecast_research_report SOURCES evidence/test_forecast_research_report.cpp evidence/evidence_fixtures.h)
vantorel_add_test(NAME test_forecast_evidence_view SOURCES evidence/test_forecast_evidence_view.cpp evidence/evidence_fixtures.h)
vantorel_add_test(NAME test_forecast_evidence_standin SOURCES evidence/test_forecast_evidence_standin.cpp)
