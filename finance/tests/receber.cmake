quilvex_add_test(test_contas_receber SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_contas_receber.cpp LIBS finance coretestsupport LABELS db gui)
