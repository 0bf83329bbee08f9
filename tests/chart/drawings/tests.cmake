# Chart drawing tools: records, mapping and hit tests, controller and storage, anchor texts.
vantorel_add_test(NAME test_drawing_model SOURCES test_drawing_model.cpp)
vantorel_add_test(NAME test_drawing_mapper SOURCES test_drawing_mapper.cpp)
vantorel_add_test(NAME test_drawing_controller SOURCES test_drawing_controller.cpp drawing_store_fixture.h)
vantorel_add_test(NAME test_drawing_storage SOURCES test_drawing_storage.cpp drawing_store_fixture.h)
vantorel_add_test(NAME test_anchor_texts SOURCES test_anchor_texts.cpp)
# The drawing tools on the chart: painter, layer, colour panel, Fibonacci settings and sync.
vantorel_add_test(NAME test_drawing_render SOURCES test_drawing_render.cpp)
vantorel_add_test(NAME test_drawing_layer SOURCES test_drawing_layer.cpp drawing_layer_fixture.h drawing_store_fixture.h)
vantorel_add_test(NAME test_drawing_color_panel SOURCES test_drawing_color_panel.cpp)
vantorel_add_test(NAME test_fibonacci_settings_dialog SOURCES test_fibonacci_settings_dialog.cpp drawing_store_fixture.h)
vantorel_add_test(NAME test_drawing_sync_standin SOURCES test_drawing_sync_standin.cpp drawing_store_fixture.h)
vantorel_add_test(NAME test_drawing_edit_actions SOURCES test_drawing_edit_actions.cpp drawing_store_fixture.h)
vantorel_add_test(NAME test_drawing_scroll_cache SOURCES test_drawing_scroll_cache.cpp)
