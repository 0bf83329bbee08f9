# Chart drawing tools: records, mapping and hit tests, controller and storage, anchor texts.
vantorel_add_test(NAME test_drawing_model SOURCES test_drawing_model.cpp)
vantorel_add_test(NAME test_drawing_mapper SOURCES test_drawing_mapper.cpp)
vantorel_add_test(NAME test_drawing_controller SOURCES test_drawing_controller.cpp drawing_store_fixture.h)
vantorel_add_test(NAME test_drawing_storage SOURCES test_drawing_storage.cpp drawing_store_fixture.h)
vantorel_add_test(NAME test_anchor_texts SOURCES test_anchor_texts.cpp)
