# Núcleo dos relatórios: formato, expressões, conferência e renderizador.
quilvex_add_test(test_report_engine SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_report_engine.cpp
                 LIBS platform_report LABELS unit)
