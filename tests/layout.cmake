# Disposição de todas as janelas dos três programas, com as telas em PNG na
# pasta "telas" do build.
quilvex_add_test(test_layout_janelas SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_layout_janelas.cpp
                 LIBS core desk finance registers reports monitor_core backup_core coretestsupport LABELS db gui)
target_compile_definitions(test_layout_janelas PRIVATE QUILVEX_TELAS_DIR="${CMAKE_BINARY_DIR}/telas")
