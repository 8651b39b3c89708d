quilvex_add_test(test_servererrors SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_servererrors.cpp LIBS common LABELS unit)
